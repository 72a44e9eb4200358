/*
 * Asks the owner's location to take the item away. Name and count are passed on as parsed, and
 * without a location nothing happens.
 */
#include "game/scenario/commands/cDropInventory.h"

#include "game/location/cLocationForm.h"

void cDropInventory::Start()
{
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        location->RemoveInventoryItem(m_item.str(), m_count);
}

const char* cDropInventory::GetTypeName() const
{
    return "dropinventory";
}

cCommand* cDropInventory::Create(const char* kind, cScriptOwner* owner)
{
    return new cDropInventory(kind, owner);
}
