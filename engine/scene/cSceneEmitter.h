#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cEmitterController;

// The object type "emitter": a particle emitter drawn through an emitter controller. Property
// (write-only): "emitter", the emitter resource's name. It answers visitors of the emitter kind.
class cSceneEmitter : public cSceneObject
{
public:
    static constexpr i32 kSortKey = 100;

    // Creator of the type "emitter" for the type registry.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneEmitter(const std::string& name, cSceneObject* parent);

    i32 Accept(cSceneVisitor* visitor) override;
    const char* GetTypeName() const override;

    // Null only when game code has installed a controller of another kind.
    cEmitterController* GetEmitterController() const;

private:
    void OnEmitterSet(const std::string& name);
};
