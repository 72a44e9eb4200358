/*
 * Compares two saved locations by value, the command trees by their bytes.
 */
#include "game/sProgressRecord.h"

#include <cstring>

bool sProgressRecord::sLocationRecord::operator==(const sLocationRecord& other) const
{
    const u32 size = commandTree.GetSize();
    // Equal sizes are settled before memcmp, which empty trees skip.
    return objects == other.objects && stateName == other.stateName && size == other.commandTree.GetSize() &&
           (size == 0 || std::memcmp(commandTree.GetData(), other.commandTree.GetData(), size) == 0);
}
