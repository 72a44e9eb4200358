#pragma once

#include "engine/core/Types.h"
#include "engine/core/cMemoryStream.h"

#include <map>
#include <string>
#include <vector>

// Everything the game remembers for one player, as plain data. The player's profile
// (cGameProgress) is this record plus the name; its file holds exactly these fields.
struct sProgressRecord
{
    // Saved flags of one scene object and its children, in child order.
    struct sObjectRecord
    {
        std::string name;
        std::vector<sObjectRecord> children;
        bool enabled = false;
        bool visible = false;
        // What the object's motion player and visual were playing; empty when nothing.
        std::string motion;
        std::string animation;

        bool operator==(const sObjectRecord&) const = default;
    };

    // One location (main location or close-up), by its name.
    struct sLocationRecord
    {
        // The root's own fields stay empty; its children are the location's top-level objects.
        sObjectRecord objects;
        std::string stateName;
        // The stored command tree of the current state.
        cMemoryStream commandTree;

        bool operator==(const sLocationRecord& other) const;
    };

    struct sInventoryEntry
    {
        std::string item;
        i32 count = 0;

        bool operator==(const sInventoryEntry&) const = default;
    };

    std::string currentLocation;
    // In order of first arrival.
    std::vector<sInventoryEntry> inventory;
    std::map<std::string, sLocationRecord> locations;
    // Aims: 0 none, 1 active, 2 solved.
    std::map<std::string, i32> stateMap;
    std::map<std::string, std::u16string> textMap;
    std::map<std::string, bool> helpShown;
    // Dotted paths, relative to the main location, of the objects attached to the cursor.
    std::vector<std::string> cursorObjects;
    bool panelShown = false;
    bool searchListOpen = false;
    bool searchMode = false;
    // 0 to 1; 1 means a hint is ready.
    f32 hintCharge = 0.0f;
    std::string currentSearchList;
    i32 searchTargetCount = 0;
    i32 searchFoundCount = 0;
    std::vector<std::string> activeSearchItems;
    std::vector<std::string> loopSounds;
    // 0-based diary entries, one per mark, repeats allowed; the last is the current one.
    std::vector<i32> mapMarks;
    std::string music;
    i32 resetCount = 0;
    // The next start of the game resets the record first.
    bool restart = false;
    bool searchHelpShown = false;
    // The dialogue under way (its group and key, the alias applied) and how many of its phrases
    // have been shown, the last of them on screen; 0 when none runs. Its next start resumes there.
    std::string dialogueGroup;
    std::string dialogueKey;
    i32 dialoguePhrase = 0;

    bool operator==(const sProgressRecord&) const = default;
};
