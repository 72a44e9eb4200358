/*
 * Keeps the list of things a location's script started and tells whether any of them is still
 * going on. The script side registers fades, motion or animation names and one sound, and IsBusy
 * polls the panel, the form and the sound player afresh on each call, so nothing has to report its
 * own end.
 */
#include "game/location/cLocationActivity.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/sound/cSoundPlayer.h"
#include "game/location/cLocationForm.h"
#include "game/location/cObjectFade.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"

#include <algorithm>

cLocationActivity::cLocationActivity(cLocationForm* form,
                                     const std::vector<std::unique_ptr<cObjectFade>>* fades)
    : m_form(form), m_fades(fades)
{
}

void cLocationActivity::AddFade(cObjectFade* fade)
{
    m_waitedFades.push_back(fade);
}

void cLocationActivity::AddAnimation(const std::string& name)
{
    if (std::find(m_animations.begin(), m_animations.end(), name) == m_animations.end())
        m_animations.push_back(name);
}

void cLocationActivity::SetSound(const cResourceHandle<cSoundResource>& sound)
{
    m_sound = sound;
}

void cLocationActivity::Clear()
{
    m_waitedFades.clear();
    m_animations.clear();
    m_sound = cResourceHandle<cSoundResource>();
}

bool cLocationActivity::IsBusy() const
{
    if (auto* panel = dynamic_cast<const cGamePanel*>(sGameState::Get().gamePanel))
    {
        if (panel->AreFlyRecordsRunning() || panel->AreItemsFlying() || panel->AreSlotsSliding())
            return true;
    }
    for (cObjectFade* waited : m_waitedFades)
    {
        // A fade that ended has left the form's list and may be deleted, so the waited pointer is
        // compared with the live ones and not dereferenced.
        for (const auto& fade : *m_fades)
            if (fade.get() == waited)
                return true;
    }
    for (const std::string& name : m_animations)
    {
        if (m_form->GetMotionProxy().IsPlayingMotion(name) ||
            m_form->GetAnimationProxy().IsPlayingAnimation(name))
            return true;
    }
    if (m_sound)
    {
        // Without a sound player the wait ends at once.
        if (cSoundPlayer* player = cSoundPlayer::PeekInstance())
            return player->HasSound(m_sound);
    }
    return false;
}
