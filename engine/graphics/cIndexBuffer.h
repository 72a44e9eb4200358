#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"

#include <vector>

// 16-bit indices held in memory and read by the device when drawn. It keeps its
// content through a device reset, so it never joins the device-object list.
class cIndexBuffer : public cDirectXGraphicsObject
{
public:
    cIndexBuffer() = default;
    ~cIndexBuffer() override;

    // Growing keeps the indices that fit.
    void Reserve(u32 capacity);
    // Sets the used count, growing the capacity to n + n / 10 + 2 when it does not fit.
    void Resize(u32 count);
    // Indices first .. first + count - 1 (count 0: up to the used count), cut to the
    // used count; null when nothing is left or there is no buffer.
    u16* Lock(u32 first, u32 count);
    void Unlock() {}

    // Adds after the used indices, keeping them.
    void Append(const u16* data, u32 count);
    // The buffer then holds exactly these count indices, with no spare room.
    void SetData(const u16* data, u32 count);

    // Makes this the device's index source; skipped when it already is.
    void Bind();

    u32 GetUsedCount() const { return m_usedCount; }
    u32 GetCapacity() const { return m_capacity; }
    bool HasBuffer() const { return !m_data.empty(); }
    const u16* GetData() const { return m_data.data(); }

private:
    void Unbind();

    std::vector<u16> m_data;
    u32 m_usedCount = 0;
    u32 m_capacity = 0;
};
