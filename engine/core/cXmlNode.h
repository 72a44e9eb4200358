#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cXmlArena.h"

#include <cstddef>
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
// attributes later added to them; a node made with new, or on the stack, and the nodes added
// to it come from the heap. Either kind is deleted with delete.
class cXmlNode final : private NoCopy
{
public:
    explicit cXmlNode(std::string name);
    ~cXmlNode();

    // Every node block starts with the arena it came from (none for the heap), so that delete
    // gives a node of an arena back to the arena.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }
    void SetName(std::string name)
    {
        m_name = std::move(name);
        NoteLongText();
    }
    void SetValue(std::string value)
    {
        m_value = std::move(value);
        NoteLongText();
    }
    // *out := the value is exactly "1" or "true"; other spellings ("TRUE", "yes") are false.
    void GetBoolValue(bool* out) const { *out = StringToBool(m_value); }

    cXmlNode* GetParent() const { return m_parent; }
    cXmlNode* GetNext() const { return m_next; }
    cXmlNode* GetPrevious() const { return m_previous; }
    cXmlNode* GetFirstChild() const { return m_firstChild; }
    cXmlNode* GetFirstAttribute() const { return m_firstAttribute; }

    // Destroys every child and attribute. Iterative, so that a deeply nested
    // document cannot exhaust the stack.
    void DeleteChildren();

    // First attribute with exactly this name, or null. Inline: readers of scripts ask it for
    // every element.
    cXmlNode* FindAttribute(const std::string& name) const
    {
        for (cXmlNode* node = m_firstAttribute; node; node = node->m_next)
            if (SameText(node->m_name, name))
                return node;
        return nullptr;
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

    cXmlNode(std::string_view name, cXmlArena* arena);
    // A new node from the arena, or from the heap when there is none.
    static cXmlNode* Create(cXmlArena* arena, std::string_view name)
    {
        if (!arena)
            return new cXmlNode(std::string(name));
        return ::new (arena->Allocate()) cXmlNode(name, arena);
    }

    // A name or value of a node of an arena that went to the heap is listed once, for the arena to
    // free: the string alone, so that dropping the tree reads one cache line of the node, not two.
    void NoteLongText()
    {
        if (!m_inArena)
            return;
        if (!m_longNameNoted && m_name.capacity() > kShortText)
        {
            m_longNameNoted = true;
            m_arena->NoteLongText(&m_name);
        }
        if (!m_longValueNoted && m_value.capacity() > kShortText)
        {
            m_longValueNoted = true;
            m_arena->NoteLongText(&m_value);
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
        node->m_previous = tail;
        if (tail)
            tail->m_next = node;
        else
            head = node;
    }

    // What a walk over the tree reads (the name and the three links down and along) comes first:
    // after the arena's header it fills the node's first cache line.
    std::string m_name;
    cXmlNode* m_next = nullptr;
    cXmlNode* m_firstChild = nullptr;
    cXmlNode* m_firstAttribute = nullptr;
    std::string m_value;
    cXmlNode* m_parent = nullptr;
    cXmlNode* m_previous = nullptr;
    // Where new children and attributes come from; for a node carved from it, its own memory.
    cXmlArena* m_arena = nullptr;
    bool m_inArena = false;
    bool m_longNameNoted = false;
    bool m_longValueNoted = false;
};
