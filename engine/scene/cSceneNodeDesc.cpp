#include "engine/scene/cSceneNodeDesc.h"

#include "engine/core/cLog.h"
#include "engine/core/cStream.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace
{
// The smallest encodings, used to bound every count against the bytes left: four empty
// strings, the matrix, two flags, four counts, the shader requirement and the colour.
constexpr u32 kMinNodeSize = 4 * 4 + 48 + 2 + 4 * 4 + 4 + 16;
constexpr u32 kMinAnimationSize = 4 + 4;
constexpr u32 kMinPropertySize = 4 + 4;
constexpr u32 kMinMotionSize = 1 + 3 * 4 + 4 + 4;
// Lists are grown as their entries arrive, with at most this much reserved ahead: a lying
// count nested at every level must not reserve more than the data could ever fill.
constexpr u32 kMaxReserve = 64;

// Reads little-endian fields from a byte range. The first failure is logged with its offset
// and every later read fails too, so callers can chain reads and test once.
class cByteReader
{
public:
    cByteReader(const u8* data, u32 size) : m_begin(data), m_at(data), m_end(data + size) {}

    bool U8(u8& value)
    {
        if (!Require(1, "byte"))
            return false;
        value = *m_at++;
        return true;
    }

    bool U32(u32& value)
    {
        if (!Require(4, "number"))
            return false;
        value = u32(m_at[0]) | u32(m_at[1]) << 8 | u32(m_at[2]) << 16 | u32(m_at[3]) << 24;
        m_at += 4;
        return true;
    }

    bool F32(f32& value)
    {
        u32 bits = 0;
        if (!U32(bits))
            return false;
        value = std::bit_cast<f32>(bits);
        return true;
    }

    bool String(std::string& out)
    {
        u32 length = 0;
        if (!U32(length))
            return false;
        if (length > GetRemaining())
            return Fail("string of %u bytes with %u bytes left", length, GetRemaining());
        out.assign(reinterpret_cast<const char*>(m_at), length);
        m_at += length;
        return true;
    }

    // A list count, refused when even the smallest entries could not fit in what is left.
    bool Count(u32& count, u32 minEntrySize, const char* what)
    {
        if (!U32(count))
            return false;
        if (count > GetRemaining() / minEntrySize)
            return Fail("%u %s with %u bytes left", count, what, GetRemaining());
        return true;
    }

    template <class... tArgs> bool Fail(const char* format, tArgs... args)
    {
        if (!m_failed)
        {
            char reason[160];
            std::snprintf(reason, sizeof(reason), format, args...);
            LOG_ERROR("Scene template data is damaged at byte %u: %s", GetOffset(), reason);
        }
        m_failed = true;
        m_at = m_end;
        return false;
    }

    u32 GetRemaining() const { return u32(m_end - m_at); }
    u32 GetOffset() const { return u32(m_at - m_begin); }
    bool HasFailed() const { return m_failed; }

private:
    bool Require(u32 n, const char* what)
    {
        if (m_failed)
            return false;
        if (GetRemaining() < n)
            return Fail("%s cut short", what);
        return true;
    }

    const u8* m_begin;
    const u8* m_at;
    const u8* m_end;
    bool m_failed = false;
};

// Builds the whole encoding in memory so the stream gets one write.
class cByteWriter
{
public:
    void U8(u8 value) { m_bytes.push_back(char(value)); }
    void U32(u32 value)
    {
        const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        m_bytes.append(bytes, 4);
    }
    void F32(f32 value) { U32(std::bit_cast<u32>(value)); }
    void String(const std::string& text)
    {
        U32(u32(text.size()));
        m_bytes.append(text);
    }

    const std::string& GetBytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

template <class T> void ReserveFor(std::vector<T>& list, u32 count)
{
    list.reserve(std::min(count, kMaxReserve));
}

bool ReadNode(cByteReader& in, cSceneNodeDesc& node, u32 level,
              const cSceneNodeDesc::tFindTypeIndex& findTypeIndex)
{
    if (level > cSceneNodeDesc::kMaxDepth)
        return in.Fail("nodes nested deeper than %u levels", cSceneNodeDesc::kMaxDepth);

    std::string typeName;
    if (!in.String(node.name) || !in.String(typeName) || !in.String(node.model) || !in.String(node.motion))
        return false;
    node.typeIndex = typeName.empty() || !findTypeIndex ? -1 : findTypeIndex(typeName);

    node.local = cMatrix();
    for (int i = 0; i < 12; ++i)
    {
        if (!in.F32(node.local.m[i / 3][i % 3]))
            return false;
    }

    u8 visible = 0;
    u8 enable = 0;
    if (!in.U8(visible) || !in.U8(enable))
        return false;
    node.visible = visible != 0;
    node.enable = enable != 0;

    u32 count = 0;
    if (!in.Count(count, kMinNodeSize, "child nodes"))
        return false;
    ReserveFor(node.children, count);
    for (u32 i = 0; i < count; ++i)
    {
        if (!ReadNode(in, node.children.emplace_back(), level + 1, findTypeIndex))
            return false;
    }

    if (!in.Count(count, kMinAnimationSize, "animations"))
        return false;
    ReserveFor(node.animations, count);
    for (u32 i = 0; i < count; ++i)
    {
        sSceneAnimationDesc& animation = node.animations.emplace_back();
        if (!in.String(animation.name) || !in.F32(animation.speed))
            return false;
    }

    if (!in.Count(count, kMinPropertySize, "properties"))
        return false;
    ReserveFor(node.properties, count);
    for (u32 i = 0; i < count; ++i)
    {
        sScenePropertyDesc& property = node.properties.emplace_back();
        if (!in.String(property.name) || !in.String(property.value))
            return false;
    }

    if (!in.Count(count, kMinMotionSize, "motions"))
        return false;
    ReserveFor(node.motions, count);
    for (u32 i = 0; i < count; ++i)
    {
        sSceneMotionDesc& motion = node.motions.emplace_back();
        u8 loop = 0;
        if (!in.U8(loop) || !in.F32(motion.first) || !in.F32(motion.last) || !in.F32(motion.length) ||
            !in.String(motion.target) || !in.String(motion.name))
            return false;
        motion.loop = loop != 0;
    }

    return in.U32(node.shaderRequirement) && in.F32(node.color.a) && in.F32(node.color.r) &&
           in.F32(node.color.g) && in.F32(node.color.b);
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

    out.String(node.name);
    out.String(node.typeIndex >= 0 && getTypeName ? getTypeName(node.typeIndex) : std::string());
    out.String(node.model);
    out.String(node.motion);
    for (int i = 0; i < 12; ++i)
        out.F32(node.local.m[i / 3][i % 3]);
    out.U8(node.visible ? 1 : 0);
    out.U8(node.enable ? 1 : 0);

    out.U32(u32(node.children.size()));
    for (const cSceneNodeDesc& child : node.children)
    {
        if (!WriteNode(out, child, level + 1, getTypeName))
            return false;
    }

    out.U32(u32(node.animations.size()));
    for (const sSceneAnimationDesc& animation : node.animations)
    {
        out.String(animation.name);
        out.F32(animation.speed);
    }

    out.U32(u32(node.properties.size()));
    for (const sScenePropertyDesc& property : node.properties)
    {
        out.String(property.name);
        out.String(property.value);
    }

    out.U32(u32(node.motions.size()));
    for (const sSceneMotionDesc& motion : node.motions)
    {
        out.U8(motion.loop ? 1 : 0);
        out.F32(motion.first);
        out.F32(motion.last);
        out.F32(motion.length);
        out.String(motion.target);
        out.String(motion.name);
    }

    out.U32(node.shaderRequirement);
    out.F32(node.color.a);
    out.F32(node.color.r);
    out.F32(node.color.g);
    out.F32(node.color.b);
    return true;
}
} // namespace

bool cSceneNodeDesc::ReadBinary(cStream& in, cSceneNodeDesc* node, const tFindTypeIndex& findTypeIndex)
{
    *node = cSceneNodeDesc();
    const u32 size = in.GetRemaining();
    std::vector<u8> bytes(size);
    if (size > 0 && in.Read(bytes.data(), size) != size)
    {
        LOG_ERROR("Scene template data could not be read");
        return false;
    }

    cByteReader reader(bytes.data(), size);
    const bool read = ReadNode(reader, *node, 1, findTypeIndex);
    // Leave the stream just after the node, as a stream reader would.
    in.Seek(-i32(reader.GetRemaining()), 1);
    if (!read)
    {
        *node = cSceneNodeDesc();
        return false;
    }
    return true;
}

bool cSceneNodeDesc::WriteBinary(cStream& out, const cSceneNodeDesc& node, const tGetTypeName& getTypeName)
{
    cByteWriter writer;
    if (!WriteNode(writer, node, 1, getTypeName))
        return false;
    const std::string& bytes = writer.GetBytes();
    return out.Write(bytes.data(), u32(bytes.size())) == bytes.size();
}
