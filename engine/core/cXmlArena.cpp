#include "engine/core/cXmlArena.h"

#include "engine/core/cXmlNode.h"
#include "engine/core/cXmlTextReserve.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/Sanitizers.h"

namespace
{
// A cache line.
constexpr std::align_val_t kBlockAlignment{64};

// A full block: about a thousand nodes.
constexpr std::size_t kFullBlock = 64 * 1024;
// A small document takes a few kilobytes: the first blocks are smaller, doubling up to the full
// size, and only full blocks wait in the reserve.
constexpr std::size_t kFirstBlock = 2 * 1024;

std::size_t BlockBytes(std::size_t index)
{
    return index >= 5 ? kFullBlock : std::min(kFirstBlock << index, kFullBlock);
}

// Blocks of dropped arenas wait here for the next document, up to a bound: handing them to the
// heap made it give the pages back to the system and fault them in again for the next document, and
// a document larger than the reserve paid the heap for every block beyond it, its cost per byte rising
// with its size. The bound, 64 MB, holds the blocks of a document of some 15 MB; only what documents
// actually used is kept.
constexpr std::size_t kKeptBlocks = 1024;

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

cXmlArena::~cXmlArena()
{
    // The texts first: they lie in the blocks.
    cXmlTextReserve::KeepLong(m_longText.data(), m_longText.size(), cXmlNode::kShortText);
    sBlockReserve& reserve = BlockReserve();
    std::lock_guard<std::mutex> lock(reserve.mutex);
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
    {
        const std::size_t bytes = BlockBytes(i);
        if (bytes == kFullBlock && reserve.blocks.size() < kKeptBlocks)
        {
            KV2_POISON(m_blocks[i], bytes);
            reserve.blocks.push_back(m_blocks[i]);
        }
        else
        {
            KV2_UNPOISON(m_blocks[i], bytes);
            ::operator delete(m_blocks[i], kBlockAlignment);
        }
    }
}

void cXmlArena::AddBlock()
{
    const std::size_t bytes = BlockBytes(m_blocks.size());
    char* block = nullptr;
    if (bytes == kFullBlock)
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
        KV2_UNPOISON(block, bytes);
    else
        block = static_cast<char*>(::operator new(bytes, kBlockAlignment));
    m_blocks.push_back(block);
    m_free = block;
    m_end = block + bytes;
}

std::string* cXmlArena::AddName(std::string_view name, const sNameKey& key)
{
    if (2 * (m_nameCount + 1) > m_names.size())
    {
        std::vector<sName> old(m_names.empty() ? 32 : 2 * m_names.size());
        old.swap(m_names);
        const std::size_t mask = m_names.size() - 1;
        for (const sName& entry : old)
        {
            if (!entry.text)
                continue;
            std::size_t slot = HashNameKey(entry.key) & mask;
            while (m_names[slot].text)
                slot = (slot + 1) & mask;
            m_names[slot] = entry;
        }
    }
    std::string* text = ::new (Allocate(sizeof(std::string))) std::string(name);
    if (text->capacity() > cXmlNode::kShortText)
        NoteLongText(text);
    const std::size_t mask = m_names.size() - 1;
    std::size_t slot = HashNameKey(key) & mask;
    while (m_names[slot].text)
        slot = (slot + 1) & mask;
    m_names[slot] = {key, text};
    ++m_nameCount;
    return text;
}

std::string* cXmlArena::NewText()
{
    return ::new (Allocate(sizeof(std::string))) std::string();
}

void cXmlArena::FreeNode(cXmlNode* node)
{
    // The arena's tree has lost a node: it can no longer be dropped whole.
    m_mixed = true;
    // It stays unreadable until its block goes, so the sanitizer still reports a use after delete.
    KV2_POISON(node, sizeof(cXmlNode));
    if (--m_holds == 0)
        delete this;
}

void cXmlArena::Release()
{
    if (--m_holds == 0)
        delete this;
}

void cXmlArena::DropTree()
{
    delete this;
}
