#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/particles/cParticleResource.h"
#include "engine/resources/cResourceHandle.h"

// One entry of "effects_desc": the particle file of a panel effect, where it is placed and how
// long it runs.
struct sPanelEffectDesc
{
    cResourceHandle<cParticleResource> particles;
    cMatrix matrix;
    f32 length = 1.0f;
};
