#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

class cSceneObject;

// A search-list line sliding up into a gap.
struct sItemListMove
{
    cVector3d delta;
    cVector3d target;
    cSceneObject* line = nullptr;
    f32 timeLeft = 0.0f;
    f32 duration = 0.0f;
};
