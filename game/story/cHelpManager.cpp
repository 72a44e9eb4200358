/*
 * Runs one click-to-continue help at a time. ShowHelp arms it and makes the manager modal, Update
 * pulses the target's alpha, and HandleInput waits for an accepted click, records the id and
 * disarms. That click only raises m_replayPending; RunPendingReplay, called after the input pass,
 * then drives the scene manager with it. Show and Hide both drop a help in progress, so ShowHelp
 * has to come after Show.
 */
#include "game/story/cHelpManager.h"

#include "engine/input/cInputManager.h"
#include "engine/math/cMatrix.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/cModalWindow.h"
#include "game/cGameProgress.h"
#include "game/sGameState.h"

#include <algorithm>

namespace
{
constexpr i32 kSortKey = 100;
constexpr f32 kDepth = -1000.0f;
constexpr f32 kLowAlpha = 0.4f;
} // namespace

cHelpManager::cHelpManager(cSceneObject* parent) : cGameWindow("help_manager", parent, true)
{
    m_helpWindow = new cModalWindow("help", this, false);
    m_helpWindow->BuildFromTemplate("window_help");
    for (const char* key : {"d", "lt", "rt"})
    {
        // An arrow the template lacks gets no map entry, so GetArrow returns null for it and
        // ShowHelp leaves it out.
        if (cSceneObject* arrow = m_helpWindow->GetLinks().FindByPath(std::string("arrow_") + key))
            m_arrows[key] = arrow;
    }
    sGameState::Publish(sGameState::Get().helpManager, this);
}

cHelpManager::~cHelpManager()
{
    sGameState::Withdraw(sGameState::Get().helpManager, this);
}

cSceneObject* cHelpManager::GetArrow(const std::string& key) const
{
    auto found = m_arrows.find(key);
    return found == m_arrows.end() ? nullptr : found->second;
}

void cHelpManager::ShowHelp(const std::string& arrow, const std::string& id, cSceneObject* pointAt,
                            cSceneObject* target)
{
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!id.empty() && progress && progress->helpShown[id])
        return;
    // Gives the previous target its full alpha back before it is replaced; otherwise it would stay
    // half faded.
    ForgetTarget();
    m_delay = kInputDelay;
    m_helpId = id;
    m_target = target;
    for (auto& [key, object] : m_arrows)
    {
        object->GetProperties().SetVisible(false);
        object->GetProperties().SetFresh(false);
    }
    if (pointAt)
    {
        for (cSceneObject* child : pointAt->GetChildren())
            child->GetProperties().SetProperty("light", "true");
        if (cSceneObject* shown = GetArrow(arrow))
        {
            shown->GetProperties().SetVisible(true);
            shown->SetSortKey(kSortKey);
        }
        const cMatrix& world = pointAt->GetTransform().GetWorldMatrix();
        m_helpWindow->GetTransform().SetWorldMatrix(cMatrix(cVector3d(world.m[3][0], world.m[3][1], kDepth)));
    }
    m_helpWindow->SetSortKey(kSortKey);
    // The qualified call runs the base Show, not a cModalWindow override; the manager itself takes
    // the modality.
    m_helpWindow->cGameWindow::Show();
    SetModal(true);
    m_armed = true;
}

void cHelpManager::Update(f32 dt)
{
    cGameWindow::Update(dt);
    m_delay -= dt;
    if (!m_target)
        return;
    const sColor& colour = m_target->GetTransform().GetColor();
    f32 alpha = colour.a;
    // The alpha is read back from the object, so only the direction is stored. With dt 0.25 it
    // falls 1.0, 0.75, 0.5, 0.4 (clamped), turns, and rises 0.65, 0.9, 1.0.
    if (m_pulseRising)
    {
        alpha = std::min(1.0f, alpha + dt);
        m_pulseRising = alpha < 1.0f;
    }
    else
    {
        alpha = std::max(kLowAlpha, alpha - dt);
        m_pulseRising = alpha <= kLowAlpha;
    }
    m_target->GetTransform().SetColor(colour.r, colour.g, colour.b, alpha);
}

bool cHelpManager::HandleInput()
{
    if (m_delay >= 0.0f || !m_armed ||
        !cInputManager::GetInstance()->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft))
        return false;
    if (m_target)
    {
        cRay ray;
        // A click beside the target leaves the help armed and on screen.
        if (!m_target->GetController() || !m_target->HitTestVisual(*m_target->GetPickRay(&ray)))
            return false;
    }
    m_armed = false;
    // Written even for an empty id; ShowHelp tests for the empty id first, so that entry blocks
    // nothing.
    if (cGameProgress* progress = cGameProgress::GetCurrent())
        progress->helpShown[m_helpId] = true;
    SetModal(false);
    m_helpWindow->cGameWindow::Hide();
    if (m_target)
    {
        m_target->ProcessInput(true);
        // Resets to plain white, whereas ForgetTarget keeps the tint and restores the alpha alone.
        m_target->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_target = nullptr;
    }
    m_replayPending = true;
    return false;
}

void cHelpManager::RunPendingReplay()
{
    if (!m_replayPending)
        return;
    // Cleared before the nested passes, so a call made from inside them returns at once.
    m_replayPending = false;
    cSceneManager* scene = cSceneManager::GetInstance();
    m_replayingClick = true;
    // Two passes with a zero time step: the first with IsReplayingClick true, the second with it
    // false again.
    scene->ProcessInput();
    scene->Update(0.0f);
    m_replayingClick = false;
    scene->ProcessInput();
    scene->Update(0.0f);
}

void cHelpManager::RunPendingReplayOfGame()
{
    if (auto* manager = dynamic_cast<cHelpManager*>(sGameState::Get().helpManager))
        manager->RunPendingReplay();
}

void cHelpManager::Show()
{
    m_replayingClick = false;
    m_helpWindow->GetProperties().SetVisible(false);
    m_helpWindow->GetProperties().SetFresh(false);
    cGameWindow::Show();
    m_armed = false;
    ForgetTarget();
}

void cHelpManager::Hide()
{
    SetModal(false);
    cGameWindow::Hide();
    m_armed = false;
    // A click not yet replayed is dropped with the manager, so it cannot reach the scene after the
    // close.
    m_replayPending = false;
    ForgetTarget();
}

void cHelpManager::ForgetTarget()
{
    // The target may go with its location: never keep writing its colour after a close.
    if (m_target)
    {
        const sColor& colour = m_target->GetTransform().GetColor();
        m_target->GetTransform().SetColor(colour.r, colour.g, colour.b, 1.0f);
    }
    m_target = nullptr;
}
