#include "engine/archiver/cZlibArchiver.h"

#include "engine/core/ByteOrder.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

#include <zlib.h>

#include <memory>
#include <new>

namespace
{
// The whole of a stream as one contiguous block. A memory stream is used in place;
// any other stream is copied once.
class cWholeInput
{
public:
    explicit cWholeInput(cStream* in)
    {
        if (auto* memory = dynamic_cast<cMemoryStream*>(in))
            m_memory = memory;
        else
        {
            m_copy.LoadFromStream(*in);
            m_memory = &m_copy;
        }
    }
    const u8* GetData() const { return m_memory->GetData(); }
    u32 GetSize() const { return m_memory->GetSize(); }

private:
    cMemoryStream m_copy;
    cMemoryStream* m_memory = nullptr;
};

constexpr u32 kSizeField = 4;

} // namespace

const char* cZlibArchiver::GetName() const
{
    return "Zlib";
}

bool cZlibArchiver::Compress(cStream* in, cMemoryStream* out)
{
    const cWholeInput input(in);
    const u32 n = input.GetSize();
    // compressBound, not a fixed margin: incompressible input grows by more than any
    // constant once it is large enough.
    const uLong bound = compressBound(n);
    if (bound > uLong(0xFFFFFFFFu - kSizeField))
    {
        LOG_ERROR("zlib compression failed");
        return false;
    }
    std::unique_ptr<u8[]> stored(new (std::nothrow) u8[kSizeField + bound]);
    if (!stored)
    {
        LOG_ERROR("zlib compression failed");
        return false;
    }
    StoreU32Le(stored.get(), n);
    static const Bytef kNothing = 0;
    uLongf length = bound;
    if (compress(stored.get() + kSizeField, &length, n > 0 ? input.GetData() : &kNothing, n) != Z_OK)
    {
        LOG_ERROR("zlib compression failed");
        return false;
    }
    const u32 total = kSizeField + u32(length);
    return out->Write(stored.get(), total) == total;
}

bool cZlibArchiver::Uncompress(cStream* in, cMemoryStream* out, const std::string& item)
{
    const cWholeInput input(in);
    const u32 n = input.GetSize();
    if (n == 0)
        return false;
    if (n < kSizeField)
    {
        LOG_ERROR("zlib stored form of %u bytes has no room for its size (%s)", n, item.c_str());
        return false;
    }
    const u8* bytes = input.GetData();
    const u32 size = LoadU32Le(bytes);
    const u32 packed = n - kSizeField;
    if (u64(size) > u64(packed) * kMaxExpansion)
    {
        LOG_ERROR("zlib stored form claims %u bytes from %u compressed bytes (%s)", size, packed,
                  item.c_str());
        return false;
    }

    std::unique_ptr<u8[]> plain(new (std::nothrow) u8[size > 0 ? size : 1]);
    if (!plain)
    {
        LOG_ERROR("zlib uncompression failed (%s)", item.c_str());
        return false;
    }
    uLongf length = size;
    if (uncompress(plain.get(), &length, bytes + kSizeField, packed) != Z_OK)
    {
        LOG_ERROR("zlib uncompression failed (%s)", item.c_str());
        return false;
    }
    // zlib reports success for a complete stream shorter than the recorded size; the
    // missing tail would be garbage, so the block is refused.
    if (length != size)
    {
        LOG_ERROR("zlib stream holds %u bytes where %u were recorded (%s)", u32(length), size, item.c_str());
        return false;
    }
    return size == 0 || out->Write(plain.get(), size) == size;
}
