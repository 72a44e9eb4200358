/*
 * Hands the ambient period and sounds to the owner's location while the items are parsed, so Start
 * has nothing to do. The order of the items matters: m_periodRead sends the first to the period
 * and the rest to the sounds. For example, a first item "60" and then "wind" with "arg" 0.5 give a
 * period of 60 and one sound of weight 0.5.
 */
#include "game/scenario/commands/cSoundEffects.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "game/location/cLocationForm.h"

void cSoundEffects::Start() {}

int cSoundEffects::Poll()
{
    return kDone;
}

void cSoundEffects::ParseItem(const cXmlNode& item)
{
    if (!m_periodRead)
    {
        m_periodRead = true;
        const cXmlNode* name = item.FindAttribute("name");
        m_period = name ? StringToFloat(name->GetValue()) : kDefaultPeriod;
        // An empty or zero period would play an ambient sound on every step.
        if (m_period <= 0.0f)
            m_period = kDefaultPeriod;
        if (cLocationForm* location = cLocationForm::FromOwner(GetOwner()))
            location->SetAmbientPeriod(m_period);
        return;
    }
    const cXmlNode* name = item.FindAttribute("name");
    const cXmlNode* arg = item.FindAttribute("arg");
    m_sounds.push_back(
        {name ? name->GetValue() : std::string(), arg ? StringToFloat(arg->GetValue()) : 1.0f});
    // With no location the sound stays only in this command's list.
    if (cLocationForm* location = cLocationForm::FromOwner(GetOwner()))
        location->AddAmbientSound(m_sounds.back().name, m_sounds.back().weight);
}

const char* cSoundEffects::GetTypeName() const
{
    return "sound_effects";
}

cCommand* cSoundEffects::Create(const char* kind, cScriptOwner* owner)
{
    return new cSoundEffects(kind, owner);
}
