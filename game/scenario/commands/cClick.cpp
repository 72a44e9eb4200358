/*
 * Matches the location's click of this frame against the item on the cursor and makes the clicked
 * object's name the outcome, by which a child branch is chosen. The click is marked as taken only
 * in OnBranch, not while polling. The hint walk goes over the same children without a click and
 * passes object, item and position down through the shared hint context.
 */
#include "game/scenario/commands/cClick.h"

#include "engine/core/cLog.h"
#include "engine/core/cXmlNode.h"
#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/sHintContext.h"

void cClick::Start()
{
    m_outcome = {};
}

int cClick::Poll()
{
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return kNotTaken;
    // For a plain click m_item is empty, so an item held on the cursor rules it out.
    if (!location->IsLensShown() && cLocationForm::GetCursorItemName() != m_item)
        return kNotTaken;
    // No click this frame gives an empty name, and so an empty outcome that counts as not taken.
    SetOutcome(location->GetClickedName());
    return m_outcome.empty() ? kNotTaken : kDone;
}

void cClick::OnBranch()
{
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        location->SetClickTaken();
}

bool cClick::Parse(const cXmlNode& element)
{
    // An element without "name" must clear the item, which makes it a plain click.
    if (const std::string* name = element.FindAttributeValue("name"))
        m_item.Assign(*name);
    else
        m_item.Clear();
    return cCommand::Parse(element);
}

void cClick::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    sHintContext& context = sHintContext::Get();
    // Copies, not references: the context is shared and is overwritten below, so every way out has
    // to put these back.
    const std::string savedObject = context.objectName;
    const std::string savedItem = context.itemName;
    const cVector3d savedPosition = context.position;
    auto restore = [&]()
    {
        context.objectName = savedObject;
        context.itemName = savedItem;
        context.position = savedPosition;
    };

    // A click that needs an item the player does not hold cannot be made now, so its whole subtree
    // gives no hints.
    if (!m_item.empty() && !m_owner->HasInventoryItem(m_item.str(), 0))
    {
        restore();
        return;
    }
    context.itemName = m_item;
    // Clicks that need an item give nothing when only the object under the cursor is asked.
    if (!m_item.empty() && filtered)
    {
        restore();
        return;
    }
    for (cCommand* child : m_children)
    {
        // Each child's "result" is the name of the object that must be clicked to enter it.
        const std::string result(child->GetResult());
        cSceneObject* target = m_owner->FindObject(result);
        if (!target)
        {
            LOG_ERROR("Object: %s not found!", result.c_str());
            continue;
        }
        if (filtered && result != context.filterName)
            continue;
        if (!target->GetProperties().IsEnabled() || !target->GetProperties().IsVisible())
            continue;
        context.objectName = result;
        context.position = target->GetTransform().GetWorldMatrix().GetTranslation();
        // Using an item is a hint in itself; a plain click adds none here and leaves it to its
        // children.
        if (!context.itemName.empty())
            out.push_back({2, context.objectName, context.itemName, context.position});
        // A nested click or command may change the context, so the next sibling must start from
        // this click's item. The object name needs no copy, as each pass sets it before use.
        const std::string item = context.itemName;
        const cVector3d position = context.position;
        child->CollectHints(out, filtered);
        context.itemName = item;
        context.position = position;
    }
    restore();
}

const char* cClick::GetTypeName() const
{
    return "click";
}

cClick::cClick(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

cCommand* cClick::Create(const char* kind, cScriptOwner* owner)
{
    return new cClick(kind, owner);
}
