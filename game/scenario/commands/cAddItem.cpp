#include "game/scenario/commands/cAddItem.h"

const char* cAddItem::GetTypeName() const
{
    return "additem";
}

cCommand* cAddItem::Create(const char* kind, cScriptOwner* owner)
{
    return new cAddItem(kind, owner);
}
