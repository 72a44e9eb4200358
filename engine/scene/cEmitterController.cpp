#include "engine/scene/cEmitterController.h"

cEmitterController::cEmitterController(cSceneObject* owner) : cSceneControllerBase(owner) {}

cEmitterController::~cEmitterController() = default;

void cEmitterController::SetEmitter(const std::string& name)
{
    m_resource.SetByName(name.c_str());
    // The emitter runtime is built here from the resource's data once it exists; the old emitter
    // goes first.
}

void cEmitterController::Update(f32 dt)
{
    if (m_skipUpdate)
    {
        m_skipUpdate = false;
        return;
    }
    // Here the emitter moves to the owner's world position and advances, once the runtime exists.
}
