#pragma once

#include "game/scenario/cCommand.h"

#include <string>
#include <vector>

// A command whose "item" arguments are a list of names, in document order.
class cNameListCommand : public cCommand
{
public:
    using cCommand::cCommand;

    // Until the command's own effect exists it is done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;

    const tNames& GetNames() const { return m_names; }

protected:
    tNames m_names;
};
