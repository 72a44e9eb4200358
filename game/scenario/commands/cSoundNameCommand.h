#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// A command on one sound: the "name" of its last "item".
class cSoundNameCommand : public cCommand
{
public:
    using cCommand::cCommand;

    // Until the command's own effect exists it is done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;

    const std::string& GetSoundName() const { return m_soundName; }

protected:
    std::string m_soundName;
};
