/*
 * Keeps a scene object's children in two forms that must agree: the owning vector, and a chain of
 * collection nodes that starts at the owner's firstChild and follows nextSibling in the same
 * order. Re-parenting starts at the moving object's own links, whose SetParent calls RemoveChild
 * on the old parent's links and AddChild on the new one's.
 */
#include "engine/scene/cSceneLinks.h"

#include "engine/core/cLog.h"
#include "engine/scene/cSceneObject.h"

#include <algorithm>
#include <limits>

cSceneLinks::~cSceneLinks()
{
    DeleteChildren();
}

void cSceneLinks::DeleteChildren()
{
    // The last child is read afresh on each pass, because a deletion may take other children out
    // as well.
    while (!m_children.empty())
    {
        cSceneObject* child = m_children.back();
        // The child's destructor takes itself out of the vector; pop it here only if
        // it did not, so that the loop always ends.
        delete child;
        if (!m_children.empty() && m_children.back() == child)
        {
            // Gone without leaving: the chain ends before it (its node is not read).
            m_children.pop_back();
            if (m_children.empty())
                m_owner->m_collect->firstChild = nullptr;
            else
                m_children.back()->m_collect->nextSibling = nullptr;
        }
    }
}

bool cSceneLinks::IsWalkValid() const
{
    return m_owner->m_collect->walkValid;
}

void cSceneLinks::SetWalkValid(bool valid)
{
    m_owner->m_collect->walkValid = valid;
}

cSceneObject* cSceneLinks::FindChild(const std::string& name) const
{
    for (cSceneObject* child : m_children)
        if (child->GetName() == name)
            return child;
    return nullptr;
}

cSceneObject* cSceneLinks::FindByPath(const std::string& path) const
{
    // "a/b/c" finds "a" here and hands "b/c" to that child's links; "a/" gives "a" itself.
    std::string::size_type slash = path.find('/');
    if (slash == std::string::npos)
        return FindChild(path);
    cSceneObject* child = FindChild(path.substr(0, slash));
    if (!child)
        return nullptr;
    std::string rest = path.substr(slash + 1);
    if (rest.empty())
        return child;
    return child->GetLinks().FindByPath(rest);
}

cSceneObject* cSceneLinks::FindChildByProperty(const std::string& property, const std::string& value) const
{
    for (cSceneObject* child : m_children)
        if (child->GetProperties().GetProperty(property) == value)
            return child;
    return nullptr;
}

void cSceneLinks::CollectByProperty(std::vector<cSceneObject*>& out, const std::string& property,
                                    const std::string& value) const
{
    for (cSceneObject* child : m_children)
        if (child->GetProperties().GetProperty(property) == value)
            out.push_back(child);
}

void cSceneLinks::CollectNumbered(std::vector<cSceneObject*>& out, const std::string& prefix, i32 first) const
{
    // The 64-bit counter can step past the largest i32, so the loop ends instead of overflowing.
    // With prefix "slot" and first 1, children slot1, slot2 and slot4 yield the first two.
    for (i64 n = first; n <= std::numeric_limits<i32>::max(); ++n)
    {
        cSceneObject* child = FindChild(prefix + std::to_string(n));
        if (!child)
            return;
        out.push_back(child);
    }
}

void cSceneLinks::SetParent(cSceneObject* newParent, bool keepWorld)
{
    if (newParent == m_parent)
        return;
    // Hanging an object below itself would make a cycle that no walk or destructor leaves.
    for (cSceneObject* p = newParent; p; p = p->GetParent())
    {
        // The climb starts at newParent itself, so an object cannot become its own parent either.
        if (p == m_owner)
        {
            LOG_ERROR("Scene object \"%s\" cannot become a child of \"%s\", which lies below it",
                      m_owner->GetName().c_str(), newParent->GetName().c_str());
            return;
        }
    }

    cTransform& transform = m_owner->GetTransform();
    cMatrix world;
    // Read before the old parent is let go, since the world matrix depends on it.
    if (keepWorld)
        world = transform.GetWorldMatrix();
    if (m_parent && m_parent->GetLinks().RemoveChild(m_owner))
        transform.SetParent(nullptr);
    m_parent = newParent;
    // AddChild updates the vector, the chain and the transform but not m_parent, so attach objects
    // through SetParent.
    if (m_parent)
        m_parent->GetLinks().AddChild(m_owner);
    // Must follow AddChild: the local matrix that keeps this world placement depends on the new
    // parent.
    if (keepWorld)
        transform.SetWorldMatrix(world);
    transform.SetMatrixDirty();
}

void cSceneLinks::AddChild(cSceneObject* child)
{
    SetWalkValid(false);
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
    {
        m_children.push_back(child);
        ChainAt(m_children.size() - 1);
    }
    child->GetTransform().SetParent(&m_owner->GetTransform());
    // The owner's update walk has a new child to look at.
    m_owner->WakeUpdate();
}

void cSceneLinks::MoveChild(cSceneObject* child, bool toFirst)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    // Moving B to the front of A, B, C first leaves the chain A, C, then makes it B, A, C.
    UnchainAt(static_cast<std::size_t>(it - m_children.begin()));
    m_children.erase(it);
    if (toFirst)
        m_children.insert(m_children.begin(), child);
    else
        m_children.push_back(child);
    ChainAt(toFirst ? 0 : m_children.size() - 1);
    SetWalkValid(false);
}

cSceneObject* cSceneLinks::TakeChildAt(std::size_t index)
{
    if (index >= m_children.size())
        return nullptr;
    cSceneObject* child = m_children[index];
    // The child still names this owner as its parent; a later RemoveChild for it finds nothing and
    // leaves the walk-valid flag alone.
    UnchainAt(index);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    return child;
}

bool cSceneLinks::RemoveChild(cSceneObject* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    UnchainAt(static_cast<std::size_t>(it - m_children.begin()));
    m_children.erase(it);
    SetWalkValid(false);
    return true;
}

void cSceneLinks::UnchainAt(std::size_t index)
{
    sSceneCollectNode* node = m_children[index]->m_collect;
    // A reference to whichever pointer leads to this node, so one assignment serves the first
    // child and later ones alike. The index must still be that of the vector before the erase.
    sSceneCollectNode*& link =
        index == 0 ? m_owner->m_collect->firstChild : m_children[index - 1]->m_collect->nextSibling;
    link = node->nextSibling;
    node->nextSibling = nullptr;
}

void cSceneLinks::ChainAt(std::size_t index)
{
    sSceneCollectNode* node = m_children[index]->m_collect;
    // Appending C after A and B gives index 2 no successor, so C ends the chain and B's
    // nextSibling becomes C.
    node->nextSibling = index + 1 < m_children.size() ? m_children[index + 1]->m_collect : nullptr;
    sSceneCollectNode*& link =
        index == 0 ? m_owner->m_collect->firstChild : m_children[index - 1]->m_collect->nextSibling;
    link = node;
}
