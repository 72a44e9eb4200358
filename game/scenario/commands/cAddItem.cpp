/*
 * Fills the location's search list from the parsed names, where the first name alone decides
 * between a random pick and adding each name.
 */
#include "game/scenario/commands/cAddItem.h"

#include "engine/core/TextUtils.h"
#include "game/location/cLocationForm.h"

void cAddItem::Start()
{
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location || m_names.empty())
        return;
    // With "random" and "3", three groups are asked for; names after the second are not read.
    if (m_names[0] == "random")
    {
        // Without a number nothing is picked.
        const int count = m_names.size() < 2 ? 0 : StringToInt(m_names[1]);
        // Tested before the cast, since a negative count would turn into a huge unsigned one.
        if (count > 0)
            location->AddRandomIspyItems(unsigned(count));
        return;
    }
    for (const cCommandText& name : m_names)
        location->AddIspyItem(name.str());
}

const char* cAddItem::GetTypeName() const
{
    return "additem";
}

cCommand* cAddItem::Create(const char* kind, cScriptOwner* owner)
{
    return new cAddItem(kind, owner);
}
