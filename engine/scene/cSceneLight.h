#pragma once

#include "engine/core/Types.h"
#include "engine/scene/cSceneObject.h"

#include <string>

class cLight;

// A light placed in the scene (type "scene_light"): a point light that shines in exactly
// the frames in which the render collection reaches it, placed by the object's world
// matrix. The light belongs to the process-wide light list; the object removes it when
// it goes. "diffuse" (three numbers) sets its colour; it reads back as zeros.
class cSceneLight : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneLight(const std::string& name, cSceneObject* parent);
    ~cSceneLight() override;

    const char* GetTypeName() const override;
    void CollectRenderEntries(cRenderList& list, cCamera*& currentCamera) override;

    cLight* GetLight() const { return m_light; }

private:
    void SetDiffuse(cVector3d* color);
    // The colour is not kept: it reads back as zeros.
    void ReadDiffuse(cVector3d* out) {}

    cLight* m_light = nullptr;
};
