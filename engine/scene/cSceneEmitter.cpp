/*
 * Builds an object drawn by an emitter controller and forwards writes of its "emitter" property to
 * that controller. The constructor installs the controller and binds the property; each write then
 * looks the current controller up again instead of keeping a pointer to it.
 */
#include "engine/scene/cSceneEmitter.h"

#include "engine/core/PropertyMap.h"
#include "engine/core/cDelegate.h"
#include "engine/scene/cEmitterController.h"
#include "engine/scene/cSceneVisitor.h"

cSceneObject* cSceneEmitter::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneEmitter(name, parent);
}

cSceneEmitter::cSceneEmitter(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    SetController(new cEmitterController(this));
    SetSortKey(kSortKey);
    GetProperties().GetMap().BindStringAccessor("emitter", PropertyMap::StringGetter(),
                                                MakeMemberDelegate(this, &cSceneEmitter::OnEmitterSet));
}

i32 cSceneEmitter::Accept(cSceneVisitor* visitor)
{
    if (!visitor)
        return 0;
    const i32 kind = visitor->GetKind();
    // A mismatch returns the visitor's own kind and Visit is not called.
    if (kind != cSceneVisitor::kEmitter)
        return kind;
    return visitor->Visit(this);
}

const char* cSceneEmitter::GetTypeName() const
{
    return "emitter";
}

cEmitterController* cSceneEmitter::GetEmitterController() const
{
    return dynamic_cast<cEmitterController*>(GetController());
}

void cSceneEmitter::OnEmitterSet(const std::string& name)
{
    // With a controller of another kind the name is dropped, not kept for later.
    if (cEmitterController* controller = GetEmitterController())
        controller->SetEmitter(name);
}
