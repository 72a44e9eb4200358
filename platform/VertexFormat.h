#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{
// Flexible vertex format bits, as stored in model files and used by the engine's buffers. The components
// follow each other in the order of this list: position, blend weights, normal, point size, diffuse,
// specular, texture coordinate sets.
enum FvfBits : std::uint32_t
{
    FvfPositionMask = 0x400E,
    FvfXyz = 0x002,
    FvfXyzRhw = 0x004, // already transformed: x, y in back-buffer pixels, z, 1/w
    FvfXyzB1 = 0x006,
    FvfXyzB2 = 0x008,
    FvfXyzB3 = 0x00A,
    FvfXyzB4 = 0x00C,
    FvfXyzB5 = 0x00E,
    FvfXyzW = 0x4002,
    FvfNormal = 0x010,
    FvfPSize = 0x020,
    FvfDiffuse = 0x040,
    FvfSpecular = 0x080,
    FvfTexCountMask = 0xF00,
    FvfTexCountShift = 8,
    FvfLastBetaUByte4 = 0x1000,
    FvfLastBetaColor = 0x8000,
};

// Per texture set k, two bits at 16 + 2k give the number of floats.
enum FvfTexCoordSize : std::uint32_t
{
    FvfTexCoordSize2 = 0,
    FvfTexCoordSize3 = 1,
    FvfTexCoordSize4 = 2,
    FvfTexCoordSize1 = 3,
};

constexpr std::uint32_t FvfTexCoordSizeBits(std::uint32_t size, int set)
{
    return size << (16 + 2 * set);
}

// Element types of a vertex declaration, numbered as stored in the data.
enum class DeclType : std::uint8_t
{
    Float1 = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    Color = 4, // four bytes B, G, R, A
    UByte4 = 5,
    Short2 = 6,
    Short4 = 7,
    UByte4N = 8,
    Short2N = 9,
    Short4N = 10,
    UShort2N = 11,
    UShort4N = 12,
    UDec3 = 13,
    Dec3N = 14,
    Half2 = 15,
    Half4 = 16,
    Unused = 17, // ends a declaration
};

// Element usages of a vertex declaration, numbered as stored in the data.
enum class DeclUsage : std::uint8_t
{
    Position = 0,
    BlendWeight = 1,
    BlendIndices = 2,
    Normal = 3,
    PSize = 4,
    TexCoord = 5,
    Tangent = 6,
    Binormal = 7,
    TessFactor = 8,
    PositionT = 9,
    Color = 10,
    Fog = 11,
    Depth = 12,
    Sample = 13,
};

// One 8-byte declaration element: u16 stream, u16 offset, u8 type, u8 method, u8 usage, u8 usage index.
struct VertexElement
{
    std::uint16_t stream = 0;
    std::uint16_t offset = 0;
    DeclType type = DeclType::Unused;
    std::uint8_t method = 0;
    DeclUsage usage = DeclUsage::Position;
    std::uint8_t usageIndex = 0;
};

constexpr std::size_t kVertexElementSize = 8;
constexpr std::uint16_t kDeclarationEndStream = 0xFF;
// The offset of a component the format does not have.
constexpr std::uint32_t kComponentNotPresent = 0xFFFFFFFFu;
constexpr int kMaxTexCoordSets = 8;

// Bytes taken by one element of the given type; 0 for Unused or a value outside the list.
std::uint32_t GetDeclTypeSize(DeclType type);

// Where one component sits inside a vertex. An absent component has offset kComponentNotPresent and
// count 0, never a made-up offset.
struct VertexComponent
{
    std::uint32_t offset = kComponentNotPresent;
    DeclType type = DeclType::Unused;
    // Number of values (floats, or 4 for a colour).
    int count = 0;

    bool IsPresent() const { return offset != kComponentNotPresent; }
    bool operator==(const VertexComponent&) const = default;
};

// A decoded vertex format: stride and the place of every component the drawing layer uses. Built once
// per buffer from an FVF code or a declaration; a plain value, cheap to copy.
class VertexLayout
{
public:
    VertexLayout() = default;

    static VertexLayout FromFvf(std::uint32_t fvf);
    // Elements of stream 0 are used; an element of another stream is ignored. Stops at the end marker.
    static VertexLayout FromElements(const VertexElement* elements, std::size_t count);
    // Raw declaration bytes as stored in a model file: 8-byte elements up to and including the end marker
    // (stream 0xFF or type Unused). A declaration without the end marker within `size` is cut at the last
    // whole element.
    static VertexLayout FromDeclaration(const void* bytes, std::size_t size);

    // Stride of one vertex in bytes; 0 for an empty or invalid format.
    std::uint32_t GetStride() const { return m_stride; }
    bool IsValid() const { return m_stride != 0 && m_position.IsPresent(); }
    // True for already transformed positions (x, y in pixels, z, rhw).
    bool IsTransformed() const { return m_transformed; }
    std::uint32_t GetFvf() const { return m_fvf; }

    const VertexComponent& GetPosition() const { return m_position; }
    const VertexComponent& GetBlendWeights() const { return m_blendWeights; }
    const VertexComponent& GetNormal() const { return m_normal; }
    const VertexComponent& GetPointSize() const { return m_pointSize; }
    const VertexComponent& GetDiffuse() const { return m_diffuse; }
    const VertexComponent& GetSpecular() const { return m_specular; }
    // Set 0..7; an absent or out-of-range set gives an absent component.
    const VertexComponent& GetTexCoord(int set) const;
    int GetTexCoordSetCount() const;

    // The offset of the component with this usage and usage index, or kComponentNotPresent.
    std::uint32_t GetComponentOffset(DeclUsage usage, int usageIndex = 0) const;

    bool operator==(const VertexLayout&) const = default;

private:
    std::uint32_t m_fvf = 0; // 0 for a declaration
    std::uint32_t m_stride = 0;
    bool m_transformed = false;
    VertexComponent m_position;
    VertexComponent m_blendWeights;
    VertexComponent m_normal;
    VertexComponent m_pointSize;
    VertexComponent m_diffuse;
    VertexComponent m_specular;
    VertexComponent m_texCoords[kMaxTexCoordSets];
};
} // namespace platform
