/*
 * Keeps the links of an XML tree: each node heads one singly linked list of children and one of
 * attributes, and names its parent. A node either owns its two texts or uses those of an arena,
 * and its flags decide how it is renamed and deleted. Adopt and Swap mark the arenas on both sides
 * as mixed before they move anything, so that a document later deletes node by node instead of
 * dropping an arena whose nodes are in use elsewhere.
 */
#include "engine/core/cXmlNode.h"

#include "engine/core/cLog.h"

#include <string_view>
#include <vector>

static_assert(sizeof(cXmlNode) <= 64, "a node fits one cache line");

namespace
{
// Splits at the first backslash; rest is empty when there is none.
void SplitPath(std::string_view path, std::string_view& head, std::string_view& rest)
{
    // The path comes by value, so a caller may pass one view as both path and rest: "a\b\c" gives
    // head "a" and rest "b\c".
    const size_t slash = path.find('\\');
    if (slash == std::string_view::npos)
    {
        head = path;
        rest = {};
    }
    else
    {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
}

cXmlNode* FindNamed(cXmlNode* first, std::string_view name)
{
    for (cXmlNode* node = first; node; node = node->GetNext())
        if (SameText(node->GetName(), name))
            return node;
    return nullptr;
}
} // namespace

void* cXmlNode::operator new(std::size_t size)
{
    return ::operator new(size);
}

void cXmlNode::operator delete(void* block)
{
    ::operator delete(block);
}

void cXmlNode::operator delete(cXmlNode* node, std::destroying_delete_t)
{
    // Read before the destructor runs, because the pointer lies in the node itself. The flag
    // decides, not the pointer: a document's embedded root points to an arena it does not lie in.
    cXmlArena* arena = (node->m_flags & kInArena) ? node->m_arena : nullptr;
    node->~cXmlNode();
    if (arena)
        arena->FreeNode(node);
    else
        ::operator delete(node);
}

cXmlNode::cXmlNode(std::string name) : m_flags(kOwnTexts)
{
    // Name and value share one array, so the destructor's delete[] on m_name frees both; m_name
    // must stay on the first element while the node owns its texts.
    std::string* texts = new std::string[2];
    texts[0] = std::move(name);
    m_name = texts;
    m_value = texts + 1;
}

cXmlNode::~cXmlNode()
{
    DeleteChildren();
    if (m_flags & kOwnTexts)
        delete[] m_name;
}

void cXmlNode::SetName(std::string name)
{
    if (m_flags & kOwnTexts)
        *m_name = std::move(name);
    else
        m_name = m_arena->Intern(name);
}

cXmlNode* cXmlNode::GetPrevious() const
{
    if (!m_parent)
        return nullptr;
    // A node does not record which list holds it, so both are scanned from the front. The first
    // node of either list has no previous one.
    for (cXmlNode* node : {m_parent->m_firstChild, m_parent->m_firstAttribute})
    {
        cXmlNode* previous = nullptr;
        for (; node; previous = node, node = node->m_next)
            if (node == this)
                return previous;
    }
    return nullptr;
}

void cXmlNode::DeleteChildren()
{
    if (!m_firstChild && !m_firstAttribute)
        return;
    // Each node's lists are detached before it is deleted, so its own destructor
    // finds nothing left and the depth of the tree never reaches the call stack.
    std::vector<cXmlNode*> pending;
    auto take = [&pending](cXmlNode*& head)
    {
        // The whole list is collected before any of its nodes is deleted, since the walk reads
        // m_next from each.
        for (cXmlNode* node = head; node; node = node->m_next)
            pending.push_back(node);
        head = nullptr;
    };
    take(m_firstChild);
    take(m_firstAttribute);
    while (!pending.empty())
    {
        cXmlNode* node = pending.back();
        pending.pop_back();
        take(node->m_firstChild);
        take(node->m_firstAttribute);
        delete node;
    }
}

cXmlNode* cXmlNode::AddAttribute(const std::string& name)
{
    cXmlNode* attribute = Create(m_arena, name, true);
    AppendToList(m_firstAttribute, attribute);
    return attribute;
}

cXmlNode* cXmlNode::FindChild(const std::string& path) const
{
    if (path.empty())
        return m_firstChild;
    const cXmlNode* level = this;
    std::string_view rest = path;
    for (;;)
    {
        std::string_view head;
        SplitPath(rest, head, rest);
        // Only the first child of a given name is followed: for "a\b" with two children a, a b
        // under the second is not found.
        cXmlNode* child = FindNamed(level->m_firstChild, head);
        if (!child || rest.empty())
            return child;
        level = child;
    }
}

cXmlNode* cXmlNode::AddChild(const std::string& path)
{
    cXmlNode* level = this;
    std::string_view rest = path;
    for (;;)
    {
        std::string_view head;
        SplitPath(rest, head, rest);
        // The last name makes a new node even when one exists, while earlier names reuse the first
        // match: adding "a\b" twice gives one a with two children b.
        cXmlNode* child = rest.empty() ? nullptr : FindNamed(level->m_firstChild, head);
        if (!child)
        {
            child = Create(m_arena, head, false);
            level->AppendToList(level->m_firstChild, child);
        }
        if (rest.empty())
            return child;
        level = child;
    }
}

void cXmlNode::MarkMixed(const cXmlNode* other) const
{
    if (m_arena)
        m_arena->MarkMixed();
    if (other && other->m_arena)
        other->m_arena->MarkMixed();
}

void cXmlNode::AppendToList(cXmlNode*& head, cXmlNode* node)
{
    cXmlNode* tail = head;
    while (tail && tail->m_next)
        tail = tail->m_next;
    LinkAfter(head, tail, node);
}

bool cXmlNode::Unlink(cXmlNode*& head, cXmlNode* node)
{
    cXmlNode* previous = nullptr;
    cXmlNode* found = head;
    while (found && found != node)
    {
        previous = found;
        found = found->m_next;
    }
    // A node that is not in this list keeps its links: clearing its parent anyway
    // would leave it owned by a list that no longer knows its owner.
    if (!found)
        return false;
    if (previous)
        previous->m_next = node->m_next;
    else
        head = node->m_next;
    // Both links are cleared so that the node can join another list without bringing its old
    // siblings along.
    node->m_parent = nullptr;
    node->m_next = nullptr;
    return true;
}

bool cXmlNode::Adopt(cXmlNode* node)
{
    if (!node)
        return false;
    // Marked even if the adoption is refused below; that only costs a slower teardown.
    MarkMixed(node);
    // Adopting an ancestor would close the tree into a loop. With a above b, b adopting a climbs
    // from b to a and stops there.
    for (const cXmlNode* up = this; up; up = up->m_parent)
    {
        if (up == node)
        {
            LOG_ERROR("XML node \"%s\" cannot adopt itself or one of its ancestors", node->m_name->c_str());
            return false;
        }
    }
    if (cXmlNode* owner = node->m_parent)
    {
        // Held as an attribute rather than a child: take it out of that list, or it
        // would end up owned twice.
        if (!owner->Unlink(owner->m_firstChild, node))
            owner->Unlink(owner->m_firstAttribute, node);
    }
    // A node that is already a child here moves to the end: A, B, C becomes B, C, A after adopting
    // A.
    AppendToList(m_firstChild, node);
    return true;
}

void cXmlNode::Swap(cXmlNode& other)
{
    if (&other == this)
        return;
    MarkMixed(&other);
    // Through the setters: a name of an arena is shared by every node of that name.
    std::string name = *m_name;
    std::string value = *m_value;
    SetName(*other.m_name);
    SetValue(*other.m_value);
    other.SetName(std::move(name));
    other.SetValue(std::move(value));
    // Only the contents change sides; both nodes keep their own parent and their place among their
    // siblings.
    std::swap(m_firstChild, other.m_firstChild);
    std::swap(m_firstAttribute, other.m_firstAttribute);
    for (cXmlNode* list : {m_firstChild, m_firstAttribute})
        for (cXmlNode* node = list; node; node = node->m_next)
            node->m_parent = this;
    for (cXmlNode* list : {other.m_firstChild, other.m_firstAttribute})
        for (cXmlNode* node = list; node; node = node->m_next)
            node->m_parent = &other;
}
