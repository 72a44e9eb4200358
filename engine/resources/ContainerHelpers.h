#pragma once

#include <map>
#include <string>
#include <vector>

// Position of the first element equal to text (exact byte comparison); -1 when there is
// none. The pack writer turns names into table indexes with it.
int FindStringIndex(const std::vector<std::string>& strings, const std::string& text);

// Deletes every value through its destructor, in key order, then empties the map.
template <class T> void DeleteMapValues(std::map<std::string, T*>& map)
{
    for (auto& entry : map)
    {
        delete entry.second;
        entry.second = nullptr;
    }
    map.clear();
}
