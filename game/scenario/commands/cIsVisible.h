#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "isvisible": condition: are all listed objects visible.
class cIsVisible : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    // Walks only the branch of the value the condition has now.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
