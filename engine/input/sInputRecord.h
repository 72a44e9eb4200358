#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <array>
#include <utility>

// The state of one input device in this frame and in the one before, one byte per
// key or button. The frame's update exchanges the two pointers and refills current,
// so nothing is copied; callers read the bytes directly.
struct sInputRecord : public NoCopy
{
private:
    // Declared first: the pointers below are made from them.
    std::array<u8, 256> m_first{};
    std::array<u8, 256> m_second{};

public:
    static constexpr int kSize = 256;

    sInputRecord() : current(m_first.data()), previous(m_second.data()) {}

    // Down now and not (or differently) before: pressed in this frame.
    bool IsPressed(int index) const { return current[index] != 0 && current[index] != previous[index]; }
    // Up now and down before: released in this frame.
    bool IsReleased(int index) const { return current[index] == 0 && previous[index] != 0; }
    bool IsDown(int index) const { return current[index] != 0; }

    // Makes this frame's state the previous one; current then holds stale bytes
    // until it is refilled.
    void Exchange() { std::swap(current, previous); }

    u8* current;
    u8* previous;
};
