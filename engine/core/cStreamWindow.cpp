/*
 * Maps positions in the window onto the parent stream. Seek changes only m_position; Read places
 * the parent anew each time, so it does not matter where other users left it.
 */
#include "engine/core/cStreamWindow.h"

#include <algorithm>

cStreamWindow::cStreamWindow(cStream* parent, u32 offset, u32 size)
    : m_offset(offset), m_size(size), m_parent(parent)
{
}

bool cStreamWindow::IsEof() const
{
    return m_position == m_size;
}

u32 cStreamWindow::GetSize() const
{
    return m_size;
}

bool cStreamWindow::SetSize(u32)
{
    return false;
}

u32 cStreamWindow::Read(void* buffer, u32 n)
{
    // Seek clamps m_position to m_size, which keeps this subtraction from wrapping; at the end k
    // is 0.
    const u32 k = std::min(n, m_size - m_position);
    if (k == 0 || !m_parent)
        return 0;
    // A window that reaches past its parent (a corrupt index) reads nothing there.
    const u32 start = m_offset + m_position;
    if (m_parent->Seek(i32(start), 0) != start)
        return 0;
    const u32 got = m_parent->Read(buffer, k);
    m_position += got;
    return got;
}

u32 cStreamWindow::Write(const void*, u32)
{
    return 0;
}

u32 cStreamWindow::Seek(i32 offset, u32 origin)
{
    m_position = ClampSeek(m_position, m_size, offset, origin);
    return m_position;
}
