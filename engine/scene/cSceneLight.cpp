/*
 * Ties one light of the process-wide list to a scene object. The constructor adds the light, each
 * render collection that reaches the object moves it and marks it collected, and the destructor
 * removes it. The scene manager clears the marks before a collection and applies them after it, so
 * an object the walk passes over leaves its light unmarked.
 */
#include "engine/scene/cSceneLight.h"

#include "engine/core/PropertyMap.h"
#include "engine/graphics/cLight.h"
#include "engine/graphics/cLightList.h"
#include "engine/math/cMatrix.h"

cSceneObject* cSceneLight::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneLight(name, parent);
}

cSceneLight::cSceneLight(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    GetProperties().GetMap().BindVectorAccessor("diffuse",
                                                MakeMemberDelegate(this, &cSceneLight::ReadDiffuse),
                                                MakeMemberDelegate(this, &cSceneLight::SetDiffuse));
    m_light = cLightList::GetInstance()->AddLight();
    m_light->SetType(0);
    // In front of the middle of the 1024 x 768 screen, shining into it.
    m_light->SetTransform(cMatrix(cVector3d(512.0f, 384.0f, -600.0f)));
    const f32 diffuse[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    const f32 ambient[4] = {0.1f, 0.1f, 0.1f, 0.0f};
    const f32 specular[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    m_light->SetDiffuse(diffuse);
    m_light->SetAmbient(ambient);
    m_light->SetSpecular(specular);
}

cSceneLight::~cSceneLight()
{
    // The list may already be gone at exit.
    if (cLightList* list = cLightList::PeekInstance())
        list->RemoveLight(m_light);
}

const char* cSceneLight::GetTypeName() const
{
    return "scene_light";
}

void cSceneLight::CollectRenderEntries(cRenderList& list, cCamera*& currentCamera)
{
    // Replaces the constructor's placement from the first collection on.
    m_light->SetTransform(GetTransform().GetWorldMatrix());
    m_light->SetCollected(true);
    cSceneObject::CollectRenderEntries(list, currentCamera);
}

void cSceneLight::SetDiffuse(cVector3d* color)
{
    // The fourth component becomes 1 here, while the constructor's default has 0; ambient and
    // specular stay unchanged.
    const f32 diffuse[4] = {color->x, color->y, color->z, 1.0f};
    m_light->SetDiffuse(diffuse);
}
