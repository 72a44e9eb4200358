#include "game/minigames/cMinigameKey.h"

#include "engine/input/cInputManager.h"
#include "engine/math/cBoundingBox.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/minigames/KeyRules.h"
#include "game/minigames/MinigameHelpers.h"

namespace
{
// Seconds of silence after the last contact before the rubbing sound fades.
constexpr f32 kRubSoundTimeout = 0.5f;
// The cloth is held this far up and right of the cursor.
constexpr f32 kClothOffset = 10.0f;
} // namespace

cMinigameKey::cMinigameKey(const std::string&, cSceneObject* parent) : cMinigameBase("key", parent)
{
    if (cSceneObject* background = GetLinks().FindChild("background"))
        ClipCameraToObject(GetCamera()->camera, background);
    m_cloth = GetLinks().FindChild("platok");
    if (m_cloth)
        m_startMatrix = m_cloth->GetTransform().GetWorldMatrix();
    else
        NoteMissing("platok");
    BindSound("cloth_rub", "cloth_rub");
}

bool cMinigameKey::HandleInput()
{
    // A closing window still takes input while its frame fades away; a drag held through the
    // close would move the cloth and start the rubbing loop again after Close had faded it.
    if (m_solved || IsClosing() || m_glide.IsRunning())
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (mouse.IsPressed(cInputManager::kMouseLeft))
    {
        cRay ray;
        m_cloth->GetPickRay(&ray);
        m_dragging = m_cloth->HitTestVisual(ray);
        return false;
    }
    if (!m_dragging)
        return false;
    if (!mouse.IsDown(cInputManager::kMouseLeft))
    {
        // The next contact starts the loop afresh.
        m_rubSoundOn = false;
        FadeOutSound("cloth_rub", 0.5f);
        StartGlideBack();
        return false;
    }
    const cVector3d& cursor = cSceneManager::GetInstance()->GetPickRay().origin;
    cMatrix world = m_cloth->GetTransform().GetWorldMatrix();
    const cVector3d at = world.GetTranslation();
    const cVector3d target(cursor.x + kClothOffset, cursor.y + kClothOffset, at.z);
    if (m_rubSoundOn && m_rubSoundTimeout < 0.0f)
    {
        m_rubSoundOn = false;
        FadeOutSound("cloth_rub", kRubSoundTimeout);
    }
    if (!(target != at))
        return false;
    world.SetTranslation(target);
    m_cloth->GetTransform().SetWorldMatrix(world);
    if (m_rubTimer < 0.0f)
        Rub(cursor);
    return false;
}

void cMinigameKey::Rub(const cVector3d& cursor)
{
    // A square around the cursor, not around the cloth. The test is flat: the patches' boxes are
    // taken at z 0, so the square spans z around 0 too, not around the cursor's near-plane depth.
    cBoundingBox area({-kKeyRubHalfSize, -kKeyRubHalfSize, -1000.0f},
                      {kKeyRubHalfSize, kKeyRubHalfSize, 1000.0f});
    cMatrix move;
    move.SetTranslation({cursor.x, cursor.y, 0.0f});
    area.Transform(move);
    for (size_t i = 0; i < m_dirt.size();)
    {
        cSceneObject* patch = m_dirt[i];
        cTransform& t = patch->GetTransform();
        if (t.IsWorldBoundsStale())
            t.UpdateWorldBounds();
        const cBoundingBox& bounds = t.GetWorldBounds();
        const cBoundingBox flat({bounds.min.x, bounds.min.y, 0.0f}, {bounds.max.x, bounds.max.y, 0.0f});
        if (!flat.Overlaps(area))
        {
            ++i;
            continue;
        }
        m_rubSoundTimeout = kRubSoundTimeout;
        if (!m_rubSoundOn)
        {
            m_rubSoundOn = true;
            PlaySound("cloth_rub", true, true);
        }
        const sColor& colour = t.GetWorldColor();
        const f32 alpha = RubbedAlpha(colour.a);
        if (alpha > 0.0f)
        {
            t.SetColor(colour.r, colour.g, colour.b, alpha);
            ++i;
        }
        else // the patch keeps its last colour and is done
            m_dirt.erase(m_dirt.begin() + static_cast<std::ptrdiff_t>(i));
    }
    m_rubTimer = kKeyRubInterval;

    bool clean = false;
    const f32 progress = Progress(&clean);
    cMotionProxy& motions = GetMotionProxy();
    motions.SetMotionTime("fill_ind", motions.GetMotionLength("fill_ind") * progress);
    GetAnimationProxy().SetAnimationPhaseOf("fill_ind", progress);
    if (clean)
    {
        SolveWithVictorySound();
        m_rubSoundOn = false;
        FadeOutSound("cloth_rub", 0.3f);
        StartGlideBack();
    }
}

f32 cMinigameKey::Progress(bool* clean)
{
    m_alphas.clear();
    for (cSceneObject* piece : m_keyPieces)
        m_alphas.push_back(piece->GetTransform().GetColor().a);
    *clean = IsKeyClean(m_alphas);
    return KeyProgress(m_alphas);
}

void cMinigameKey::StartGlideBack()
{
    m_dragging = false;
    const cVector3d at = m_cloth->GetTransform().GetWorldMatrix().GetTranslation();
    cVector3d home = m_startMatrix.GetTranslation();
    // The glide moves only in x and y.
    home.z = at.z;
    m_startMatrix.SetTranslation(home);
    m_glide.Start(at, home, KeyGlideDuration((home - at).Length()));
}

void cMinigameKey::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    m_rubTimer -= dt;
    m_rubSoundTimeout -= dt;
    if (!m_glide.IsRunning())
        return;
    cMatrix world = m_cloth->GetTransform().GetWorldMatrix();
    world.SetTranslation(m_glide.Step(dt));
    m_cloth->GetTransform().SetWorldMatrix(world);
}

void cMinigameKey::Show()
{
    // The clips are stopped before the base starts its own, so that the indicator rests at its start.
    GetMotionProxy().PlayMotion("fill_ind");
    GetAnimationProxy().PlayAnimation("fill_ind");
    GetAnimationProxy().StopAnimations();
    GetMotionProxy().StopMotions();
    cMinigameBase::Show();
    m_glide.Stop();
    m_dragging = false;
    // Collected afresh (not appended), so that a reopened puzzle fades each patch once a pass.
    m_dirt.clear();
    m_keyPieces.clear();
    GetLinks().CollectNumbered(m_dirt, "dirt_part_", 1);
    GetLinks().CollectByProperty(m_keyPieces, "key", "true");
    for (cSceneObject* patch : m_dirt)
        patch->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_rubTimer = 0.0f;
    m_rubSoundOn = false;
    m_rubSoundTimeout = 0.0f;
}

void cMinigameKey::Close()
{
    cMinigameBase::Close();
    // No rubbing loop outlives the window, whichever way it closed, and a drag held through the
    // close ends here: the cloth goes home and stays there.
    m_dragging = false;
    m_rubSoundOn = false;
    FadeOutSound("cloth_rub", 0.3f);
    m_glide.Stop();
    cMatrix world = m_cloth->GetTransform().GetWorldMatrix();
    const cVector3d at = world.GetTranslation();
    const cVector3d home = m_startMatrix.GetTranslation();
    world.SetTranslation({home.x, home.y, at.z});
    m_cloth->GetTransform().SetWorldMatrix(world);
}
