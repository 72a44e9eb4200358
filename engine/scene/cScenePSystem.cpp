/*
 * Ties a particle system object's two text properties to its controller: the constructor installs
 * the controller and binds a setter to each name, so a later write lands in the matching handler.
 * Handlers fetch the controller at each write, so none holds a pointer that SetController could
 * leave dangling.
 */
#include "engine/scene/cScenePSystem.h"

#include "engine/core/PropertyMap.h"
#include "engine/core/cDelegate.h"
#include "engine/scene/cParticleController.h"

cSceneObject* cScenePSystem::Create(const std::string& name, cSceneObject* parent)
{
    return new cScenePSystem(name, parent);
}

cScenePSystem::cScenePSystem(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    SetController(new cParticleController(this));
    SetSortKey(kSortKey);
    PropertyMap& map = GetProperties().GetMap();
    map.BindStringAccessor("particles", PropertyMap::StringGetter(),
                           MakeMemberDelegate(this, &cScenePSystem::OnParticlesSet));
    map.BindStringAccessor("mode", PropertyMap::StringGetter(),
                           MakeMemberDelegate(this, &cScenePSystem::OnModeSet));
}

const char* cScenePSystem::GetTypeName() const
{
    return "psystem";
}

cParticleController* cScenePSystem::GetParticleController() const
{
    return dynamic_cast<cParticleController*>(GetController());
}

void cScenePSystem::OnParticlesSet(const std::string& name)
{
    // Goes through the base interface, so a controller of another kind still receives the name.
    if (cSceneControllerBase* controller = GetController())
        controller->SetModel(name);
}

// Any other text, even an empty one, switches parent mode off; without a particle controller the
// value is dropped.
void cScenePSystem::OnModeSet(const std::string& mode)
{
    // Exact bytes, as every name in the data: "Parent" is not parent mode.
    if (cParticleController* controller = GetParticleController())
        controller->SetParentMode(mode == "parent");
}
