#pragma once

#include "engine/core/Types.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cVector3d.h"
#include "engine/widgets/WidgetInput.h"

#include <string>
#include <vector>

class cCamera;
class cSceneObject;

// Mechanics several puzzles share, built once here so that every puzzle plays them alike.

// The right mouse button went down in this frame (down now, up in the previous one); the left one's
// edges are the widgets' (IsLeftPressed).
bool IsRightPressed();
// A key, by its DirectInput code, went down in this frame.
bool IsKeyPressed(int code);

// Whether the scene's pick ray, taken into the object's own space, hits the object's visual.
bool IsVisualHit(cSceneObject* object);
// The first object of the list whose visual the pick ray hits in its own space; null when none.
// Null entries are skipped.
cSceneObject* FindFirstHit(const std::vector<cSceneObject*>& objects);
// Its index in the list, -1 when none is hit.
int FindFirstHitIndex(const std::vector<cSceneObject*>& objects);

// The world box of the object and everything below it (each brought up to date when stale), with
// z 0 to 1: a flat screen area that the pick ray of an orthographic camera crosses exactly where
// the box is. Empty when nothing below it has bounds.
cBoundingBox GetScreenArea(cSceneObject* object);
// Nothing of the camera's subtree is drawn outside the object's screen area.
void ClipCameraToObject(cCamera& camera, cSceneObject* object);

// Starts a clip (motion and model animation of that name) and stops it at once: it stays the
// current clip, so that its time or phase can then be driven from a value.
void PrimeClip(cSceneObject* object, const std::string& name);
// Drives a primed clip: the motion to seconds, the model animation to seconds / length (1 when the
// length is 0 or less, so an empty clip shows its end rather than a value that is not a number).
void DriveClip(cSceneObject* object, const std::string& name, f32 seconds, f32 length);
// The longer of the clip's motion and model animation, in seconds.
f32 GetClipLength(cSceneObject* object, const std::string& name);

// Click-to-advance positions, clips "hit1" to "hitN": the number after "hit" in a clip name, or
// fallback when the name is not of that form.
i32 ParseHitPosition(const std::string& clip, i32 fallback);
// The position after current among 1 to count: current + 1, and 1 past count.
i32 NextHitPosition(i32 current, i32 count);
std::string HitClipName(i32 position);

// The cursor's world position: the origin of the scene's pick ray.
cVector3d GetCursorWorldPosition();
// A carried piece in world space: its world matrix keeps rotation and depth, its x and y become the
// cursor's.
void CarryAtCursor(cSceneObject* object);
