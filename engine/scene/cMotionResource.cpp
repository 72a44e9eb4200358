#include "engine/scene/cMotionResource.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceManager.h"

#include <bit>
#include <cmath>
#include <vector>

namespace
{

constexpr u32 kKeySize = 16;
constexpr u32 kTimeSize = 4;
constexpr const char* kChannelNames[4] = {"positions", "rotations", "scales", "colours"};

f32 DecodeF32(const u8* bytes)
{
    const u32 bits = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return std::bit_cast<f32>(bits);
}

void EncodeU32(u32 value, u8* bytes)
{
    bytes[0] = u8(value);
    bytes[1] = u8(value >> 8);
    bytes[2] = u8(value >> 16);
    bytes[3] = u8(value >> 24);
}

void EncodeF32(f32 value, u8* bytes)
{
    EncodeU32(std::bit_cast<u32>(value), bytes);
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
    const u64 needed = u64(count) * elementSize;
    if (needed > stream.GetRemaining())
    {
        LOG_ERROR("Motion %s announces %u %s but holds only %u more bytes", label.c_str(), count, part,
                  stream.GetRemaining());
        return false;
    }
    bytes->resize(size_t(needed));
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

bool WriteKeyArray(cStream& stream, const std::vector<sMotionKey>& keys)
{
    std::vector<u8> bytes(4 + keys.size() * kKeySize);
    EncodeU32(u32(keys.size()), bytes.data());
    for (size_t i = 0; i < keys.size(); ++i)
    {
        u8* key = bytes.data() + 4 + i * kKeySize;
        EncodeF32(keys[i].x, key);
        EncodeF32(keys[i].y, key + 4);
        EncodeF32(keys[i].z, key + 8);
        EncodeF32(keys[i].w, key + 12);
    }
    return stream.Write(bytes.data(), u32(bytes.size())) == bytes.size();
}

// One optional channel attribute of a "key" element. Returns false on a malformed value or
// on a channel that starts again after it stopped.
bool ReadChannelAttribute(const cXmlNode& key, const char* attribute, int valueCount, size_t keyIndex,
                          const std::string& label, std::vector<sMotionKey>* channel, bool* stopped)
{
    const cXmlNode* value = key.FindAttribute(attribute);
    if (!value)
    {
        *stopped = true;
        return true;
    }
    if (*stopped)
    {
        LOG_ERROR("Motion %s: key %u has a %s although an earlier key has none", label.c_str(),
                  unsigned(keyIndex), attribute);
        return false;
    }
    f32 numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ParseFloats(value->GetValue(), numbers, valueCount) != valueCount)
    {
        LOG_ERROR("Motion %s: key %u needs %d numbers in %s=\"%s\"", label.c_str(), unsigned(keyIndex),
                  valueCount, attribute, value->GetValue().c_str());
        return false;
    }
    channel->push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    return true;
}

// A key time or value that is not a finite number would make the whole pose NaN, and the
// object would vanish; such data is refused like a truncated file.
bool CheckFinite(const cMotionKeyData& data, const std::string& label)
{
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
    if (!source.HasStream() && source.GetPath().empty())
        return true;
    m_keyData.reset();
    return true;
}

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

bool cMotionResource::WriteData(cStream* out)
{
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return false;
    if (!IsXmlForm(bytes))
        return out->Write(bytes.GetData(), bytes.GetSize()) == bytes.GetSize();
    cMotionKeyData data;
    if (!DecodeKeyData(bytes, &data, GetName()))
        return false;
    return WriteKeyData(*out, data);
}

bool cMotionResource::IsXmlForm(const cMemoryStream& data)
{
    const u8* bytes = data.GetData();
    const u32 size = data.GetSize();
    u32 at = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        at = 3;
    while (at < size && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    if (at >= size || bytes[at] != '<')
        return false;
    // Text whose first four bytes, taken as the count of position keys, fit in the data
    // could be a binary motion: the binary reading wins then.
    if (size < 4)
        return true;
    const u32 count = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return u64(count) * kKeySize + 4 * 5 > size;
}

bool cMotionResource::DecodeKeyData(const cMemoryStream& data, cMotionKeyData* out, const std::string& label)
{
    *out = cMotionKeyData();
    if (!IsXmlForm(data))
    {
        cMemoryStream copy(data);
        copy.Seek(0, 0);
        if (!ReadKeyData(copy, out, label))
            return false;
        if (copy.GetRemaining() != 0)
            LOG_WARNING("Motion %s has %u bytes after its key times; they are ignored", label.c_str(),
                        copy.GetRemaining());
    }
    else if (!DecodeXml(data, out, label))
        return false;
    if (CheckFinite(*out, label))
        return true;
    *out = cMotionKeyData();
    return false;
}

bool cMotionResource::DecodeXml(const cMemoryStream& data, cMotionKeyData* out, const std::string& label)
{
    cXmlDocument document;
    const std::string_view text(reinterpret_cast<const char*>(data.GetData()), data.GetSize());
    if (!document.Parse(text, label))
    {
        LOG_ERROR("Motion %s is not well-formed XML", label.c_str());
        return false;
    }
    const cXmlNode& motion = document.GetRoot();
    if (motion.GetName() != "motion")
    {
        LOG_ERROR("Motion %s has the root element \"%s\" instead of \"motion\"", label.c_str(),
                  motion.GetName().c_str());
        return false;
    }
    return ParseXmlKeyData(motion, out, label);
}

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

bool cMotionResource::WriteKeyData(cStream& stream, const cMotionKeyData& data)
{
    if (!WriteKeyArray(stream, data.positions) || !WriteKeyArray(stream, data.rotations) ||
        !WriteKeyArray(stream, data.scales) || !WriteKeyArray(stream, data.colors))
        return false;
    std::vector<u8> bytes(4 + data.keyTimes.size() * kTimeSize);
    EncodeU32(u32(data.keyTimes.size()), bytes.data());
    for (size_t i = 0; i < data.keyTimes.size(); ++i)
        EncodeF32(data.keyTimes[i], bytes.data() + 4 + i * kTimeSize);
    return stream.Write(bytes.data(), u32(bytes.size())) == bytes.size();
}

bool cMotionResource::ParseXmlKeyData(const cXmlNode& motion, cMotionKeyData* out, const std::string& label)
{
    cMotionKeyData data;
    bool stopped[4] = {false, false, false, false};
    for (const cXmlNode* key = motion.GetFirstChild(); key; key = key->GetNext())
    {
        if (key->GetName() != "key")
        {
            LOG_WARNING("Motion %s: element \"%s\" is not a key and is skipped", label.c_str(),
                        key->GetName().c_str());
            continue;
        }
        const size_t index = data.keyTimes.size();
        const cXmlNode* time = key->FindAttribute("time");
        f32 seconds = 0.0f;
        if (!time || ParseFloats(time->GetValue(), &seconds, 1) != 1)
        {
            LOG_ERROR("Motion %s: key %u has no time", label.c_str(), unsigned(index));
            *out = cMotionKeyData();
            return false;
        }
        data.keyTimes.push_back(seconds);

        const bool ok =
            ReadChannelAttribute(*key, "position", 3, index, label, &data.positions, &stopped[0]) &&
            ReadChannelAttribute(*key, "rotation", 4, index, label, &data.rotations, &stopped[1]) &&
            ReadChannelAttribute(*key, "scale", 3, index, label, &data.scales, &stopped[2]) &&
            ReadChannelAttribute(*key, "color", 4, index, label, &data.colors, &stopped[3]);
        if (!ok)
        {
            *out = cMotionKeyData();
            return false;
        }
        if (!stopped[3])
        {
            // Written alpha first; stored red, green, blue, alpha.
            sMotionKey& color = data.colors.back();
            color = {color.y, color.z, color.w, color.x};
        }
    }
    *out = std::move(data);
    return true;
}

void RegisterMotionResourceType()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(cMotionResource::kTypeName, &cMotionResource::Create);
    manager->RegisterExtension("motion", cMotionResource::kTypeName);
}
