#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// A command with one name argument: the "name" of its last "item".
class cSingleNameCommand : public cCommand
{
public:
    cSingleNameCommand(const char* kind, cScriptOwner* owner);

    // Until the command's own effect exists it is done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;

    std::string_view GetName() const { return m_name; }

protected:
    cCommandText m_name;
};
