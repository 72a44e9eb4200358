#pragma once

#include "engine/core/Types.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"

// One sound of a location's ambient list and its weight in the random pick.
struct sAmbientSound
{
    cResourceHandle<cSoundResource> sound;
    f32 weight = 0.0f;
};
