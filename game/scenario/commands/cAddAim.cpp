#include "game/scenario/commands/cAddAim.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "game/location/cLocationForm.h"

void cAddAim::Start()
{
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        for (const sAim& aim : m_aims)
            location->AddAim(aim.name, aim.number);
}

int cAddAim::Poll()
{
    return kDone;
}

void cAddAim::ParseItem(const cXmlNode& item)
{
    static const std::string kNone;
    // The first item: room for it and every later one, in one allocation.
    if (m_aims.empty())
        m_aims.reserve(CountItems(item));
    const std::string* name = item.FindAttributeValue("name");
    const std::string* arg = item.FindAttributeValue("arg");
    m_aims.push_back({name ? *name : kNone, StringToInt(arg ? *arg : kNone)});
}

const char* cAddAim::GetTypeName() const
{
    return "addaim";
}

cCommand* cAddAim::Create(const char* kind, cScriptOwner* owner)
{
    return new cAddAim(kind, owner);
}
