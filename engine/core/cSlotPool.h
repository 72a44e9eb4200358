#pragma once

#include "engine/core/NoCopy.h"

#include <cstddef>
#include <mutex>
#include <vector>

// Memory for many objects of one size that the frame's walks visit in the order they were made. Slots
// are handed out one after the other from large blocks, so that objects made in a row lie in a row
// whatever else is allocated between them; a slot given back is handed out again first, the last
// given back first (a subtree deleted last child first and built again gets its slots back in the
// same order). Blocks are kept until the pool goes. Any thread: objects are made on loader threads
// too.
//
// Under AddressSanitizer a slot is unreadable from the moment it is given back until it is handed out
// again, so that a use after delete is still reported, and so is a slot given back twice.
class cSlotPool : private NoCopy
{
public:
    // slotSize is rounded up to a multiple of alignment (a power of two) and is at least a pointer;
    // a block holds slotsPerBlock slots (at least one).
    cSlotPool(std::size_t slotSize, std::size_t alignment, std::size_t slotsPerBlock);
    ~cSlotPool();

    // A slot of GetSlotSize() bytes at the pool's alignment; never null (the heap throws when
    // exhausted, as for any allocation).
    void* Take();
    // slot must have come from this pool's Take and not been given back since; null is ignored.
    void Give(void* slot);

    std::size_t GetSlotSize() const { return m_slotSize; }
    std::size_t GetAlignment() const { return m_alignment; }
    // Slots handed out and not given back.
    std::size_t GetLiveCount() const;

private:
    struct sFreeSlot
    {
        sFreeSlot* next;
    };

    const std::size_t m_slotSize;
    const std::size_t m_alignment;
    const std::size_t m_slotsPerBlock;
    mutable std::mutex m_lock;
    std::vector<char*> m_blocks;
    // Slots of the newest block not handed out yet.
    std::size_t m_unused = 0;
    sFreeSlot* m_free = nullptr;
    std::size_t m_live = 0;
};
