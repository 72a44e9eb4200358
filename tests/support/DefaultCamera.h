#pragma once

#include "engine/graphics/cCamera.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"

// The game's start-up camera: orthographic over the 1024 x 768 virtual screen, y up, the eye at
// z -1800 looking at the origin.
inline void SetDefaultCamera(cCamera& camera)
{
    camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
    cMatrix eye(cVector3d(0, 0, -1800));
    eye.LookAt(cVector3d(0, 0, 0));
    camera.SetTransform(eye);
}
