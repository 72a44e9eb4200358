/*
 * Decodes the keys of a motion from a binary stream and keeps them for the players that share the
 * resource. The data holds four key channels and then the key times, each as a 32-bit count
 * followed by its values, all little-endian. Load reads the source into memory and passes it to
 * DecodeKeyData, which parses it through ReadKeyData and then checks the numbers. The outcome is
 * all or nothing: a flaw in one part leaves no keys at all, and a player finds nothing to play.
 */
#include "engine/scene/cMotionResource.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResourceManager.h"

#include <bit>
#include <cmath>
#include <vector>

namespace
{

constexpr u32 kKeySize = 16;
constexpr u32 kTimeSize = 4;
constexpr const char* kChannelNames[4] = {"positions", "rotations", "scales", "colours"};

// Built byte by byte, so neither the host's byte order nor the alignment matters: 00 00 80 3F
// gives 0x3F800000, which is 1.0.
f32 DecodeF32(const u8* bytes)
{
    const u32 bits = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return std::bit_cast<f32>(bits);
}

bool ReadCount(cStream& stream, u32* count)
{
    u8 bytes[4];
    if (stream.Read(bytes, 4) != 4)
        return false;
    *count = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return true;
}

// Reads count values of elementSize bytes in one read, after checking that they are there.
bool ReadFloats(cStream& stream, u32 elementSize, const char* part, const std::string& label,
                std::vector<u8>* bytes, u32* countOut)
{
    u32 count = 0;
    if (!ReadCount(stream, &count))
    {
        LOG_ERROR("Motion %s ends before the count of its %s", label.c_str(), part);
        return false;
    }
    // The product needs 64 bits: a count of 0x10000000 keys of 16 bytes is 2^32, which would wrap
    // to 0 in 32 bits and pass the check.
    const u64 needed = u64(count) * elementSize;
    if (needed > stream.GetRemaining())
    {
        LOG_ERROR("Motion %s announces %u %s but holds only %u more bytes", label.c_str(), count, part,
                  stream.GetRemaining());
        return false;
    }
    // Sized only after the check, so a corrupt count cannot ask for more memory than the stream
    // has bytes left.
    bytes->resize(size_t(needed));
    // A count of 0 is valid and means an empty part, so nothing is read for it.
    if (needed != 0 && stream.Read(bytes->data(), u32(needed)) != needed)
    {
        LOG_ERROR("Motion %s could not read its %s", label.c_str(), part);
        return false;
    }
    *countOut = count;
    return true;
}

bool ReadKeyArray(cStream& stream, const char* part, const std::string& label, std::vector<sMotionKey>* out)
{
    std::vector<u8> bytes;
    u32 count = 0;
    if (!ReadFloats(stream, kKeySize, part, label, &bytes, &count))
        return false;
    out->assign(count, sMotionKey());
    for (u32 i = 0; i < count; ++i)
    {
        const u8* key = bytes.data() + size_t(i) * kKeySize;
        (*out)[i] = {DecodeF32(key), DecodeF32(key + 4), DecodeF32(key + 8), DecodeF32(key + 12)};
    }
    return true;
}

// A key time or value that is not a finite number would make the whole pose NaN, and the
// object would vanish; such data is refused like a truncated file.
bool CheckFinite(const cMotionKeyData& data, const std::string& label)
{
    // The order has to match kChannelNames, which supplies the name for the message.
    const std::vector<sMotionKey>* channels[4] = {&data.positions, &data.rotations, &data.scales,
                                                  &data.colors};
    for (int c = 0; c < 4; ++c)
    {
        for (size_t i = 0; i < channels[c]->size(); ++i)
        {
            const sMotionKey& key = (*channels[c])[i];
            if (!std::isfinite(key.x) || !std::isfinite(key.y) || !std::isfinite(key.z) ||
                !std::isfinite(key.w))
            {
                LOG_ERROR("Motion %s: key %u of its %s is not a finite number", label.c_str(), unsigned(i),
                          kChannelNames[c]);
                return false;
            }
        }
    }
    for (size_t i = 0; i < data.keyTimes.size(); ++i)
    {
        if (!std::isfinite(data.keyTimes[i]))
        {
            LOG_ERROR("Motion %s: key time %u is not a finite number", label.c_str(), unsigned(i));
            return false;
        }
    }
    return true;
}

} // namespace

cMotionResource::cMotionResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cMotionResource::~cMotionResource() = default;

cResource* cMotionResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cMotionResource(name, source);
}

// Missing, empty or undecodable data still counts as loaded. The resource then exists without key
// data, and a player using it refuses to play.
bool cMotionResource::Load()
{
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return true;
    auto keyData = std::make_unique<cMotionKeyData>();
    if (DecodeKeyData(bytes, keyData.get(), GetName()))
        m_keyData = std::move(keyData);
    else
        m_keyData.reset();
    return true;
}

bool cMotionResource::Unload()
{
    const cResourceSource& source = GetSource();
    // Keys that came from neither a stream nor a path could not be read again, so they are kept.
    if (!source.HasStream() && source.GetPath().empty())
        return true;
    m_keyData.reset();
    return true;
}

// The resource is entered in the general registry and in the one for motions; Unregister has to
// leave both.
void cMotionResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cMotionResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}

bool cMotionResource::DecodeKeyData(const cMemoryStream& data, cMotionKeyData* out, const std::string& label)
{
    *out = cMotionKeyData();
    // Reading moves the stream position, so a copy is read from its start and the caller's stream
    // stays as it was.
    cMemoryStream copy(data);
    copy.Seek(0, 0);
    if (!ReadKeyData(copy, out, label))
        return false;
    // Surplus bytes are only reported, since all the parts were already read in full.
    if (copy.GetRemaining() != 0)
        LOG_WARNING("Motion %s has %u bytes after its key times; they are ignored", label.c_str(),
                    copy.GetRemaining());
    if (CheckFinite(*out, label))
        return true;
    *out = cMotionKeyData();
    return false;
}

// Parses into a local object and moves it out at the end, so a failure midway leaves no
// half-filled channels in out. Two position keys, three empty channels and two key times take 36 +
// 12 + 12 = 60 bytes. The channels' counts are not compared with the number of key times; a player
// does not reach keys beyond the last time.
bool cMotionResource::ReadKeyData(cStream& stream, cMotionKeyData* out, const std::string& label)
{
    cMotionKeyData data;
    std::vector<sMotionKey>* channels[4] = {&data.positions, &data.rotations, &data.scales, &data.colors};
    for (int i = 0; i < 4; ++i)
    {
        if (!ReadKeyArray(stream, kChannelNames[i], label, channels[i]))
        {
            *out = cMotionKeyData();
            return false;
        }
    }
    std::vector<u8> bytes;
    u32 count = 0;
    if (!ReadFloats(stream, kTimeSize, "key times", label, &bytes, &count))
    {
        *out = cMotionKeyData();
        return false;
    }
    data.keyTimes.resize(count);
    for (u32 i = 0; i < count; ++i)
        data.keyTimes[i] = DecodeF32(bytes.data() + size_t(i) * kTimeSize);
    *out = std::move(data);
    return true;
}

// Has to run before a motion is requested from the manager, which learns here how to create the
// type and which file extension belongs to it.
void RegisterMotionResourceType()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(cMotionResource::kTypeName, &cMotionResource::Create);
    manager->RegisterExtension("motion", cMotionResource::kTypeName);
}
