#include "game/scenario/commands/cDelay.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"

void cDelay::Start() {}

int cDelay::Poll()
{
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
