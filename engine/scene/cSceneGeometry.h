#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

// The object type "geometry": a scene object that is nothing but a model, drawn by a mesh
// controller. It answers visitors of the geometry kind.
class cSceneGeometry : public cSceneObject
{
public:
    // Creator of the type "geometry" for the type registry.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneGeometry(const std::string& name, cSceneObject* parent);

    i32 Accept(cSceneVisitor* visitor) override;
    const char* GetTypeName() const override;
};
