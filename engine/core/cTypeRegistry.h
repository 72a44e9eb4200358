#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// Type name -> creator. The scene-object types, the script commands and the
// minigames each own one. A creator's index is its position and never changes;
// the first registration of a name wins. The registry never owns what it creates.
template <class TResult, class TFirst, class TSecond> class cTypeRegistry
{
public:
    using Creator = TResult* (*)(TFirst, TSecond);

    void Register(const std::string& name, Creator creator)
    {
        auto it = m_index.find(name);
        if (it != m_index.end() && it->second >= 0)
            return;
        m_creators.push_back(creator);
        m_index[name] = int(m_creators.size()) - 1;
    }

    // Null for a name that is not registered; otherwise whatever the creator returns.
    TResult* Create(const std::string& name, TFirst first, TSecond second) const
    {
        return CreateByIndex(FindIndex(name), first, second);
    }

    TResult* CreateByIndex(int index, TFirst first, TSecond second) const
    {
        if (index < 0 || index >= int(m_creators.size()))
            return nullptr;
        return m_creators[size_t(index)](first, second);
    }

    int FindIndex(const std::string& name) const
    {
        auto it = m_index.find(name);
        return it == m_index.end() ? -1 : it->second;
    }

    std::string GetName(int index) const
    {
        for (const auto& [name, i] : m_index)
            if (i == index)
                return name;
        return {};
    }

    int GetCount() const { return int(m_creators.size()); }

private:
    std::vector<Creator> m_creators;
    std::unordered_map<std::string, int> m_index;
};
