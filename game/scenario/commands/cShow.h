/*
 * Shows without a fade; the names are read and resolved to objects by cNameListCommand.
 */
#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "show": shows the listed objects.
class cShow : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
