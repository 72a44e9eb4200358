#include "engine/scene/cParticleController.h"

#include "engine/scene/cSceneObject.h"

cParticleController::cParticleController(cSceneObject* owner) : cSceneControllerBase(owner) {}

cParticleController::~cParticleController() = default;

void cParticleController::SetModel(const std::string& name)
{
    m_resource.SetByName(name.c_str());
    // The particle-system runtime is built here from the resource's data once it exists; the old
    // system goes first.
}

void cParticleController::Update(f32 dt)
{
    if (m_skipUpdate)
    {
        m_skipUpdate = false;
        return;
    }
    // Here the system takes the owner's world matrix and advances, once the runtime exists.
}

cModelInstance* cParticleController::FindSpawnModel() const
{
    if (!m_parentMode || !m_owner)
        return nullptr;
    const cSceneObject* parent = m_owner->GetParent();
    cSceneControllerBase* controller = parent ? parent->GetController() : nullptr;
    return controller ? controller->GetModelInstance() : nullptr;
}
