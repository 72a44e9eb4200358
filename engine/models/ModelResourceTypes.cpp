#include "engine/models/ModelResourceTypes.h"

#include "engine/models/cEmitterResource.h"
#include "engine/models/cModelResource.h"
#include "engine/models/cParticleResource.h"

void RegisterModelResourceTypes()
{
    cModelResource::RegisterResourceType();
    cParticleResource::RegisterResourceType();
    cEmitterResource::RegisterResourceType();
}
