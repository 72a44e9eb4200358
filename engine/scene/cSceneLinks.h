#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

class cSceneObject;

// A scene object's place in the tree: its parent and its owned, ordered children.
// Every change of the children vector through the links clears the walk-valid flag,
// so that an update or input walk over them stops instead of running on over a
// vector that a handler changed under it.
class cSceneLinks : public NoCopy
{
public:
    explicit cSceneLinks(cSceneObject* owner) : m_owner(owner) {}
    // Deletes the children still here, the last one first.
    ~cSceneLinks();

    cSceneObject* GetOwner() const { return m_owner; }
    cSceneObject* GetParent() const { return m_parent; }
    const std::vector<cSceneObject*>& GetChildren() const { return m_children; }

    // Kept in the owner's collection node, where the update walk reads it.
    bool IsWalkValid() const;
    void SetWalkValid(bool valid);

    // The first direct child of exactly that name, or null.
    cSceneObject* FindChild(const std::string& name) const;
    // Segments separated by "/"; each step takes the first child of that name and
    // never tries a later same-named one.
    cSceneObject* FindByPath(const std::string& path) const;
    cSceneObject* FindChildByProperty(const std::string& property, const std::string& value) const;
    void CollectByProperty(std::vector<cSceneObject*>& out, const std::string& property,
                           const std::string& value) const;
    // prefix + first, prefix + (first + 1), ... up to the first missing number.
    void CollectNumbered(std::vector<cSceneObject*>& out, const std::string& prefix, i32 first) const;

    // Moves the owner under newParent (null detaches it), appended last. With
    // keepWorld the owner stays where it is in world space; without, it keeps its
    // local matrix.
    void SetParent(cSceneObject* newParent, bool keepWorld);
    // Appends the child unless it is already here.
    void AddChild(cSceneObject* child);
    // Moves a present child to the front (toFirst) or the back.
    void MoveChild(cSceneObject* child, bool toFirst);

    // Deletes every child, the last one first; each leaves the vector as it goes.
    void DeleteChildren();

    // For the owner's update walk: takes the child at index out of the vector
    // without touching the walk-valid flag; the caller deletes it.
    cSceneObject* TakeChildAt(std::size_t index);

private:
    // False when the child was not here.
    bool RemoveChild(cSceneObject* child);
    // The children's collection nodes are chained in the order of the vector: the child at index
    // leaves the chain before it leaves the vector, and joins it once it is in place.
    void UnchainAt(std::size_t index);
    void ChainAt(std::size_t index);

    cSceneObject* m_owner;
    cSceneObject* m_parent = nullptr;
    std::vector<cSceneObject*> m_children;
};
