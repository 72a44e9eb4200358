// The pointer as a player moves it: the middle of what an object draws on the 1024 x 768 virtual
// screen (y up), and the window's mouse events at a place of that screen, for tests that press a
// control through the input manager and the scene's input pass rather than by firing its event.
#pragma once

#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"
#include "engine/scene/cSceneObject.h"
#include "platform/Window.h"

namespace player_pointer
{
// The centre of the object's model box carried through its world matrix.
inline cVector3d Centre(cSceneObject* object)
{
    const cBoundingBox& box = object->GetTransform().GetLocalBounds();
    const cVector3d local = (box.min + box.max) * 0.5f;
    cVector3d world;
    TransformPoint(&world, local, object->GetTransform().GetWorldMatrix());
    return world;
}

// A mouse event of the window at (x, y) of the virtual screen (y up; the window's y runs down).
inline platform::Event Mouse(platform::EventType type, f32 x, f32 y)
{
    platform::Event e;
    e.type = type;
    e.button = platform::MouseButtonLeft;
    e.x = int(x);
    e.y = int(768 - y);
    return e;
}
} // namespace player_pointer
