/*
 * Draws a glow for its parent object, with the lights competing for one shared pointer in
 * sGameState. HandleInput can claim the pointer when the parent is hit, while Select takes it
 * outright; Update then runs the particles as long as this light holds it, and Render draws the
 * mesh. Render also refills the fade timer that Update drains, so a light that loses the pointer
 * dims out.
 */
#include "game/story/cSelectionLight.h"

#include "engine/particles/cParticleSystem.h"
#include "engine/scene/cMeshController.h"
#include "game/sGameState.h"

#include <algorithm>

cSceneObject* cSelectionLight::Create(const std::string& name, cSceneObject* parent)
{
    return new cSelectionLight(name, parent);
}

cSelectionLight::cSelectionLight(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    m_mesh = new cMeshController(this);
    SetController(m_mesh);
    // Without this resource m_system stays null and the light still works as a plain mesh glow.
    m_resource = cResourceHandle<cParticleResource>("gamepanel.p_selection");
    if (m_resource)
    {
        m_system = std::make_unique<cParticleSystem>(m_resource->GetData());
        m_system->SetLoop(true);
        m_system->SetDuration(0.0f);
        m_system->SetRemaining(0.0f);
    }
    GetProperties().GetMap().BindBoolAccessor("light", {},
                                              MakeMemberDelegate(this, &cSelectionLight::OnLight));
}

cSelectionLight::~cSelectionLight()
{
    // Other lights compare against the selected one: it must not outlive its light.
    if (sGameState::Get().selectedLight == this)
        sGameState::Get().selectedLight = nullptr;
    // Destroyed while m_resource, whose data it was built from, is still held.
    m_system.reset();
}

const char* cSelectionLight::GetTypeName() const
{
    return "light";
}

void cSelectionLight::Select()
{
    sGameState::Get().selectedLight = this;
}

bool cSelectionLight::IsSelected() const
{
    return sGameState::Get().selectedLight == this;
}

bool cSelectionLight::HandleInput()
{
    cSceneObject* parent = GetParent();
    if (!parent || !GetProperties().IsEnabled() || !parent->GetProperties().IsEnabled() ||
        !parent->GetController())
        return false;
    cRay ray;
    if (!parent->HitTestVisual(*parent->GetPickRay(&ray)))
        return false;
    cSceneObject*& selected = sGameState::Get().selectedLight;
    if (!selected)
    {
        GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        selected = this;
    }
    else if (GetTransform().GetWorldMatrix().m[3][2] < selected->GetTransform().GetWorldMatrix().m[3][2])
    {
        // Smaller world z wins: -300 takes over from -100, while a tie keeps the current light.
        selected = this;
    }
    return false;
}

void cSelectionLight::Update(f32 dt)
{
    cSceneObject::Update(dt);
    m_fadeTimer -= dt;
    if (!m_system)
        return;
    m_system->Update(dt);
    if (IsSelected())
    {
        // Testing for activity keeps a selected light from restarting its effect every frame;
        // model and transform are handed over at each start.
        if (!m_system->IsActive())
        {
            m_system->SetSpawnModel(m_mesh->GetModelInstance());
            m_system->SetTransform(GetTransform().GetWorldMatrix());
            m_system->Play("start");
        }
    }
    else if (m_system->IsActive())
    {
        m_system->Stop();
    }
}

void cSelectionLight::Render()
{
    if (sGameState::Get().searchListOpen)
        return;
    if (IsSelected())
    {
        DrawMesh(1.0f);
        m_fadeTimer = kFadeSeconds;
    }
    else if (m_fadeTimer >= 0.0f)
    {
        // After 0.04 s of updates since the last selected draw, 0.06 / 0.1 gives alpha 0.6; the
        // initial -1 keeps a never selected light undrawn.
        DrawMesh(std::clamp(m_fadeTimer / kFadeSeconds, 0.0f, 1.0f));
    }
}

void cSelectionLight::DrawMesh(f32 alpha)
{
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
    bool force = true;
    GetTransform().UpdateWorldColor(force);
    cSceneObject::Render();
    // The glow's particles follow the mesh they are born on.
    if (m_system && m_system->IsActive())
        m_system->Render();
}
