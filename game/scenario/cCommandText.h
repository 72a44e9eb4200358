#pragma once

#include "engine/core/TextUtils.h"
#include "game/scenario/cCommandPool.h"

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

// A name a command reads from its script ("result", the "item" names, a target state). Its bytes
// come from the command pool, so while a script is read they lie in the script's arena with the
// command and go with the arena; a command that holds nothing else is never visited when the
// script's trees are taken down. The bytes are followed by a zero, for log lines.
class cCommandText
{
public:
    cCommandText() = default;
    explicit cCommandText(std::string_view text) { Assign(text); }
    cCommandText(cCommandText&& other) noexcept : m_data(other.m_data), m_size(other.m_size)
    {
        other.m_data = kEmpty;
        other.m_size = 0;
    }
    cCommandText& operator=(cCommandText&& other) noexcept;
    cCommandText(const cCommandText&) = delete;
    cCommandText& operator=(const cCommandText&) = delete;
    ~cCommandText() { Clear(); }

    // Replaces the text with a copy of text.
    void Assign(std::string_view text)
    {
        if (m_size != 0)
            Clear();
        if (!text.empty())
            Copy(text);
    }
    void Clear();

    const char* c_str() const { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return {m_data, m_size}; }
    std::string str() const { return {m_data, m_size}; }
    operator std::string_view() const { return view(); }

    // Names are short: compared without a library call.
    friend bool operator==(const cCommandText& a, const cCommandText& b) { return SameText(a, b); }
    friend bool operator==(const cCommandText& a, std::string_view b) { return SameText(a, b); }
    friend bool operator==(const cCommandText& a, const std::string& b) { return SameText(a, b); }
    friend bool operator==(const cCommandText& a, const char* b) { return SameText(a, b); }
    friend std::ostream& operator<<(std::ostream& out, const cCommandText& text);

private:
    static constexpr const char* kEmpty = "";

    // Inline for the names of 4 to 16 bytes a script is made of: two loads from each end,
    // overlapping in the middle, instead of a library call. Other lengths take CopyOther.
    void Copy(std::string_view text)
    {
        const std::size_t size = text.size();
        if (size < 4 || size > 16)
        {
            CopyOther(text);
            return;
        }
        char* bytes = static_cast<char*>(cCommandPool::Allocate(size + 1));
        const char* from = text.data();
        if (size >= 8)
        {
            std::uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + size - 8, 8);
            std::memcpy(bytes, &head, 8);
            std::memcpy(bytes + size - 8, &tail, 8);
        }
        else
        {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            std::memcpy(bytes, &head, 4);
            std::memcpy(bytes + size - 4, &tail, 4);
        }
        bytes[size] = '\0';
        m_data = bytes;
        m_size = std::uint32_t(size);
    }
    void CopyOther(std::string_view text);

    const char* m_data = kEmpty;
    std::uint32_t m_size = 0;
};
