/*
 * Keeps 16-bit indices in memory and hands the device a raw pointer to them. Bind skips a buffer
 * already recorded as bound, so a change of storage or used count goes through Unbind, which makes
 * the next Bind send the new pointer and count.
 */
#include "engine/graphics/cIndexBuffer.h"

#include "engine/graphics/BufferStorage.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
// Larger buffers are refused as a failed creation rather than tried.
constexpr u64 kMaxIndices = u64(1) << 28;
} // namespace

cIndexBuffer::~cIndexBuffer()
{
    Unbind();
}

void cIndexBuffer::Reserve(u32 capacity)
{
    if (capacity == m_capacity)
        return;
    m_capacity = capacity;
    m_usedCount = std::min(m_usedCount, capacity);
    Unbind();
    AllocateStorage(m_data, capacity, kMaxIndices);
}

void cIndexBuffer::Resize(u32 count)
{
    if (count == m_usedCount)
        return;
    if (count > m_capacity)
        Reserve(GrownCapacity(count));
    m_usedCount = count;
    Unbind();
}

u16* cIndexBuffer::Lock(u32 first, u32 count)
{
    // Memory needs no locking: any first below the used count gives at least one
    // index, whatever the count.
    (void)count;
    if (first >= m_usedCount || m_data.empty())
        return nullptr;
    return m_data.data() + first;
}

void cIndexBuffer::Append(const u16* data, u32 count)
{
    if (count == 0)
        return;
    const u32 old = m_usedCount;
    // The sum is taken in 64 bits; in 32 bits it could wrap to a small count and shrink the
    // buffer.
    if (u64(old) + count > 0xFFFFFFFFu)
        return;
    Resize(old + count);
    // Null here means there is no storage to write to. With null data the new indices are counted
    // but not written.
    if (u16* target = Lock(old, count))
    {
        if (data)
            std::memcpy(target, data, size_t(count) * sizeof(u16));
        Unlock();
    }
}

void cIndexBuffer::SetData(const u16* data, u32 count)
{
    // With nothing counted as used, Append writes from index 0.
    m_usedCount = 0;
    if (count != m_capacity)
        Reserve(count);
    Unbind();
    Append(data, count);
}

void cIndexBuffer::Bind()
{
    sRenderState& state = GetRenderState();
    if (state.boundIndexBuffer.load() == this)
        return;
    state.boundIndexBuffer.store(this);
    if (state.device)
        state.device->SetIndexSource(m_data.empty() ? nullptr : m_data.data(), m_usedCount);
}

void cIndexBuffer::Unbind()
{
    // A failed exchange overwrites its first argument, hence the local copy; another buffer's
    // binding stays in place.
    const cIndexBuffer* self = this;
    GetRenderState().boundIndexBuffer.compare_exchange_strong(self, nullptr);
}
