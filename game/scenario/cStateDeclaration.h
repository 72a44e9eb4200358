#pragma once

#include "game/scenario/cCommand.h"

// The root of one state's tree: always done with the empty outcome, so its children without
// "result" are the alternatives tried every frame. An "item" directly under a state is ignored.
class cStateDeclaration : public cCommand
{
public:
    explicit cStateDeclaration(cScriptOwner* owner);

    void Start() override {}
    int Poll() override { return kDone; }
    const char* GetTypeName() const override { return "state_declaration"; }
};
