#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "changedialog": redirects the dialogue named first to the one named last.
class cChangeDialog : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    // Later requests for the first dialogue play the last one (nothing without the manager).
    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
