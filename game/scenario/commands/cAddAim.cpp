#include "game/scenario/commands/cAddAim.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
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
    m_aims.push_back({GetXmlAttribute(&item, "name", ""), StringToInt(GetXmlAttribute(&item, "arg", ""))});
}

const char* cAddAim::GetTypeName() const
{
    return "addaim";
}

cCommand* cAddAim::Create(const char* kind, cScriptOwner* owner)
{
    return new cAddAim(kind, owner);
}
