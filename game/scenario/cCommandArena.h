#pragma once

#include "engine/core/NoCopy.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class cCommand;
class cScriptOwner;

// The memory of one location script's commands: while a script is read on a thread, its commands
// and the lists they own are carved one after the other out of large chunks (cCommandPool sends
// them here), and the chunks go back all at once with the arena. Reading a script thus costs no
// search for free blocks, its commands lie in reading order, and taking the trees down gives
// nothing back block by block. A command of an arena deleted on its own (a failed parse, a state
// read twice) leaves its block unused until the arena goes; so does a list that grows later.
// While an arena is current, only its owner's commands may be made on that thread: they all go
// before the arena does.
class cCommandArena : private NoCopy
{
public:
    explicit cCommandArena(const cScriptOwner* owner);
    // Every command made in the arena must be gone by now.
    ~cCommandArena();

    // A block of size bytes, 16-byte aligned.
    void* Allocate(std::size_t size)
    {
        size = (size + 15) & ~std::size_t(15);
        if (size > kLargest)
            return AllocateLarge(size);
        if (std::size_t(m_end - m_free) < size)
            AddChunk();
        void* block = m_free;
        m_free += size;
        return block;
    }

    // The arena this thread's commands are made in, or null (then they come from the pool).
    static cCommandArena* GetCurrent() { return s_current; }

    const cScriptOwner* GetOwner() const { return m_owner; }
    // Different for every arena the process makes, for what a thread remembers of one.
    std::uint64_t GetSerial() const { return m_serial; }

    // Whether the block was carved from the chunk in use: a command asks it in its constructor,
    // right after its own block was carved.
    bool IsLatest(const void* block) const { return block >= m_chunkStart && block < m_free; }

    // The commands made in the arena that hold something outside it, in the order they were made;
    // each is listed by its constructor and crossed out by its destructor. A command made while
    // the arena was current but not in it (too big for a chunk) marks the list incomplete.
    std::uint32_t ListCommand(cCommand* command)
    {
        if (m_listed / kPerPage == m_pages.size())
            AddPage();
        m_pages[m_listed / kPerPage][m_listed % kPerPage] = command;
        return m_listed++;
    }
    void CrossOut(std::uint32_t index) { m_pages[index / kPerPage][index % kPerPage] = nullptr; }
    void MarkIncomplete() { m_complete = false; }
    // Deletes every command still listed, in the order they were made, each without its
    // children (they are listed after it, or hold nothing outside the arena): memory is walked
    // once, front to back, instead of tree by tree. False, with nothing deleted, when the list
    // is incomplete.
    bool DeleteCommands();

    // Makes an arena the current one of this thread for the scope's life.
    class cScope : private NoCopy
    {
    public:
        explicit cScope(cCommandArena* arena);
        ~cScope();

    private:
        cCommandArena* m_previous;
    };

private:
    // The list is kept in pages of chunks too: a script's list is too long for the heap to hand
    // out without fresh pages from the system each time.
    static constexpr std::uint32_t kPerPage = 8000;

    // The largest block carved from a chunk; a bigger one gets a chunk of its own.
    static constexpr std::size_t kLargest = 16 * 1024;

    void AddChunk();
    void AddPage();
    void* AllocateLarge(std::size_t size);

    // Inline: every command made asks it, twice.
    static inline constinit thread_local cCommandArena* s_current = nullptr;

    const cScriptOwner* m_owner;
    std::uint64_t m_serial;
    char* m_chunkStart = nullptr;
    char* m_free = nullptr;
    char* m_end = nullptr;
    std::vector<void*> m_chunks;
    std::vector<std::pair<void*, std::size_t>> m_largeChunks;
    std::vector<cCommand**> m_pages;
    std::uint32_t m_listed = 0;
    bool m_complete = true;
};
