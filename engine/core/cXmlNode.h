#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/TextUtils.h"

#include <cstddef>
#include <string>
#include <utility>

// One XML element or attribute. Attributes are nodes too, held in a list of their
// own; a node owns its children and its attributes. Both lists keep document order
// and allow duplicate names (look-ups find the first). Names and values hold the
// bytes as read (UTF-8); the tree converts nothing.
class cXmlNode : private NoCopy
{
public:
    explicit cXmlNode(std::string name);
    virtual ~cXmlNode();

    // Nodes come from a pool of fixed-size blocks: a document has tens of thousands of them,
    // and the general heap made building and deleting a tree cost more than reading the text.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetValue(std::string value) { m_value = std::move(value); }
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

    // First attribute with exactly this name, or null.
    cXmlNode* FindAttribute(const std::string& name) const;
    // Appends a new attribute with an empty value; an existing one of the same name stays.
    cXmlNode* AddAttribute(const std::string& name);

    // Backslash-separated path: a\b\c walks three levels taking the first match at
    // each; an empty path gives the first child; null when a level is missing.
    cXmlNode* FindChild(const std::string& path) const;
    // Reuses (or creates) the intermediate levels; the last level is always new.
    cXmlNode* AddChild(const std::string& path);

    // Takes ownership of a detached node and appends it to the children or attributes.
    void AppendChild(cXmlNode* node) { AppendToList(m_firstChild, node); }
    void AppendAttribute(cXmlNode* node) { AppendToList(m_firstAttribute, node); }
    // Detaches the node from this node's list and hands ownership back to the caller;
    // false (and nothing changes) when the node is not in that list.
    bool UnlinkChild(cXmlNode* node) { return Unlink(m_firstChild, node); }
    bool UnlinkAttribute(cXmlNode* node) { return Unlink(m_firstAttribute, node); }

    // Moves the node, wherever it is held, to the end of this node's children.
    // Refused (false) for this node itself or one of its ancestors.
    bool Adopt(cXmlNode* node);

    // Exchanges names, values, children and attributes; the moved children and
    // attributes follow their lists. Own parent and sibling links stay.
    void Swap(cXmlNode& other);

private:
    friend class cXmlParser;

    void AppendToList(cXmlNode*& head, cXmlNode* node);
    bool Unlink(cXmlNode*& head, cXmlNode* node);
    // Append in O(1) when the caller knows the tail (the reader keeps it per open element).
    void LinkAfter(cXmlNode*& head, cXmlNode* tail, cXmlNode* node);

    std::string m_name;
    std::string m_value;
    cXmlNode* m_parent = nullptr;
    cXmlNode* m_next = nullptr;
    cXmlNode* m_previous = nullptr;
    cXmlNode* m_firstChild = nullptr;
    cXmlNode* m_firstAttribute = nullptr;
};
