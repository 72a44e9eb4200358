#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "platform/VertexFormat.h"

#include <vector>

// Vertices described by a flexible-format code or by a vertex declaration (format
// -1), held in memory and read by the device when drawn. Loader threads fill buffers
// too, so nothing here but Bind talks to the device.
//
// The capacity grows to n + n / 10 + 2 so that slowly growing batches do not
// reallocate every frame. A dynamic buffer is refilled by its owner before each
// draw and joins the device-object list.
class cVertexBuffer : public cDirectXGraphicsObject
{
public:
    static constexpr i32 kDeclarationFormat = -1;
    static constexpr u32 kNotPresent = platform::kComponentNotPresent;

    cVertexBuffer() = default;
    // elementCount includes the end marker.
    cVertexBuffer(i32 format, const platform::VertexElement* elements, u32 elementCount);
    ~cVertexBuffer() override;

    // Nothing when the format is unchanged (so a second declaration over a declaration
    // changes nothing); otherwise the buffer and its content are dropped.
    void SetFormat(i32 format, const platform::VertexElement* elements, u32 elementCount);
    // Nothing when unchanged; otherwise joins or leaves the device-object list and
    // drops the buffer.
    void SetDynamic(bool dynamic);

    void Reserve(u32 capacity);
    // Sets the used count, growing the capacity when it does not fit.
    void Resize(u32 count);

    // Vertices first .. first + count - 1 (count 0: up to the used count), cut to the
    // used count; null when nothing is left or there is no buffer.
    void* Lock(u32 first, u32 count, bool keepContent);
    void Unlock() {}

    // The buffer then holds exactly these count vertices.
    void SetVertices(const void* data, u32 count);
    // Overwrites from vertex 0, at most the used count; the counts do not change.
    void Write(const void* data, u32 count);

    // Makes this the device's vertex source; skipped when it already is.
    void Bind();

    // Byte offset of a component inside one vertex, or kNotPresent when the format
    // lacks it. The component is named by its flexible-format bit: 0x2 position,
    // 0x10 normal, 0x40 diffuse, k x 0x100 texture set k (k 0 or 1 is the first set
    // of a flexible format; of a declaration, the set of usage index k).
    u32 GetComponentOffset(u32 component) const;

    u32 GetUsedCount() const { return m_usedCount; }
    u32 GetCapacity() const { return m_capacity; }
    u32 GetStride() const { return m_stride; }
    i32 GetFormat() const { return m_format; }
    bool IsDynamic() const { return m_dynamic; }
    // False when there is no storage (capacity 0, or it could not be made).
    bool HasBuffer() const { return !m_data.empty(); }
    const platform::VertexLayout& GetLayout() const { return m_layout; }
    const u8* GetData() const { return m_data.data(); }

    // The content lives in memory and survives; only the device's binding is stale.
    void OnLostDevice() override { Unbind(); }
    void OnResetDevice() override { Unbind(); }

private:
    // What the device was given no longer describes this buffer.
    void Unbind();

    std::vector<u8> m_data;
    platform::VertexLayout m_layout;
    u32 m_usedCount = 0;
    u32 m_capacity = 0;
    u32 m_stride = 0;
    i32 m_format = 0;
    bool m_dynamic = false;
};
