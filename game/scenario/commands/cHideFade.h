/*
 * Fades run on the owner's location, while reading and finding the names is left to
 * cNameListCommand.
 */
#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "hidefade": fades the listed objects out.
class cHideFade : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
