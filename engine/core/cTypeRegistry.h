#pragma once

#include "engine/core/NameKey.h"
#include "engine/core/TextUtils.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Type name -> creator. The scene-object types, the script commands and the
// minigames each own one. A creator's index is its position and never changes;
// the first registration of a name wins. The registry never owns what it creates.
//
// A location script asks the command registry once per element, so the look-up is an
// open-addressed table with a hash of a few loads, inline, rather than a general map.
template <class TResult, class TFirst, class TSecond> class cTypeRegistry
{
public:
    using Creator = TResult* (*)(TFirst, TSecond);

    void Register(const std::string& name, Creator creator)
    {
        if (FindIndex(name) >= 0)
            return;
        m_creators.push_back(creator);
        m_names.push_back(name);
        if (2 * m_names.size() > m_slots.size())
            Rehash(m_slots.empty() ? 64 : 2 * m_slots.size());
        else
            Place(int(m_names.size()) - 1);
    }

    // Null for a name that is not registered; otherwise whatever the creator returns.
    TResult* Create(const std::string& name, TFirst first, TSecond second) const
    {
        const sSlot* slot = Find(name);
        return slot ? slot->creator(first, second) : nullptr;
    }

    // The creator of the name, or null when it is not registered.
    Creator FindCreator(std::string_view name) const
    {
        const sSlot* slot = Find(name);
        return slot ? slot->creator : nullptr;
    }

    TResult* CreateByIndex(int index, TFirst first, TSecond second) const
    {
        if (index < 0 || index >= int(m_creators.size()))
            return nullptr;
        return m_creators[size_t(index)](first, second);
    }

    int FindIndex(const std::string& name) const
    {
        const sSlot* slot = Find(name);
        return slot ? slot->index : -1;
    }

    std::string GetName(int index) const
    {
        if (index < 0 || index >= int(m_names.size()))
            return {};
        return m_names[std::size_t(index)];
    }

    int GetCount() const { return int(m_creators.size()); }

private:
    struct sSlot
    {
        sNameKey key;
        int index = -1;
        Creator creator = nullptr;
    };

    const sSlot* Find(std::string_view name) const
    {
        if (m_slots.empty())
            return nullptr;
        const sNameKey key = MakeNameKey(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = HashNameKey(key) & mask;; slot = (slot + 1) & mask)
        {
            const sSlot& entry = m_slots[slot];
            if (entry.index < 0)
                return nullptr;
            // Up to 16 bytes the key is the whole name; a longer one is compared in full.
            if (entry.key == key && (name.size() <= 16 || SameText(m_names[std::size_t(entry.index)], name)))
                return &entry;
        }
    }


    void Place(int index)
    {
        const sNameKey key = MakeNameKey(m_names[std::size_t(index)]);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = HashNameKey(key) & mask;
        while (m_slots[slot].index >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = {key, index, m_creators[std::size_t(index)]};
    }

    void Rehash(std::size_t size)
    {
        m_slots.assign(size, sSlot());
        for (int i = 0; i < int(m_names.size()); ++i)
            Place(i);
    }

    std::vector<Creator> m_creators;
    // By index. The table is never more than half full; a free slot has the index -1.
    std::vector<std::string> m_names;
    std::vector<sSlot> m_slots;
};
