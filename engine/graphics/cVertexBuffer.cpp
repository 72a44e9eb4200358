/*
 * Keeps vertices in a byte vector and lends the device a pointer to them when bound. SetFormat
 * fixes the stride, Reserve sizes the storage from it, and Resize and SetVertices set how many
 * vertices count as used. The shared render state remembers which buffer is bound, so whatever
 * changes the storage, format or used count must call Unbind, or Bind would skip handing over the
 * new pointer and count.
 */
#include "engine/graphics/cVertexBuffer.h"

#include "engine/graphics/BufferStorage.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
// Larger buffers are refused as a failed creation rather than tried.
constexpr u64 kMaxBufferBytes = u64(1) << 30;
} // namespace

cVertexBuffer::cVertexBuffer(i32 format, const platform::VertexElement* elements, u32 elementCount)
{
    SetFormat(format, elements, elementCount);
}

cVertexBuffer::~cVertexBuffer()
{
    // Bind compares addresses, so a stale entry could make a new buffer at the same address look
    // already bound.
    Unbind();
    RemoveFromDeviceList(this);
}

void cVertexBuffer::SetFormat(i32 format, const platform::VertexElement* elements, u32 elementCount)
{
    if (format == m_format)
        return;
    m_format = format;
    if (format == kDeclarationFormat)
        m_layout = elements ? platform::VertexLayout::FromElements(elements, elementCount)
                            : platform::VertexLayout();
    else
        m_layout = platform::VertexLayout::FromFvf(static_cast<u32>(format));
    m_stride = m_layout.GetStride();
    // The stride changed, so the old bytes mean nothing.
    Reserve(0);
    // Reserve returns early when the capacity is already 0, so clearing and unbinding are done
    // here as well.
    m_data.clear();
    Unbind();
}

void cVertexBuffer::SetDynamic(bool dynamic)
{
    if (dynamic == m_dynamic)
        return;
    m_dynamic = dynamic;
    if (dynamic)
        AddToDeviceList(this);
    else
        RemoveFromDeviceList(this);
    Reserve(0);
}

void cVertexBuffer::Reserve(u32 capacity)
{
    if (capacity == m_capacity)
        return;
    m_capacity = capacity;
    m_usedCount = std::min(m_usedCount, capacity);
    Unbind();
    // The product is taken in 64 bits: 134,217,728 vertices of 32 bytes are 2^32 bytes, which
    // would wrap to 0 in 32 bits and pass the limit.
    AllocateStorage(m_data, u64(capacity) * m_stride, kMaxBufferBytes);
}

void cVertexBuffer::Resize(u32 count)
{
    if (count == m_usedCount)
        return;
    // Growing to 100 reserves 100 + 10 + 2 = 112, so a later 105 fits without reallocating;
    // shrinking keeps the capacity.
    if (count > m_capacity)
        Reserve(GrownCapacity(count));
    m_usedCount = count;
    Unbind();
}

void* cVertexBuffer::Lock(u32 first, u32 count, bool keepContent)
{
    // The content always stays in memory, so discarding is a no-op here, and any
    // first below the used count gives at least one vertex, whatever the count.
    (void)keepContent;
    (void)count;
    if (first >= m_usedCount || m_data.empty())
        return nullptr;
    return m_data.data() + size_t(first) * m_stride;
}

void cVertexBuffer::SetVertices(const void* data, u32 count)
{
    m_usedCount = 0;
    Unbind();
    if (count == 0)
        return;
    Resize(count);
    if (void* target = Lock(0, count, true))
    {
        if (data)
            std::memcpy(target, data, size_t(count) * m_stride);
        Unlock();
    }
}

void cVertexBuffer::Write(const void* data, u32 count)
{
    if (m_usedCount == 0 || count == 0 || !data)
        return;
    count = std::min(count, m_usedCount);
    if (void* target = Lock(0, count, true))
    {
        // Neither the address nor the used count changes, so the binding stays valid.
        std::memcpy(target, data, size_t(count) * m_stride);
        Unlock();
    }
}

void cVertexBuffer::Bind()
{
    sRenderState& state = GetRenderState();
    if (state.boundVertexBuffer.load() == this)
        return;
    state.boundVertexBuffer.store(this);
    if (state.device)
        state.device->SetVertexSource(m_data.empty() ? nullptr : m_data.data(), m_usedCount, m_layout);
}

void cVertexBuffer::Unbind()
{
    const cVertexBuffer* self = this;
    // Clears the entry only if it still names this buffer, in one atomic step, so another buffer
    // bound meanwhile keeps its place.
    GetRenderState().boundVertexBuffer.compare_exchange_strong(self, nullptr);
}

u32 cVertexBuffer::GetComponentOffset(u32 component) const
{
    using platform::DeclUsage;
    const bool declaration = m_format == kDeclarationFormat;
    switch (component)
    {
    case platform::FvfXyz:
        return declaration ? m_layout.GetComponentOffset(DeclUsage::Position, 0)
                           : m_layout.GetPosition().offset;
    case platform::FvfNormal:
        return declaration ? m_layout.GetComponentOffset(DeclUsage::Normal, 0) : m_layout.GetNormal().offset;
    case platform::FvfDiffuse:
        // A declaration's colours are not looked up by this bit.
        return declaration ? kNotPresent : m_layout.GetDiffuse().offset;
    default:
        break;
    }
    if ((component & ~u32(platform::FvfTexCountMask)) != 0)
        return kNotPresent;
    const int set = static_cast<int>((component & platform::FvfTexCountMask) >> platform::FvfTexCountShift);
    if (declaration)
        return m_layout.GetComponentOffset(DeclUsage::TexCoord, set);
    // Code 0x200 is the second set, index 1, of a flexible format, but usage index 2 of a
    // declaration. Codes 0 and 0x100 both give index 0 here.
    return m_layout.GetTexCoord(set == 0 ? 0 : set - 1).offset;
}
