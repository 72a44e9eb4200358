/*
 * Keeps the one hint record, built on first use, and resets it to its starting values.
 */
#include "game/scenario/sHintContext.h"

sHintContext& sHintContext::Get()
{
    static sHintContext context;
    return context;
}

void ClearHintContext()
{
    sHintContext& context = sHintContext::Get();
    context.filterName.clear();
    context.objectName.clear();
    context.itemName.clear();
    context.position = cVector3d(0, 0, 0);
}
