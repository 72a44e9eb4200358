/*
 * Gives the configured item to the player through the owner's location. In a hint walk the same
 * command reports an event built from the shared hint context, which an enclosing click fills in
 * before it visits its children.
 */
#include "game/scenario/commands/cAddInventory.h"

#include "game/location/cLocationForm.h"
#include "game/scenario/sHintContext.h"

void cAddInventory::Start()
{
    // An empty name or a count of 0 or less gives nothing.
    if (m_item.empty() || m_count <= 0)
        return;
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        location->AddInventoryItem(m_item.str(), m_count);
}

void cAddInventory::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    const sHintContext& context = sHintContext::Get();
    // The kind is 1 when the context has no item and 2 when it has one.
    out.push_back({context.itemName.empty() ? 1 : 2, context.objectName, context.itemName, context.position});
    CollectChildHints(out, filtered);
}

const char* cAddInventory::GetTypeName() const
{
    return "addinventory";
}

cCommand* cAddInventory::Create(const char* kind, cScriptOwner* owner)
{
    return new cAddInventory(kind, owner);
}
