/*
 * Takes chunks from cCommandPool for a script's commands and gives them all back in the
 * destructor. Separate chunks serve as pages listing the commands that DeleteCommands must
 * destroy. That call has to come first, since the arena's destructor runs no command destructors.
 */
#include "game/scenario/cCommandArena.h"

#include "game/scenario/cCommand.h"
#include "game/scenario/cCommandPool.h"

#include <atomic>

namespace
{
std::atomic<std::uint64_t> g_arenaSerial{0};
} // namespace

cCommandArena::cCommandArena(const cScriptOwner* owner) : m_owner(owner), m_serial(++g_arenaSerial) {}

cCommandArena::~cCommandArena()
{
    for (void* chunk : m_chunks)
        cCommandPool::ReleaseChunk(chunk);
    for (const auto& [chunk, bytes] : m_largeChunks)
        cCommandPool::ReleaseLargeChunk(chunk, bytes);
    // A page pointer lies past the chunk header, so the header size is subtracted to get back the
    // address TakeChunk returned.
    for (cCommand** page : m_pages)
        cCommandPool::ReleaseChunk(reinterpret_cast<char*>(page) - cCommandPool::kChunkHeader);
}

void cCommandArena::AddChunk()
{
    void* chunk = cCommandPool::TakeChunk(cCommandPool::eChunkKind::Arena);
    m_chunks.push_back(chunk);
    m_chunkStart = static_cast<char*>(chunk);
    m_free = static_cast<char*>(chunk) + cCommandPool::kChunkHeader;
    m_end = static_cast<char*>(chunk) + cCommandPool::kChunkBytes;
}

// The chunk in use stays current, so IsLatest is false for a command placed here and its
// constructor marks the list incomplete.
void* cCommandArena::AllocateLarge(std::size_t size)
{
    char* chunk = static_cast<char*>(cCommandPool::TakeLargeChunk(size));
    m_largeChunks.emplace_back(chunk, size);
    return chunk + cCommandPool::kChunkHeader;
}

void cCommandArena::AddPage()
{
    static_assert(kPerPage * sizeof(cCommand*) <= cCommandPool::kChunkBytes - cCommandPool::kChunkHeader);
    char* chunk = static_cast<char*>(cCommandPool::TakeChunk(cCommandPool::eChunkKind::Arena));
    m_pages.push_back(reinterpret_cast<cCommand**>(chunk + cCommandPool::kChunkHeader));
}

cCommandArena::cScope::cScope(cCommandArena* arena) : m_previous(s_current)
{
    s_current = arena;
}

cCommandArena::cScope::~cScope()
{
    s_current = m_previous;
}

bool cCommandArena::DeleteCommands()
{
    if (!m_complete)
        return false;
    for (std::uint32_t i = 0; i < m_listed; ++i)
    {
        // Index 8003 is entry 3 of page 1; null means crossed out.
        cCommand* command = m_pages[i / kPerPage][i % kPerPage];
        if (!command)
            continue;
        if (i + 8 < m_listed)
            __builtin_prefetch(m_pages[(i + 8) / kPerPage][(i + 8) % kPerPage]);
        // Otherwise the destructor would delete the children too, and listed ones would be reached
        // again by this loop.
        command->DetachForTakeDown();
        // The block itself goes with the arena's chunks.
        command->~cCommand();
    }
    m_listed = 0;
    return true;
}
