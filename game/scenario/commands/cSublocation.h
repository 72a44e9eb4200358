#pragma once

#include "game/scenario/cCommand.h"

#include <string>

class cLocationForm;

// "sublocation": opens a close-up and waits until it is closed, or closes the open one. The
// last "item" with a name names the close-up.
class cSublocation : public cCommand
{
public:
    using cCommand::cCommand;

    // Opens the close-up when it holds any object; without one closes the open close-up (or,
    // in a close-up's own script, that close-up).
    void Start() override;
    // Waits while the close-up is visible.
    int Poll() override;
    // Makes the close-up now, while the script is parsed.
    void ParseItem(const cXmlNode& item) override;
    // A close-up with something to do (type 3), then the children.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const std::string& GetCloseUpName() const { return m_closeUpName; }

private:
    std::string m_closeUpName;
    cLocationForm* m_closeUp = nullptr;
};
