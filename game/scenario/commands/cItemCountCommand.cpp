/*
 * Reads one inventory item and its count for derived commands; each further item replaces both
 * values.
 */
#include "game/scenario/commands/cItemCountCommand.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "game/location/cLocationForm.h"

void cItemCountCommand::Start() {}

int cItemCountCommand::Poll()
{
    return kDone;
}

void cItemCountCommand::ParseItem(const cXmlNode& item)
{
    const std::string* value = item.FindAttributeValue("name");
    const std::string_view name = value ? std::string_view(*value) : std::string_view();
    // The first "#" splits: "coin#5" gives "coin" and 5, and plain "coin" gives 1. An item without
    // a "name" leaves the text empty, so no model is preloaded.
    const size_t hash = name.find('#');
    m_item.Assign(name.substr(0, hash));
    m_count = hash == std::string_view::npos ? 1 : StringToInt(name.substr(hash + 1));
    // The location keeps the item's model loaded, so the flight to the strip finds it.
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner); location && !m_item.empty())
        location->PreloadModel(m_item.str());
}
