/*
 * Blinks a model by switching its alpha between 1 and 0 on a countdown, which Update runs and
 * ShowModel restarts.
 */
#include "engine/widgets/cSceneFlash.h"

#include "engine/core/PropertyMap.h"
#include "engine/math/Random.h"
#include "engine/scene/cMeshController.h"

cSceneObject* cSceneFlash::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneFlash(name, parent);
}

cSceneFlash::cSceneFlash(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    SetController(new cMeshController(this));
    PropertyMap& map = GetProperties().GetMap();
    map.BindBool("manual", &m_manual);
    map.BindFloatMember("visible_time", &m_visibleTime);
    map.BindFloatMember("random_min", &m_randomMin);
    map.BindFloatMember("random_max", &m_randomMax);
    map.BindBoolAccessor("show_model", {}, MakeMemberDelegate(this, &cSceneFlash::OnShowModel));
}

void cSceneFlash::Update(f32 dt)
{
    m_timer -= dt;
    if (m_timer < 0.0f)
    {
        // The timer starts at 0 with m_shown true, so the first Update with a positive dt hides
        // the model. In manual mode each expiry hides it again.
        m_shown = m_manual ? false : !m_shown;
        // With the default range of 5 to 10, a RandomFloat of 0.5 hides the model for 7.5 s.
        if (m_shown)
            m_timer = m_visibleTime;
        else if (!(m_randomMin < m_randomMax))
            m_timer = m_randomMin;
        else
            m_timer = m_randomMin + RandomFloat() * (m_randomMax - m_randomMin);
        GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_shown ? 1.0f : 0.0f);
    }
    cSceneObject::Update(dt);
}

void cSceneFlash::ShowModel()
{
    // The full time starts again even if the model is already showing.
    m_timer = m_visibleTime;
    m_shown = true;
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
