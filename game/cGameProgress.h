#pragma once

#include "engine/profiles/cProfile.h"
#include "game/sProgressRecord.h"

#include <string>
#include <vector>

class cCommand;
class cSceneObject;

// The saved progress of one player: the game's kind of profile. The profile manager makes one
// per player; the current profile is the game's current progress. Used on the main thread.
class cGameProgress : public cProfile, public sProgressRecord
{
public:
    // Profile format version the game hands to the profile manager.
    static constexpr u32 kProfileVersion = 18;

    cGameProgress();

    // The profile manager's creator.
    static cProfile* Create();
    // The current profile as progress; null when there is none.
    static cGameProgress* GetCurrent();

    // Tells the player, one message box at a time, of saved files that could not be read and
    // where their copies were kept, and of a save that failed, offering to try again. Called
    // every frame; waits while the dialogs are not made or one of them is shown.
    static void ShowSaveNotices();

    // Loads the profile file; the record then is the current progress.
    void OnSelect() override;
    // Saves the profile file.
    void OnDeselect() override;
    void WriteBody(cStream& stream) override;
    // An empty stream changes nothing. Every count and length is checked against the bytes
    // left before anything is allocated; at the first field that does not fit the read stops
    // with a log line and the fields not read take their defaults. An empty or cut stream is
    // reported damaged, so that the profile file is kept aside.
    void ReadBody(cStream& stream) override;

    // Every field back to its default but the name; the reset count goes up by one.
    void Reset();
    // Adds delta to the item's count. Counts never go below 0: an entry reaching 0 or less is
    // removed, and a delta of 0 or less for an item not held changes nothing.
    void AddInventory(const std::string& item, i32 delta);

    // The stored state name; a shared empty string when the location has no record.
    const std::string& GetLocationStateName(const std::string& location) const;
    void SetLocationStateName(const std::string& location, const std::string& state);
    // The location's record (made when missing) gets the stored tree of the state.
    void StoreCommandTree(const std::string& location, const cCommand& state);
    // False when the location has no record or the stored tree does not fit the state.
    bool RestoreCommandTree(const std::string& location, cCommand& state);
    // Applies the saved flags to the location's top-level objects; false when the location
    // has no record or any object (at any depth) has none.
    bool RestoreObjects(const std::string& location, const std::vector<cSceneObject*>& objects);
    // The first child record of parent named like the object: enabled, visible (fresh when it
    // comes into view), motion and animation, then the same for each child object.
    static bool ApplyObjectRecord(const sObjectRecord& parent, cSceneObject& object);
};
