/*
 * Keeps the names read from the items and turns them into objects or a condition for derived
 * commands. ParseItem must have run for the items first, as the helpers read only the stored
 * names. Objects are looked up anew on each call, so none are held between runs.
 */
#include "game/scenario/commands/cNameListCommand.h"

#include "engine/core/cLog.h"
#include "engine/core/cXmlNode.h"
#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"
#include "game/scenario/cScriptOwner.h"

#include <algorithm>

void cNameListCommand::Start() {}

int cNameListCommand::Poll()
{
    return kDone;
}

void cNameListCommand::ParseItem(const cXmlNode& item)
{
    // The first item: room for it and every later one, in one allocation.
    if (m_names.empty())
        m_names.reserve(CountItems(item));
    const std::string* name = item.FindAttributeValue("name");
    // An item without a "name" still takes a place, as an empty text.
    m_names.emplace_back(name ? std::string_view(*name) : std::string_view());
}

std::vector<cSceneObject*> cNameListCommand::FindListed() const
{
    std::vector<cSceneObject*> found;
    found.reserve(m_names.size());
    for (const cCommandText& name : m_names)
    {
        if (cSceneObject* object = m_owner->FindObject(name.str()))
            found.push_back(object);
        else
            KV2_LOG(2, "Location '%s' error. Object '%s' not found\n", m_owner->GetScriptName().c_str(), name.c_str());
    }
    return found;
}

std::vector<cSceneObject*> cNameListCommand::FindAllBut() const
{
    std::vector<cSceneObject*> found;
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return found;
    for (cSceneObject* object : location->GetClickables())
    {
        // Compares the object's own name, not a path, so a dotted path in the list spares an
        // object only if its own name is that same text.
        if (std::find(m_names.begin(), m_names.end(), object->GetName()) == m_names.end())
            found.push_back(object);
    }
    return found;
}

const char* cNameListCommand::TestListed(bool (*flag)(cSceneObject*)) const
{
    for (const cCommandText& name : m_names)
    {
        cSceneObject* object = m_owner->FindObject(name.str());
        if (!object)
        {
            KV2_LOG(2, "Location '%s' error. Object '%s' not found\n", m_owner->GetScriptName().c_str(), name.c_str());
            continue;
        }
        if (!flag(object))
            return "false";
    }
    // Reached too when the list is empty or none of its objects exist.
    return "true";
}
