/*
 * Calls the static registration of three resource classes in turn, so one call covers them all.
 */
#include "engine/models/ModelResourceTypes.h"

#include "engine/models/cModelResource.h"
#include "engine/particles/cEmitterResource.h"
#include "engine/particles/cParticleResource.h"

void RegisterModelResourceTypes()
{
    cModelResource::RegisterResourceType();
    cParticleResource::RegisterResourceType();
    cEmitterResource::RegisterResourceType();
}
