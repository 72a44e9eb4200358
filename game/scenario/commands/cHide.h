/*
 * Adds only the effect on the objects; reading the items and finding the objects come from
 * cNameListCommand.
 */
#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "hide": hides the listed objects.
class cHide : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
