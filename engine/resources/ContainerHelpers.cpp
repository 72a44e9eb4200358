/*
 * Searches linearly from the front, so a duplicated text yields its lowest index.
 */
#include "engine/resources/ContainerHelpers.h"

int FindStringIndex(const std::vector<std::string>& strings, const std::string& text)
{
    for (std::size_t i = 0; i < strings.size(); ++i)
    {
        if (strings[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}
