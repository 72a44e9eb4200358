/*
 * Turns two descriptions of a vertex, a packed FVF code and a list of declaration elements, into
 * one layout of byte offsets, types, value counts and a stride. The FVF route derives each offset
 * by adding up the sizes before it, while the declaration route takes offsets from the data; raw
 * declaration bytes are first decoded into elements and then follow that same route. A format that
 * cannot be decoded comes back as a default layout with stride 0, so callers test the result
 * instead of an error code. The lookups at the end only read the finished layout.
 */
#include "platform/VertexFormat.h"

namespace platform
{
// The switch has no default: a value cast from raw data that matches no enumerator falls through
// to the final 0, which FromElements takes as an unknown type.
std::uint32_t GetDeclTypeSize(DeclType type)
{
    switch (type)
    {
    case DeclType::Float1:
    case DeclType::Color:
    case DeclType::UByte4:
    case DeclType::Short2:
    case DeclType::UByte4N:
    case DeclType::Short2N:
    case DeclType::UShort2N:
    case DeclType::UDec3:
    case DeclType::Dec3N:
    case DeclType::Half2:
        return 4;
    case DeclType::Float2:
    case DeclType::Short4:
    case DeclType::Short4N:
    case DeclType::UShort4N:
    case DeclType::Half4:
        return 8;
    case DeclType::Float3:
        return 12;
    case DeclType::Float4:
        return 16;
    case DeclType::Unused:
        break;
    }
    return 0;
}

namespace
{
// Counts values, not bytes, so it cannot be derived from the size: Color, UDec3 and Float1 all
// take 4 bytes but hold 4, 3 and 1 values.
int GetDeclTypeCount(DeclType type)
{
    switch (type)
    {
    case DeclType::Float1:
        return 1;
    case DeclType::Float2:
    case DeclType::Short2:
    case DeclType::Short2N:
    case DeclType::UShort2N:
    case DeclType::Half2:
        return 2;
    case DeclType::Float3:
    case DeclType::UDec3:
    case DeclType::Dec3N:
        return 3;
    case DeclType::Float4:
    case DeclType::Color:
    case DeclType::UByte4:
    case DeclType::UByte4N:
    case DeclType::Short4:
    case DeclType::Short4N:
    case DeclType::UShort4N:
    case DeclType::Half4:
        return 4;
    case DeclType::Unused:
        break;
    }
    return 0;
}

DeclType FloatType(int count)
{
    switch (count)
    {
    case 1:
        return DeclType::Float1;
    case 2:
        return DeclType::Float2;
    case 3:
        return DeclType::Float3;
    default:
        return DeclType::Float4;
    }
}

VertexComponent MakeComponent(std::uint32_t offset, DeclType type)
{
    VertexComponent c;
    c.offset = offset;
    c.type = type;
    c.count = GetDeclTypeCount(type);
    return c;
}

// GetTexCoord returns a reference, so its answer for a bad set number needs an object that
// outlives the call.
const VertexComponent kAbsent{};
} // namespace

// Example: 0x112 (XYZ, normal, one texture set of default size) puts the position at 0, the normal
// at 12 and the set at 24, with stride 32.
VertexLayout VertexLayout::FromFvf(std::uint32_t fvf)
{
    VertexLayout layout;
    layout.m_fvf = fvf;
    std::uint32_t offset = 0;

    // The mask includes bit 0x4000, which is all that tells FvfXyzW (0x4002) from FvfXyz (0x002).
    const std::uint32_t position = fvf & FvfPositionMask;
    int betas = 0;
    switch (position)
    {
    case FvfXyz:
        layout.m_position = MakeComponent(offset, DeclType::Float3);
        offset += 12;
        break;
    case FvfXyzRhw:
        layout.m_position = MakeComponent(offset, DeclType::Float4);
        layout.m_transformed = true;
        offset += 16;
        break;
    case FvfXyzW:
        layout.m_position = MakeComponent(offset, DeclType::Float4);
        offset += 16;
        break;
    case FvfXyzB1:
    case FvfXyzB2:
    case FvfXyzB3:
    case FvfXyzB4:
    case FvfXyzB5:
        layout.m_position = MakeComponent(offset, DeclType::Float3);
        offset += 12;
        betas = static_cast<int>((position - FvfXyzRhw) / 2); // B1 is 0x6, B5 is 0xE
        break;
    default:
        // No position, or a combination of bits that names none.
        return VertexLayout{};
    }
    if (betas > 0)
    {
        // Filled by hand because up to five weights are possible and no DeclType names five
        // floats: the type describes one weight and the count says how many follow. Five weights
        // take 20 bytes.
        layout.m_blendWeights.offset = offset;
        layout.m_blendWeights.type = DeclType::Float1;
        layout.m_blendWeights.count = betas;
        offset += 4u * static_cast<std::uint32_t>(betas);
    }
    if (fvf & FvfNormal)
    {
        layout.m_normal = MakeComponent(offset, DeclType::Float3);
        offset += 12;
    }
    if (fvf & FvfPSize)
    {
        layout.m_pointSize = MakeComponent(offset, DeclType::Float1);
        offset += 4;
    }
    if (fvf & FvfDiffuse)
    {
        layout.m_diffuse = MakeComponent(offset, DeclType::Color);
        offset += 4;
    }
    if (fvf & FvfSpecular)
    {
        layout.m_specular = MakeComponent(offset, DeclType::Color);
        offset += 4;
    }
    const int sets = static_cast<int>((fvf & FvfTexCountMask) >> FvfTexCountShift);
    // The field can hold up to 15, but m_texCoords has 8 entries and the size bits of set 8 would
    // lie past bit 31, so this check must precede the loop.
    if (sets > kMaxTexCoordSets)
        return VertexLayout{};
    for (int k = 0; k < sets; ++k)
    {
        // Indexed by the two size bits, whose codes are not in order of size: 0 means two floats
        // and 3 means one.
        static constexpr int kFloats[4] = {2, 3, 4, 1};
        const int count = kFloats[(fvf >> (16 + 2 * k)) & 3];
        layout.m_texCoords[k] = MakeComponent(offset, FloatType(count));
        offset += 4u * static_cast<std::uint32_t>(count);
    }
    layout.m_stride = offset;
    return layout;
}

VertexLayout VertexLayout::FromElements(const VertexElement* elements, std::size_t count)
{
    VertexLayout layout;
    std::uint32_t stride = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const VertexElement& e = elements[i];
        // Must come before the size check: Unused has size 0 and would otherwise reject every
        // declaration that ends with it.
        if (e.stream == kDeclarationEndStream || e.type == DeclType::Unused)
            break;
        const std::uint32_t size = GetDeclTypeSize(e.type);
        if (size == 0)
            return VertexLayout{}; // a type outside the list: the layout cannot be trusted
        // Placed after the size check, so an unknown type in another stream still rejects the
        // whole declaration.
        if (e.stream != 0)
            continue;
        // The stride covers every element where it really sits, whatever its type.
        const std::uint32_t end = static_cast<std::uint32_t>(e.offset) + size;
        // Elements may come in any order, so the furthest end counts, not the last one: Float3
        // elements at 12 and then 0 still give 24.
        if (end > stride)
            stride = end;

        VertexComponent* target = nullptr;
        switch (e.usage)
        {
        case DeclUsage::Position:
        case DeclUsage::PositionT:
            if (e.usageIndex == 0)
            {
                target = &layout.m_position;
                layout.m_transformed = e.usage == DeclUsage::PositionT;
            }
            break;
        case DeclUsage::BlendWeight:
            if (e.usageIndex == 0)
                target = &layout.m_blendWeights;
            break;
        case DeclUsage::Normal:
            if (e.usageIndex == 0)
                target = &layout.m_normal;
            break;
        case DeclUsage::PSize:
            if (e.usageIndex == 0)
                target = &layout.m_pointSize;
            break;
        case DeclUsage::Color:
            if (e.usageIndex == 0)
                target = &layout.m_diffuse;
            else if (e.usageIndex == 1)
                target = &layout.m_specular;
            break;
        case DeclUsage::TexCoord:
            // Sets from 8 up get no component, though their bytes are already in the stride.
            if (e.usageIndex < kMaxTexCoordSets)
                target = &layout.m_texCoords[e.usageIndex];
            break;
        default:
            break;
        }
        // When two elements name the same component, the first one keeps its offset and type.
        if (target && !target->IsPresent())
            *target = MakeComponent(e.offset, e.type);
    }
    layout.m_stride = stride;
    return layout;
}

VertexLayout VertexLayout::FromDeclaration(const void* bytes, std::size_t size)
{
    // Null gives no elements and so an empty layout; the division drops a partial tail, so 20
    // bytes yield two elements.
    const std::size_t count = bytes ? size / kVertexElementSize : 0;
    VertexElement elements[64];
    std::size_t n = 0;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count && n < 64; ++i, p += kVertexElementSize)
    {
        VertexElement& e = elements[n++];
        // Put together byte by byte, low byte first, so neither the alignment of the data nor the
        // host's byte order matters.
        e.stream = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        e.offset = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
        e.type = static_cast<DeclType>(p[4]);
        e.method = p[5];
        e.usage = static_cast<DeclUsage>(p[6]);
        e.usageIndex = p[7];
        // The end marker is already counted in n; FromElements meets it and stops there too.
        if (e.stream == kDeclarationEndStream || e.type == DeclType::Unused)
            break;
    }
    return FromElements(elements, n);
}

const VertexComponent& VertexLayout::GetTexCoord(int set) const
{
    if (set < 0 || set >= kMaxTexCoordSets)
        return kAbsent;
    return m_texCoords[set];
}

// One past the highest set present, not the number of sets: with only sets 0 and 2 the result is
// 3, so a loop up to it must still test each set.
int VertexLayout::GetTexCoordSetCount() const
{
    int n = 0;
    for (int k = 0; k < kMaxTexCoordSets; ++k)
        if (m_texCoords[k].IsPresent())
            n = k + 1;
    return n;
}

// No presence test is needed, as an absent component already holds kComponentNotPresent as its
// offset. Position and PositionT give the same answer; IsTransformed tells them apart.
std::uint32_t VertexLayout::GetComponentOffset(DeclUsage usage, int usageIndex) const
{
    switch (usage)
    {
    case DeclUsage::Position:
    case DeclUsage::PositionT:
        return usageIndex == 0 ? m_position.offset : kComponentNotPresent;
    case DeclUsage::BlendWeight:
        return usageIndex == 0 ? m_blendWeights.offset : kComponentNotPresent;
    case DeclUsage::Normal:
        return usageIndex == 0 ? m_normal.offset : kComponentNotPresent;
    case DeclUsage::PSize:
        return usageIndex == 0 ? m_pointSize.offset : kComponentNotPresent;
    case DeclUsage::Color:
        if (usageIndex == 0)
            return m_diffuse.offset;
        return usageIndex == 1 ? m_specular.offset : kComponentNotPresent;
    case DeclUsage::TexCoord:
        return GetTexCoord(usageIndex).offset;
    default:
        return kComponentNotPresent;
    }
}
} // namespace platform
