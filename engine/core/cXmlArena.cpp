#include "engine/core/cXmlArena.h"

#include "engine/core/cXmlNode.h"
#include "engine/core/cXmlTextReserve.h"

#include <algorithm>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define KV2_XML_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV2_XML_ARENA_ASAN 1
#endif
#endif

#ifdef KV2_XML_ARENA_ASAN
#include <sanitizer/asan_interface.h>
// A node destroyed on its own stays unreadable until its block goes, so the sanitizer still
// reports a use after delete.
#define KV2_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KV2_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KV2_POISON(address, size) ((void)(address), (void)(size))
#define KV2_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

static_assert(alignof(cXmlNode) <= cXmlArena::kHeaderSize, "a node right after its header is aligned");

// Whole cache lines, so that on aligned blocks every node starts one.
const std::size_t cXmlArena::kNodeSize = (kHeaderSize + sizeof(cXmlNode) + 63) / 64 * 64;
// About 64 KB, a few hundred nodes.
const std::size_t cXmlArena::kNodesPerBlock = 65000 / kNodeSize;

namespace
{
// A cache line.
constexpr std::align_val_t kBlockAlignment{64};

// Blocks of dropped arenas wait here for the next document, up to a bound: handing them to the
// heap made it give the pages back to the system and fault them in again for the next document.
constexpr std::size_t kKeptBlocks = 256;

struct sBlockReserve
{
    std::mutex mutex;
    std::vector<char*> blocks;
};

sBlockReserve& BlockReserve()
{
    static sBlockReserve* reserve = new sBlockReserve; // outlives every arena, whatever its thread
    return *reserve;
}
} // namespace

cXmlArena* cXmlArena::Create()
{
    return new cXmlArena;
}

namespace
{
// A small document takes a few kilobytes: the first blocks are smaller, doubling up to the full
// size, and only full blocks wait in the reserve.
constexpr std::size_t kFirstBlockNodes = 32;

std::size_t BlockNodes(std::size_t index, std::size_t fullNodes)
{
    return index >= 8 ? fullNodes : std::min(kFirstBlockNodes << index, fullNodes);
}
} // namespace

cXmlArena::~cXmlArena()
{
    sBlockReserve& reserve = BlockReserve();
    std::lock_guard<std::mutex> lock(reserve.mutex);
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
    {
        const std::size_t nodes = BlockNodes(i, kNodesPerBlock);
        if (nodes == kNodesPerBlock && reserve.blocks.size() < kKeptBlocks)
        {
            KV2_POISON(m_blocks[i], kNodeSize * nodes);
            reserve.blocks.push_back(m_blocks[i]);
        }
        else
        {
            KV2_UNPOISON(m_blocks[i], kNodeSize * nodes);
            ::operator delete(m_blocks[i], kBlockAlignment);
        }
    }
}

void cXmlArena::AddBlock()
{
    const std::size_t nodes = BlockNodes(m_blocks.size(), kNodesPerBlock);
    char* block = nullptr;
    if (nodes == kNodesPerBlock)
    {
        sBlockReserve& reserve = BlockReserve();
        std::lock_guard<std::mutex> lock(reserve.mutex);
        if (!reserve.blocks.empty())
        {
            block = reserve.blocks.back();
            reserve.blocks.pop_back();
        }
    }
    if (block)
        KV2_UNPOISON(block, kNodeSize * nodes);
    else
        block = static_cast<char*>(::operator new(kNodeSize* nodes, kBlockAlignment));
    m_blocks.push_back(block);
    m_free = block;
    m_end = block + kNodeSize * nodes;
}

void* cXmlArena::AllocateOnHeap(std::size_t size)
{
    char* block = static_cast<char*>(::operator new(kHeaderSize + size));
    *reinterpret_cast<cXmlArena**>(block) = nullptr;
    return block + kHeaderSize;
}

void cXmlArena::Free(void* node)
{
    if (!node)
        return;
    char* block = static_cast<char*>(node) - kHeaderSize;
    cXmlArena* arena = *reinterpret_cast<cXmlArena**>(block);
    if (!arena)
    {
        ::operator delete(block);
        return;
    }
    // The arena's tree has lost a node: it can no longer be dropped whole.
    arena->m_mixed = true;
    KV2_POISON(block, kNodeSize);
    if (--arena->m_holds == 0)
        delete arena;
}

void cXmlArena::Release()
{
    if (--m_holds == 0)
        delete this;
}

void cXmlArena::DropTree()
{
    // The texts go to the reserve for the next document rather than back to the heap. One listed
    // may have become short again since.
    cXmlTextReserve::KeepLong(m_longText.data(), m_longText.size(), cXmlNode::kShortText);
    delete this;
}
