/*
 * Converts a tree of scene template nodes to and from its binary form. ReadBinary loads the rest
 * of the stream into memory, lets ReadNode decode it recursively, then moves the stream back to
 * the end of the node. WriteBinary has WriteNode encode the whole tree into a buffer before the
 * stream gets a byte. ReadNode and WriteNode must handle the same fields in the same order,
 * because the format carries no tags or versions; a field added to one needs the other, and the
 * minimum sizes, changed too.
 */
#include "engine/scene/cSceneNodeDesc.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"
#include "engine/core/cLog.h"
#include "engine/core/cStream.h"

#include <algorithm>

namespace
{
// The smallest encodings, used to bound every count against the bytes left: four empty
// strings, the matrix, two flags, four counts, the shader requirement and the colour.
constexpr u32 kMinNodeSize = 4 * 4 + 48 + 2 + 4 * 4 + 4 + 16;
constexpr u32 kMinAnimationSize = 4 + 4;
constexpr u32 kMinPropertySize = 4 + 4;
// The loop byte, three floats and two empty strings make 21 bytes, so 100 bytes left can hold at
// most 4 motions.
constexpr u32 kMinMotionSize = 1 + 3 * 4 + 4 + 4;
// Lists are grown as their entries arrive, with at most this much reserved ahead: a lying
// count nested at every level must not reserve more than the data could ever fill.
constexpr u32 kMaxReserve = 64;

// A count of 1000 reserves 64 entries; the vector grows past that only as entries are really
// decoded.
template <class T> void ReserveFor(std::vector<T>& list, u32 count)
{
    list.reserve(std::min(count, kMaxReserve));
}

// On failure the node stays partly filled and the reader keeps the offset and reason; ReadBinary
// logs them and resets the tree.
bool ReadNode(cByteReader& in, cSceneNodeDesc& node, u32 level,
              const cSceneNodeDesc::tFindTypeIndex& findTypeIndex)
{
    // The root is level 1, so a chain of 256 nodes is accepted and the 257th is refused.
    if (level > cSceneNodeDesc::kMaxDepth)
        return in.Fail("nodes nested deeper than %u levels", cSceneNodeDesc::kMaxDepth);

    std::string typeName;
    if (!in.ReadString(node.name) || !in.ReadString(typeName) || !in.ReadString(node.model) ||
        !in.ReadString(node.motion))
        return false;
    // The index depends on the registry in use, so the data stores the name. An empty name or a
    // missing callback gives -1.
    node.typeIndex = typeName.empty() || !findTypeIndex ? -1 : findTypeIndex(typeName);

    node.local = cMatrix();
    // Row by row, three values each: i = 7 fills m[2][1]. Column 3 is not stored and keeps its
    // default.
    for (int i = 0; i < 12; ++i)
    {
        if (!in.ReadF32(node.local.m[i / 3][i % 3]))
            return false;
    }

    u8 visible = 0;
    u8 enable = 0;
    if (!in.ReadU8(visible) || !in.ReadU8(enable))
        return false;
    node.visible = visible != 0;
    node.enable = enable != 0;

    u32 count = 0;
    if (!in.ReadCount(count, kMinNodeSize, "child nodes"))
        return false;
    ReserveFor(node.children, count);
    for (u32 i = 0; i < count; ++i)
    {
        // The child is filled in place. The reference stays good through the recursion because
        // this list grows again only after the call returns.
        if (!ReadNode(in, node.children.emplace_back(), level + 1, findTypeIndex))
            return false;
    }

    if (!in.ReadCount(count, kMinAnimationSize, "animations"))
        return false;
    ReserveFor(node.animations, count);
    for (u32 i = 0; i < count; ++i)
    {
        sSceneAnimationDesc& animation = node.animations.emplace_back();
        if (!in.ReadString(animation.name) || !in.ReadF32(animation.speed))
            return false;
    }

    if (!in.ReadCount(count, kMinPropertySize, "properties"))
        return false;
    ReserveFor(node.properties, count);
    for (u32 i = 0; i < count; ++i)
    {
        sScenePropertyDesc& property = node.properties.emplace_back();
        if (!in.ReadString(property.name) || !in.ReadString(property.value))
            return false;
    }

    if (!in.ReadCount(count, kMinMotionSize, "motions"))
        return false;
    ReserveFor(node.motions, count);
    for (u32 i = 0; i < count; ++i)
    {
        sSceneMotionDesc& motion = node.motions.emplace_back();
        u8 loop = 0;
        // The stored order differs from the struct's: loop comes first and the name last.
        if (!in.ReadU8(loop) || !in.ReadF32(motion.first) || !in.ReadF32(motion.last) ||
            !in.ReadF32(motion.length) || !in.ReadString(motion.target) || !in.ReadString(motion.name))
            return false;
        motion.loop = loop != 0;
    }

    return in.ReadU32(node.shaderRequirement) && in.ReadF32(node.color.a) && in.ReadF32(node.color.r) &&
           in.ReadF32(node.color.g) && in.ReadF32(node.color.b);
}

bool WriteNode(cByteWriter& out, const cSceneNodeDesc& node, u32 level,
               const cSceneNodeDesc::tGetTypeName& getTypeName)
{
    // What the reader would refuse is not written either.
    if (level > cSceneNodeDesc::kMaxDepth)
    {
        LOG_ERROR("Scene template %s is nested deeper than %u levels; it is not written", node.name.c_str(),
                  cSceneNodeDesc::kMaxDepth);
        return false;
    }

    out.WriteString(node.name);
    // A node with index -1 is written with an empty type name, so a name that was unknown when
    // read is not preserved.
    out.WriteString(node.typeIndex >= 0 && getTypeName ? getTypeName(node.typeIndex) : std::string());
    out.WriteString(node.model);
    out.WriteString(node.motion);
    for (int i = 0; i < 12; ++i)
        out.WriteF32(node.local.m[i / 3][i % 3]);
    out.WriteU8(node.visible ? 1 : 0);
    out.WriteU8(node.enable ? 1 : 0);

    // Each child's full record, descendants included, stands between this count and the node's own
    // animations.
    out.WriteCount(node.children.size());
    for (const cSceneNodeDesc& child : node.children)
    {
        if (!WriteNode(out, child, level + 1, getTypeName))
            return false;
    }

    out.WriteCount(node.animations.size());
    for (const sSceneAnimationDesc& animation : node.animations)
    {
        out.WriteString(animation.name);
        out.WriteF32(animation.speed);
    }

    out.WriteCount(node.properties.size());
    for (const sScenePropertyDesc& property : node.properties)
    {
        out.WriteString(property.name);
        out.WriteString(property.value);
    }

    out.WriteCount(node.motions.size());
    for (const sSceneMotionDesc& motion : node.motions)
    {
        out.WriteU8(motion.loop ? 1 : 0);
        out.WriteF32(motion.first);
        out.WriteF32(motion.last);
        out.WriteF32(motion.length);
        out.WriteString(motion.target);
        out.WriteString(motion.name);
    }

    out.WriteU32(node.shaderRequirement);
    out.WriteF32(node.color.a);
    out.WriteF32(node.color.r);
    out.WriteF32(node.color.g);
    out.WriteF32(node.color.b);
    return true;
}
} // namespace

bool cSceneNodeDesc::ReadBinary(cStream& in, cSceneNodeDesc* node, const tFindTypeIndex& findTypeIndex)
{
    *node = cSceneNodeDesc();
    const u32 size = in.GetRemaining();
    // An empty stream skips the read below and then fails in ReadNode at the first string.
    std::vector<u8> bytes(size);
    if (size > 0 && in.Read(bytes.data(), size) != size)
    {
        LOG_ERROR("Scene template data could not be read");
        return false;
    }

    cByteReader reader(bytes.data(), size);
    if (!ReadNode(reader, *node, 1, findTypeIndex))
    {
        LOG_ERROR("Scene template data is damaged at byte %zu: %s", reader.GetFailureOffset(),
                  reader.GetReason().c_str());
        *node = cSceneNodeDesc();
        return false;
    }
    // Leave the stream just after the node, as a stream reader would.
    in.Seek(-i32(reader.GetRemaining()), 1);
    return true;
}

bool cSceneNodeDesc::WriteBinary(cStream& out, const cSceneNodeDesc& node, const tGetTypeName& getTypeName)
{
    cByteWriter writer;
    // A tree that is too deep fails here, with the stream still untouched.
    if (!WriteNode(writer, node, 1, getTypeName))
        return false;
    const std::vector<u8>& bytes = writer.GetBytes();
    return out.Write(bytes.data(), u32(bytes.size())) == bytes.size();
}
