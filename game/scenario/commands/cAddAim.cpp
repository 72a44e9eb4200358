#include "game/scenario/commands/cAddAim.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "game/location/cLocationForm.h"

cAddAim::cAddAim(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

void cAddAim::Start()
{
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        for (const sAim& aim : m_aims)
            location->AddAim(aim.name.str(), aim.number);
}

int cAddAim::Poll()
{
    return kDone;
}

void cAddAim::ParseItem(const cXmlNode& item)
{
    // The first item: room for it and every later one, in one allocation.
    if (m_aims.empty())
        m_aims.reserve(CountItems(item));
    const std::string* name = item.FindAttributeValue("name");
    const std::string* arg = item.FindAttributeValue("arg");
    // Made in place: no name moved out of a temporary.
    sAim& aim = m_aims.emplace_back();
    if (name)
        aim.name.Assign(*name);
    aim.number = arg ? StringToInt(*arg) : 0;
}

const char* cAddAim::GetTypeName() const
{
    return "addaim";
}

cCommand* cAddAim::Create(const char* kind, cScriptOwner* owner)
{
    return new cAddAim(kind, owner);
}
