#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// A command on one inventory item with a count: the last "item"'s "name" split at its first
// "#" into the item and the decimal count after it (1 without "#").
class cItemCountCommand : public cCommand
{
public:
    // Inline: a script makes thousands of these.
    cItemCountCommand(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

    // Until the command's own effect exists it is done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;

    std::string_view GetItem() const { return m_item; }
    int GetCount() const { return m_count; }

protected:
    cCommandText m_item;
    int m_count = 0;
};
