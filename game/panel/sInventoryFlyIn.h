#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/sColor.h"

#include <memory>

class cModelInstance;
class cParticleSystem;

// One item flying into an inventory slot: a copy of the slot's model that fades in at the start,
// then travels to the slot while the trail follows it.
struct sInventoryFlyIn
{
    std::unique_ptr<cModelInstance> modelCopy;
    cMatrix start;
    cMatrix current;
    sColor color{1.0f, 1.0f, 1.0f, 0.0f};
    std::shared_ptr<cParticleSystem> trail;
    f32 progress = 0.0f;
    f32 timeLeft = 1.1f;
};
