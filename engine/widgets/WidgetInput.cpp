/*
 * Answers the widgets' questions about the left mouse button from the input manager's current
 * mouse record, and tests an object's own local box against the pick ray that same object
 * supplies.
 */
#include "engine/widgets/WidgetInput.h"

#include "engine/input/cInputManager.h"
#include "engine/scene/cSceneObject.h"

namespace
{
const sInputRecord& Mouse()
{
    return cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
}
} // namespace

bool IsLeftPressed()
{
    return Mouse().IsPressed(cInputManager::kMouseLeft);
}

bool IsLeftReleased()
{
    return Mouse().IsReleased(cInputManager::kMouseLeft);
}

bool IsLeftDown()
{
    return Mouse().IsDown(cInputManager::kMouseLeft);
}

bool HitsOwnBounds(cSceneObject* object)
{
    cRay ray;
    object->GetPickRay(&ray);
    return object->GetTransform().GetLocalBounds().IntersectsSegment(ray);
}
