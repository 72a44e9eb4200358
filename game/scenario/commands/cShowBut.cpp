#include "game/scenario/commands/cShowBut.h"

const char* cShowBut::GetTypeName() const
{
    return "show_but";
}

cCommand* cShowBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cShowBut(kind, owner);
}
