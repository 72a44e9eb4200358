#pragma once

#include "engine/core/NameKey.h"
#include "engine/core/NoCopy.h"
#include "engine/core/TextUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class cXmlNode;

// The memory of one document: its nodes, the value of each attribute and element that has one, and
// one copy of each distinct name, carved one after the other out of large blocks in reading order
// and given back all at once. Building a tree costs no heap call per node, and a walk over it reads
// nodes that lie next to each other, each in one cache line, with the few names shared by all.
//
// The arena owns the texts it carved: dropping a tree that only grew (parsed, then read, extended
// or edited in place) visits none of its nodes, only the texts too long for a string's own buffer,
// which the arena lists. Once a node is moved between trees, handed out or deleted on its own, the
// arena is "mixed" and the tree is taken down node by node; the arena then lives on until its last
// node is gone, so a node taken out of a document stays valid after the document.
class cXmlArena : private NoCopy
{
public:
    // Held once by its creator, who lets go with Release.
    static cXmlArena* Create();

    // Room for a node and what follows it (an attribute's value); the node holds the arena until
    // it is freed. Never null (the heap throws when exhausted, as for any allocation).
    void* AllocateNode(std::size_t size)
    {
        ++m_holds;
        return Allocate(size);
    }
    // A node deleted on its own gives its hold back; its block stays unused until the arena goes.
    void FreeNode(cXmlNode* node);

    // The arena's one copy of the name. Never written through: a renamed node takes another one.
    // Inline: the reader asks it for every element and attribute.
    std::string* Intern(std::string_view name)
    {
        const sNameKey key = MakeNameKey(name);
        if (!m_names.empty())
        {
            const std::size_t mask = m_names.size() - 1;
            for (std::size_t slot = HashNameKey(key) & mask;; slot = (slot + 1) & mask)
            {
                const sName& entry = m_names[slot];
                if (!entry.text)
                    break;
                // Up to 16 bytes the key is the whole name; a longer one is compared in full.
                if (entry.key == key && (name.size() <= 16 || SameText(*entry.text, name)))
                    return entry.text;
            }
        }
        return AddName(name, key);
    }

    // A new empty text owned by the arena.
    std::string* NewText();

    // The creator's hold ends; the arena goes once no node is held elsewhere.
    void Release();

    bool IsMixed() const { return m_mixed; }
    void MarkMixed() { m_mixed = true; }

    // A text of the arena went to the heap: it is freed with the arena.
    void NoteLongText(std::string* text) { m_longText.push_back(text); }
    // Drops the tree of a growing-only arena at once: frees the long texts and the arena.
    // Only for an arena that is not mixed.
    void DropTree();

private:
    cXmlArena() = default;
    ~cXmlArena();

    void* Allocate(std::size_t size)
    {
        size = (size + 7) & ~std::size_t(7);
        if (std::size_t(m_end - m_free) < size)
            AddBlock();
        char* block = m_free;
        m_free += size;
        return block;
    }
    void AddBlock();
    struct sName
    {
        sNameKey key;
        std::string* text = nullptr;
    };

    std::string* AddName(std::string_view name, const sNameKey& key);


    std::vector<char*> m_blocks;
    char* m_free = nullptr;
    char* m_end = nullptr;
    std::vector<std::string*> m_longText;
    // Open addressing, never more than half full; a free slot has no text.
    std::vector<sName> m_names;
    std::size_t m_nameCount = 0;
    // The creator plus every node carved and not destroyed on its own.
    std::size_t m_holds = 1;
    bool m_mixed = false;
};
