#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cXmlArena.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

// One XML element or attribute. Attributes are nodes too, held in a list of their
// own; a node owns its children and its attributes. Both lists keep document order
// and allow duplicate names (look-ups find the first). Names and values hold the
// bytes as read (UTF-8); the tree converts nothing.
//
// The nodes of a document come from the document's arena (cXmlArena), as do the children and
// attributes later added to them, and their names and values; a node made with new, or on the
// stack, and the nodes added to it come from the heap and hold their own texts. Either kind is
// deleted with delete.
class cXmlNode final : private NoCopy
{
public:
    explicit cXmlNode(std::string name);
    ~cXmlNode();

    static void* operator new(std::size_t size);
    // A node of an arena goes back to its arena, any other to the heap.
    static void operator delete(cXmlNode* node, std::destroying_delete_t);
    // Only for a constructor that throws.
    static void operator delete(void* block);

    const std::string& GetName() const { return *m_name; }
    const std::string& GetValue() const { return *m_value; }
    void SetName(std::string name);
    void SetValue(std::string value)
    {
        WritableValue() = std::move(value);
        NoteLongValue();
    }
    // *out := the value is exactly "1" or "true"; other spellings ("TRUE", "yes") are false.
    void GetBoolValue(bool* out) const { *out = StringToBool(*m_value); }

    cXmlNode* GetParent() const { return m_parent; }
    cXmlNode* GetNext() const { return m_next; }
    // Walks the list the node is in from its start: nodes keep no backward link, so that each
    // fits one cache line.
    cXmlNode* GetPrevious() const;
    cXmlNode* GetFirstChild() const { return m_firstChild; }
    cXmlNode* GetFirstAttribute() const { return m_firstAttribute; }

    // Destroys every child and attribute. Iterative, so that a deeply nested
    // document cannot exhaust the stack.
    void DeleteChildren();

    // First attribute with exactly this name, or null. Inline: readers of scripts ask it for
    // every element.
    cXmlNode* FindAttribute(std::string_view name) const
    {
        for (cXmlNode* node = m_firstAttribute; node; node = node->m_next)
            if (SameText(*node->m_name, name))
                return node;
        return nullptr;
    }
    // The value of the first attribute with this name, or null.
    const std::string* FindAttributeValue(std::string_view name) const
    {
        const cXmlNode* attribute = FindAttribute(name);
        return attribute ? attribute->m_value : nullptr;
    }
    // Appends a new attribute with an empty value; an existing one of the same name stays.
    cXmlNode* AddAttribute(const std::string& name);

    // Backslash-separated path: a\b\c walks three levels taking the first match at
    // each; an empty path gives the first child; null when a level is missing.
    cXmlNode* FindChild(const std::string& path) const;
    // Reuses (or creates) the intermediate levels; the last level is always new.
    cXmlNode* AddChild(const std::string& path);

    // Takes ownership of a detached node and appends it to the children or attributes.
    void AppendChild(cXmlNode* node)
    {
        MarkMixed(node);
        AppendToList(m_firstChild, node);
    }
    void AppendAttribute(cXmlNode* node)
    {
        MarkMixed(node);
        AppendToList(m_firstAttribute, node);
    }
    // Detaches the node from this node's list and hands ownership back to the caller;
    // false (and nothing changes) when the node is not in that list.
    bool UnlinkChild(cXmlNode* node)
    {
        MarkMixed(node);
        return Unlink(m_firstChild, node);
    }
    bool UnlinkAttribute(cXmlNode* node)
    {
        MarkMixed(node);
        return Unlink(m_firstAttribute, node);
    }

    // Moves the node, wherever it is held, to the end of this node's children.
    // Refused (false) for this node itself or one of its ancestors.
    bool Adopt(cXmlNode* node);

    // Exchanges names, values, children and attributes; the moved children and
    // attributes follow their lists. Own parent and sibling links stay.
    void Swap(cXmlNode& other);

private:
    friend class cXmlArena;
    friend class cXmlDocument;
    friend class cXmlParser;

    // Longest text a string holds in its own buffer, without a heap block.
    static inline const std::size_t kShortText = std::string().capacity();

    enum : std::uint8_t
    {
        kInArena = 1,    // carved from m_arena
        kOwnTexts = 2,   // name and value are this node's own, one heap block
        kValueNoted = 4, // the value went to the heap and the arena lists it
    };

    // The value of every node of an arena that has none yet; never written.
    static std::string& NoText()
    {
        static std::string none;
        return none;
    }

    cXmlNode(std::string* name, std::string* value, cXmlArena* arena)
        : m_name(name), m_value(value), m_arena(arena), m_flags(kInArena)
    {
    }
    // A new element (no value yet) or attribute (with room for its value right behind it) from
    // the arena, or from the heap when there is none.
    static cXmlNode* Create(cXmlArena* arena, std::string_view name, bool attribute)
    {
        if (!arena)
            return new cXmlNode(std::string(name));
        if (!attribute)
            return ::new (arena->AllocateNode(sizeof(cXmlNode)))
                cXmlNode(arena->Intern(name), &NoText(), arena);
        char* block = static_cast<char*>(arena->AllocateNode(sizeof(cXmlNode) + sizeof(std::string)));
        std::string* value = ::new (block + sizeof(cXmlNode)) std::string();
        return ::new (block) cXmlNode(arena->Intern(name), value, arena);
    }

    // The value, made this node's own first when it is still the shared empty one.
    std::string& WritableValue()
    {
        if (m_value == &NoText())
            m_value = m_arena->NewText();
        return *m_value;
    }
    void ClearValue()
    {
        if (m_value != &NoText())
            m_value->clear();
    }
    // A value of a node of an arena that went to the heap is listed once, for the arena to free.
    void NoteLongValue()
    {
        if ((m_flags & (kInArena | kValueNoted)) == kInArena && m_value->capacity() > kShortText)
        {
            m_flags |= kValueNoted;
            m_arena->NoteLongText(m_value);
        }
    }
    // Nodes moved between lists or handed out: their arenas can no longer drop their trees whole.
    void MarkMixed(const cXmlNode* other) const;

    void AppendToList(cXmlNode*& head, cXmlNode* node);
    bool Unlink(cXmlNode*& head, cXmlNode* node);
    // Append in O(1) when the caller knows the tail (the reader keeps it per open element).
    void LinkAfter(cXmlNode*& head, cXmlNode* tail, cXmlNode* node)
    {
        node->m_parent = this;
        node->m_next = nullptr;
        if (tail)
            tail->m_next = node;
        else
            head = node;
    }

    // One cache line: what a walk over the tree reads (the name and the links down and along)
    // comes first. Names and values live in the arena (a node of the heap: in its own block).
    std::string* m_name;
    std::string* m_value;
    cXmlNode* m_next = nullptr;
    cXmlNode* m_firstChild = nullptr;
    cXmlNode* m_firstAttribute = nullptr;
    cXmlNode* m_parent = nullptr;
    // Where new children, attributes and texts come from; for a node carved from it, its own memory.
    cXmlArena* m_arena = nullptr;
    std::uint8_t m_flags = 0;
};
