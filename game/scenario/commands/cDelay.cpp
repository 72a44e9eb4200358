/*
 * Holds the script back in one of three ways, chosen by the parsed item: a mouse press, elapsed
 * time, or the end of the location's recorded activity. Start notes the time that Poll measures
 * from.
 */
#include "game/scenario/commands/cDelay.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/input/cInputManager.h"
#include "game/location/cLocationForm.h"

void cDelay::Start()
{
    m_outcome = {};
    m_startTime = cLocationForm::GetTime();
}

int cDelay::Poll()
{
    // Tested first, so a number left from an earlier item has no effect. Without an input manager
    // the wait goes on.
    if (m_waitForClick)
    {
        cInputManager* input = cInputManager::PeekInstance();
        return input && input->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft) ? kDone
                                                                                                     : kWaiting;
    }
    // With 2.5 seconds and a start at 10.0, it is done from 12.5 on.
    if (m_seconds > 0.0f)
        return double(m_seconds) <= cLocationForm::GetTime() - m_startTime ? kDone : kWaiting;
    if (m_seconds < 0.0f)
        return kWaiting;
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return kDone;
    if (location->GetActivity().IsBusy())
        return kWaiting;
    // The finished activity is dropped, so a later wait does not see it again.
    location->GetActivity().Clear();
    return kDone;
}

void cDelay::ParseItem(const cXmlNode& item)
{
    const std::string name = GetXmlAttribute(&item, "name", "");
    m_waitForClick = name == "click";
    if (!m_waitForClick)
        m_seconds = StringToFloat(name);
}

const char* cDelay::GetTypeName() const
{
    return "delay";
}

cCommand* cDelay::Create(const char* kind, cScriptOwner* owner)
{
    return new cDelay(kind, owner);
}
