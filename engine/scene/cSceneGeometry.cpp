/*
 * Builds an object whose mesh controller is installed at construction, and passes it to visitors
 * of the geometry kind.
 */
#include "engine/scene/cSceneGeometry.h"

#include "engine/scene/cMeshController.h"
#include "engine/scene/cSceneVisitor.h"

cSceneObject* cSceneGeometry::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneGeometry(name, parent);
}

cSceneGeometry::cSceneGeometry(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    SetController(new cMeshController(this));
}

i32 cSceneGeometry::Accept(cSceneVisitor* visitor)
{
    if (!visitor)
        return 0;
    const i32 kind = visitor->GetKind();
    // Any other visitor gets its own kind back, and a null one gets 0.
    if (kind != cSceneVisitor::kGeometry)
        return kind;
    return visitor->Visit(this);
}

const char* cSceneGeometry::GetTypeName() const
{
    return "geometry";
}
