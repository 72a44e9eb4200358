#pragma once

#include "engine/core/Types.h"

class cSceneObject;

// The story windows hang in page-turn layers whose page shrinks as it turns away ("disappear")
// and keeps that size until it turns in again. The scene refreshes world matrices only in its
// world update, so a world matrix set right after such a layer was shown again would be worked
// out against the shrunk page, and the window would come out as much too large.
namespace StoryPlacement
{
// Moves the object to world depth z, keeping its rotation and x, y in its parent. The depth is
// worked out against the parent's world as its ancestors' local matrices give it now, not the
// world matrix the scene computed last.
void SetDepth(cSceneObject* object, f32 z);
} // namespace StoryPlacement
