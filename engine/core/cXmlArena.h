#pragma once

#include "engine/core/NoCopy.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class cXmlNode;

// The memory of one document's nodes: they are carved out of large blocks in turn and given back
// all at once, so building a tree costs no heap call per node and dropping it none per node.
//
// A tree that only grows (parsed, then read, extended or edited in place) is dropped without
// visiting its nodes: the arena knows which of them hold text too long for the string's own
// buffer. Once a node is moved between trees, handed out or deleted on its own, the arena is
// "mixed" and the tree is taken down node by node; the arena then lives on until its last node
// is gone, so a node taken out of a document stays valid after the document.
class cXmlArena : private NoCopy
{
public:
    // Held once by its creator, who lets go with Release.
    static cXmlArena* Create();

    // Each node's block starts with the arena it belongs to, null for a node of the heap.
    static constexpr std::size_t kHeaderSize = sizeof(void*);

    // Room for one node, after its header; never null (the heap throws when exhausted, as for
    // any allocation).
    void* Allocate()
    {
        if (m_free == m_end)
            AddBlock();
        char* block = m_free;
        m_free += kNodeSize;
        ++m_holds;
        *reinterpret_cast<cXmlArena**>(block) = this;
        return block + kHeaderSize;
    }

    // A block for a node of the heap, with its header.
    static void* AllocateOnHeap(std::size_t size);
    // Gives a destroyed node's block back to its arena, or to the heap.
    static void Free(void* node);
    // The creator's hold ends; the arena goes once no node is held elsewhere.
    void Release();

    bool IsMixed() const { return m_mixed; }
    void MarkMixed() { m_mixed = true; }

    // A node's name or value is on the heap and must be freed when the tree is dropped whole.
    void NoteLongText(std::string* text) { m_longText.push_back(text); }
    // Drops the tree of a growing-only arena at once: frees the long texts and the arena.
    // Only for an arena that is not mixed.
    void DropTree();

private:
    cXmlArena() = default;
    ~cXmlArena();

    void AddBlock();

    static const std::size_t kNodeSize;
    static const std::size_t kNodesPerBlock;

    std::vector<char*> m_blocks;
    char* m_free = nullptr;
    char* m_end = nullptr;
    std::vector<std::string*> m_longText;
    // The creator plus every node carved and not destroyed on its own.
    std::size_t m_holds = 1;
    bool m_mixed = false;
};
