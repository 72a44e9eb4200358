#pragma once

#include "engine/core/PropertyValue.h"
#include "engine/core/cSharedPointer.h"
#include "engine/scene/cModelVisualController.h"

#include <string>

// The visual of "geometry" and of the model widgets: one model drawn with its materials, tinted by
// the owner's world colour, animated by the model's animator. It binds two owner properties:
// "shader" (write-only, a shader resource name) and "filter" (linear filtering when the device
// draws unfiltered).
class cMeshController : public cModelVisualController
{
public:
    explicit cMeshController(cSceneObject* owner);
    ~cMeshController() override;

    void ResumeAnimation() override;
    void SetAnimationPhase(f32 fraction) override;
    // The current clip is that one, playing or not.
    bool IsCurrentAnimation(const std::string& clip) override;
    // The empty default name without an animator.
    const std::string& GetCurrentAnimationName() override;
    bool IntersectRay(const cRay& ray, cVector3d* point) override;
    bool HitTest(const cRay& ray) override;
    cModelInstance* GetModelInstance() override { return &m_instance; }
    cModelInstance* QueryModelInstance() override { return &m_instance; }
    // Nothing without a model.
    void Render() override;

    bool IsFilterEnabled() const { return m_filter; }

private:
    // The "shader" property's setter.
    void OnShaderSet(const std::string& name);
    // Leaves the owner's property names as plain text, unless a newer controller bound them.
    void UnbindProperty(const char* name, const cSharedPointer<PropertyValue>& bound);

    bool m_filter = false;
    cSharedPointer<PropertyValue> m_shaderProperty;
    cSharedPointer<PropertyValue> m_filterProperty;
};
