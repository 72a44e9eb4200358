/*
 * Take serves the free list first, then the untouched tail of the newest block, and allocates a
 * new block only when both are used up. Give pushes the slot onto the free list, whose links lie
 * inside the returned slots. One mutex guards the list, the blocks and the counts.
 */
#include "engine/core/cSlotPool.h"

#include <new>

#include "platform/Sanitizers.h"

namespace
{
std::size_t RoundUp(std::size_t size, std::size_t alignment)
{
    // Holds only for a power of two: size 20 at alignment 8 gives 27 with the low three bits
    // cleared, 24.
    return (size + alignment - 1) & ~(alignment - 1);
}

std::size_t ValidAlignment(std::size_t alignment)
{
    // A slot given back holds the link to the next free one.
    std::size_t valid = alignof(void*);
    while (valid < alignment)
        valid *= 2;
    return valid;
}
} // namespace

cSlotPool::cSlotPool(std::size_t slotSize, std::size_t alignment, std::size_t slotsPerBlock)
    : m_slotSize(RoundUp(slotSize < sizeof(void*) ? sizeof(void*) : slotSize, ValidAlignment(alignment))),
      m_alignment(ValidAlignment(alignment)), m_slotsPerBlock(slotsPerBlock ? slotsPerBlock : 1)
{
}

cSlotPool::~cSlotPool()
{
    const std::size_t blockBytes = m_slotSize * m_slotsPerBlock;
    for (char* block : m_blocks)
    {
        KV2_UNPOISON(block, blockBytes);
        ::operator delete(block, std::align_val_t(m_alignment));
    }
}

void* cSlotPool::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (sFreeSlot* slot = m_free)
    {
        // The link lies inside the poisoned slot, so the slot must be readable before next is
        // read.
        KV2_UNPOISON(slot, m_slotSize);
        m_free = slot->next;
        ++m_live;
        return slot;
    }
    if (m_unused == 0)
    {
        const std::size_t blockBytes = m_slotSize * m_slotsPerBlock;
        // Growing the vector first means push_back cannot throw and leak the new block.
        m_blocks.reserve(m_blocks.size() + 1);
        char* block = static_cast<char*>(::operator new(blockBytes, std::align_val_t(m_alignment)));
        KV2_POISON(block, blockBytes);
        m_blocks.push_back(block);
        m_unused = m_slotsPerBlock;
    }
    // Counts up from the block's start: with 4 slots and 3 unused, the offset is one slot.
    char* slot = m_blocks.back() + m_slotSize * (m_slotsPerBlock - m_unused);
    --m_unused;
    KV2_UNPOISON(slot, m_slotSize);
    ++m_live;
    return slot;
}

void cSlotPool::Give(void* slot)
{
    if (!slot)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // Under the sanitizer a slot given back twice is reported here: its link is written into a slot
    // that is already unreadable.
    sFreeSlot* free = static_cast<sFreeSlot*>(slot);
    free->next = m_free;
    m_free = free;
    KV2_POISON(slot, m_slotSize);
    --m_live;
}

std::size_t cSlotPool::GetLiveCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_live;
}
