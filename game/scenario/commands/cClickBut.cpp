#include "game/scenario/commands/cClickBut.h"

const char* cClickBut::GetTypeName() const
{
    return "click_but";
}

cCommand* cClickBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cClickBut(kind, owner);
}
