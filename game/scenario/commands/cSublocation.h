#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// "sublocation": opens a close-up and waits until it is closed, or closes the open one. The
// last "item" with a name names the close-up.
class cSublocation : public cCommand
{
public:
    using cCommand::cCommand;

    // Until the effect exists: done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const std::string& GetCloseUpName() const { return m_closeUpName; }

private:
    std::string m_closeUpName;
};
