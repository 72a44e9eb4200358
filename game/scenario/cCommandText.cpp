/*
 * Holds the out-of-line parts of a command's name: moving, copying the lengths the inline Copy
 * passes on, releasing and printing.
 */
#include "game/scenario/cCommandText.h"

#include "game/scenario/cCommandPool.h"

#include <cstring>
#include <ostream>

cCommandText& cCommandText::operator=(cCommandText&& other) noexcept
{
    if (this != &other)
    {
        // Gives back the old bytes first; without the check above, a self-move would lose the text
        // here.
        Clear();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = kEmpty;
        other.m_size = 0;
    }
    return *this;
}

void cCommandText::CopyOther(std::string_view text)
{
    // Names are short; a longer text is damaged data and is cut at 4 GB.
    const std::uint32_t size = text.size() > UINT32_MAX - 1 ? UINT32_MAX - 1 : std::uint32_t(text.size());
    char* bytes = static_cast<char*>(cCommandPool::Allocate(std::size_t(size) + 1));
    const char* from = text.data();
    if (size < 4)
    {
        for (std::uint32_t i = 0; i < size; ++i)
            bytes[i] = from[i];
    }
    else
    {
        std::memcpy(bytes, from, size);
    }
    bytes[size] = '\0';
    m_data = bytes;
    m_size = size;
}

void cCommandText::Clear()
{
    // Size 0 means m_data is the shared literal, which the pool must not get. The zero counts:
    // "item" releases 5 bytes, as allocated.
    if (m_size != 0)
        cCommandPool::Release(const_cast<char*>(m_data), std::size_t(m_size) + 1);
    m_data = kEmpty;
    m_size = 0;
}

std::ostream& operator<<(std::ostream& out, const cCommandText& text)
{
    return out << text.view();
}
