#include "game/scenario/commands/cIsVisible.h"

const char* cIsVisible::GetTypeName() const
{
    return "isvisible";
}

cCommand* cIsVisible::Create(const char* kind, cScriptOwner* owner)
{
    return new cIsVisible(kind, owner);
}
