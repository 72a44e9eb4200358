#include "game/scenario/commands/cSoundEffects.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"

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
        return;
    }
    const cXmlNode* name = item.FindAttribute("name");
    const cXmlNode* arg = item.FindAttribute("arg");
    m_sounds.push_back(
        {name ? name->GetValue() : std::string(), arg ? StringToFloat(arg->GetValue()) : 1.0f});
}

const char* cSoundEffects::GetTypeName() const
{
    return "sound_effects";
}

cCommand* cSoundEffects::Create(const char* kind, cScriptOwner* owner)
{
    return new cSoundEffects(kind, owner);
}
