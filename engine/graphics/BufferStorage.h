#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <new>
#include <vector>

// Memory shared by the vertex and index buffers, which keep their content in memory
// and hand it to the device when drawn.

// The capacity a buffer grows to when count elements do not fit, leaving room to grow.
inline u32 GrownCapacity(u32 count)
{
    return count + count / 10 + 2;
}

// Sizes data to exactly size elements. Zero, more than maxSize, or a failed
// allocation leaves no storage: locks then return null, as after a failed creation.
template <class T> void AllocateStorage(std::vector<T>& data, u64 size, u64 maxSize)
{
    if (size == 0 || size > maxSize)
    {
        std::vector<T>().swap(data);
        return;
    }
    try
    {
        data.resize(static_cast<size_t>(size));
        data.shrink_to_fit();
    }
    catch (const std::bad_alloc&)
    {
        std::vector<T>().swap(data);
    }
}
