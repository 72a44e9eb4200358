#pragma once

#include "game/scenario/cCommand.h"

#include <string>
#include <vector>

class cSceneObject;

// A command whose "item" arguments are a list of names, in document order.
class cNameListCommand : public cCommand
{
public:
    // Inline: a script makes thousands of these.
    cNameListCommand(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

    // Until the command's own effect exists it is done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;

    const tNames& GetNames() const { return m_names; }

protected:
    // The listed objects that exist, as dotted paths below the owner; each missing one is
    // logged and skipped.
    std::vector<cSceneObject*> FindListed() const;
    // The owner location's clickable objects whose own name is not listed, in clickable order.
    std::vector<cSceneObject*> FindAllBut() const;
    // The condition over the listed objects' own flags ("true" or "false"): a missing object is
    // logged and does not count; the first false flag ends the walk.
    const char* TestListed(bool (*flag)(cSceneObject*)) const;

    tNames m_names;
};
