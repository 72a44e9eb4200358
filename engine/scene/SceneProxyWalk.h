#pragma once

#include "engine/core/Types.h"
#include "engine/scene/cSceneObject.h"

#include <algorithm>
#include <cstddef>

// The walks the animation and motion proxies fan their operations out with. Each visits
// the object itself first, then its children in order at every level. Children are read
// by index, so a step that changes nothing in the tree may run any operation.
namespace proxy_walk
{

// Every object of the subtree.
template <class F> void ForAll(cSceneObject* object, F&& step)
{
    step(object);
    const std::vector<cSceneObject*>& children = object->GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        ForAll(children[i], step);
}

// True at the first object for which test is true. With visibleOnly, hidden children are
// skipped with their whole subtree; the object the walk starts on is always asked.
template <class F> bool Any(cSceneObject* object, bool visibleOnly, F&& test)
{
    if (test(object))
        return true;
    const std::vector<cSceneObject*>& children = object->GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        cSceneObject* child = children[i];
        if (visibleOnly && !child->GetProperties().IsVisible())
            continue;
        if (Any(child, visibleOnly, test))
            return true;
    }
    return false;
}

// The largest value over the whole subtree, starting from the object's own.
template <class F> f32 Max(cSceneObject* object, F&& value)
{
    f32 result = value(object);
    const std::vector<cSceneObject*>& children = object->GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        result = std::max(result, Max(children[i], value));
    return result;
}

} // namespace proxy_walk
