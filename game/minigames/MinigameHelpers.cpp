/*
 * Gives puzzles their shared steps: input edges, picking with the scene's pick ray, screen areas,
 * clips driven by a value and pieces carried at the cursor. The functions keep no state between
 * calls. A clip goes through PrimeClip before DriveClip sets its time. Click-to-advance positions
 * travel as clip names, from ParseHitPosition through NextHitPosition to HitClipName.
 */
#include "game/minigames/MinigameHelpers.h"

#include "engine/graphics/cCamera.h"
#include "engine/input/cInputManager.h"
#include "engine/math/cRay.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneObject.h"

#include <charconv>

namespace
{
bool IsMousePressed(int button)
{
    cInputManager* input = cInputManager::PeekInstance();
    return input && input->GetRecord(cInputManager::kMouse).IsPressed(button);
}
} // namespace

bool IsRightPressed()
{
    return IsMousePressed(cInputManager::kMouseRight);
}

bool IsKeyPressed(int code)
{
    cInputManager* input = cInputManager::PeekInstance();
    return input && input->GetRecord(cInputManager::kKeyboard).IsPressed(code);
}

bool IsVisualHit(cSceneObject* object)
{
    if (!object)
        return false;
    cRay ray;
    object->GetPickRay(&ray);
    return object->HitTestVisual(ray);
}

cSceneObject* FindFirstHit(const std::vector<cSceneObject*>& objects)
{
    const int index = FindFirstHitIndex(objects);
    return index < 0 ? nullptr : objects[size_t(index)];
}

int FindFirstHitIndex(const std::vector<cSceneObject*>& objects)
{
    // List order decides between overlapping objects: the first entry hit wins, whatever its
    // depth.
    for (size_t i = 0; i < objects.size(); ++i)
        if (IsVisualHit(objects[i]))
            return int(i);
    return -1;
}

namespace
{
void AddWorldBounds(cSceneObject* object, cBoundingBox& box)
{
    cTransform& transform = object->GetTransform();
    if (transform.IsWorldBoundsStale())
        transform.UpdateWorldBounds();
    const cBoundingBox& bounds = transform.GetWorldBounds();
    // A group without a shape of its own adds no corners, but its children are still walked.
    if (!bounds.IsEmpty())
    {
        box.AddPoint(bounds.min);
        box.AddPoint(bounds.max);
    }
    for (cSceneObject* child : object->GetChildren())
        AddWorldBounds(child, box);
}
} // namespace

cBoundingBox GetScreenArea(cSceneObject* object)
{
    // A frame is a group: its box holds what its pieces show.
    cBoundingBox area;
    AddWorldBounds(object, area);
    // Tested before z is set, so an empty box goes back unchanged.
    if (area.IsEmpty())
        return area;
    area.min.z = 0.0f;
    area.max.z = 1.0f;
    return area;
}

void ClipCameraToObject(cCamera& camera, cSceneObject* object)
{
    camera.SetClipRect(true, GetScreenArea(object));
}

void PrimeClip(cSceneObject* object, const std::string& name)
{
    object->GetMotionProxy().PlayMotion(name);
    object->GetAnimationProxy().PlayAnimation(name);
    object->GetAnimationProxy().StopAnimations();
    object->GetMotionProxy().StopMotions();
}

void DriveClip(cSceneObject* object, const std::string& name, f32 seconds, f32 length)
{
    // With seconds 1 and length 4 the phase is 0.25, while the motion is set to 1 second.
    const f32 phase = length > 0.0f ? seconds / length : 1.0f;
    object->GetAnimationProxy().SetAnimationPhaseOf(name, phase);
    object->GetMotionProxy().SetMotionTime(name, seconds);
}

f32 GetClipLength(cSceneObject* object, const std::string& name)
{
    const f32 motion = object->GetMotionProxy().GetMotionLength(name);
    const f32 animation = object->GetAnimationProxy().GetAnimationLength(name);
    return motion > animation ? motion : animation;
}

i32 ParseHitPosition(const std::string& clip, i32 fallback)
{
    // "hit12" passes and gives 12; "hit" alone and "open" give the fallback.
    if (clip.size() <= 3 || clip.compare(0, 3, "hit") != 0)
        return fallback;
    i32 value = 0;
    const char* first = clip.data() + 3;
    const char* last = clip.data() + clip.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must reach the end of the name: "hit3a" stops at the "a" and gives the fallback,
    // as does a number too large for i32.
    if (error != std::errc() || end != last)
        return fallback;
    return value;
}

i32 NextHitPosition(i32 current, i32 count)
{
    const i32 next = current + 1;
    // With count 6, 5 gives 6 and 6 wraps to 1. A current of 0 or less also gives 1, so a fallback
    // of 0 leads to the first position.
    return next > count || next < 1 ? 1 : next;
}

std::string HitClipName(i32 position)
{
    return "hit" + std::to_string(position);
}

cVector3d GetCursorWorldPosition()
{
    return cSceneManager::GetInstance()->GetPickRay().origin;
}

void CarryAtCursor(cSceneObject* object)
{
    const cVector3d cursor = GetCursorWorldPosition();
    // A changed copy, written back whole; row 3 holds the translation, and its z is left alone.
    cMatrix world = object->GetTransform().GetWorldMatrix();
    world.m[3][0] = cursor.x;
    world.m[3][1] = cursor.y;
    object->GetTransform().SetWorldMatrix(world);
}
