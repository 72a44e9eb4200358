#pragma once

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
        const sNameKey key = MakeKey(name);
        if (!m_names.empty())
        {
            const std::size_t mask = m_names.size() - 1;
            for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask)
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
    // The length and the first and last (up to) eight bytes: the whole of a name up to 16 bytes;
    // a longer one mixes all its bytes into the head, so that names alike at both ends spread.
    struct sNameKey
    {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint64_t size = 0;
        bool operator==(const sNameKey& other) const
        {
            return ((head ^ other.head) | (tail ^ other.tail) | (size ^ other.size)) == 0;
        }
    };
    struct sName
    {
        sNameKey key;
        std::string* text = nullptr;
    };

    std::string* AddName(std::string_view name, const sNameKey& key);

    static sNameKey MakeKey(std::string_view name)
    {
        sNameKey key;
        const std::size_t n = name.size();
        const char* p = name.data();
        key.size = n;
        if (n >= 8)
        {
            std::memcpy(&key.head, p, 8);
            std::memcpy(&key.tail, p + n - 8, 8);
            for (std::size_t i = 8; i + 8 < n; i += 8)
            {
                std::uint64_t word;
                std::memcpy(&word, p + i, 8);
                key.head = (key.head ^ word) * 0x9E3779B97F4A7C15ull;
            }
        }
        else if (n >= 4)
        {
            std::uint32_t a;
            std::uint32_t b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            key.head = a;
            key.tail = b;
        }
        else
        {
            for (std::size_t i = 0; i < n; ++i)
                key.head |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
        }
        return key;
    }
    static std::size_t Hash(const sNameKey& key)
    {
        std::uint64_t h = (key.head ^ (key.size << 56)) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ key.tail) * 0xBF58476D1CE4E5B9ull;
        return std::size_t(h ^ (h >> 32));
    }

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
