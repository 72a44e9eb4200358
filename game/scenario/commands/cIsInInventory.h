#pragma once

#include "game/scenario/cCommand.h"

#include <string>
#include <vector>

// "isininventory": condition, does the player hold all listed items. Every "item" adds a
// test: its "name" split at the last "#" into the item and the least count (0 without "#").
class cIsInInventory : public cCommand
{
public:
    cIsInInventory(const char* kind, cScriptOwner* owner);

    // Outcome "true" when every listed item is held with at least its count, else "false".
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const tNames& GetNames() const { return m_names; }
    const tList<int>& GetCounts() const { return m_counts; }
    // Only the branch of the value the test gives now.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;

private:
    const char* Test() const;

    tNames m_names;
    tList<int> m_counts;
};
