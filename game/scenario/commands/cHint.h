#pragma once

#include "game/scenario/commands/cSingleNameCommand.h"

// "hint": plays a dialogue of the location and waits for its end.
class cHint : public cSingleNameCommand
{
public:
    using cSingleNameCommand::cSingleNameCommand;
    // The location takes no clicks while its dialogue of that name runs; then it is enabled again.
    void Start() override;
    int Poll() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
