#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "additem": puts hidden items on the search list, or a random number of them.
class cAddItem : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;
    // "random" N puts N unlisted search groups on the list; otherwise each named object joins it.
    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
