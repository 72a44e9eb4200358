#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

class cProfile;
class cProfileListener;

// The players' profiles: the list file "profiles.data" in the engine directory, one
// ".profile" file per player, the current profile and the game's cheat-mode flag.
// Every change of the list rewrites the list file (queued when saves are in the background;
// whatever reads, moves or deletes a saved file here waits for its queued writes). Main thread only.
class cProfileManager : public Singletone<cProfileManager>
{
public:
    using tCreator = cProfile* (*)();

    static constexpr u32 kMagic = 0x4C465250; // "PRFL"
    // More players than any menu shows; a longer list (a crafted one) would hold up the start.
    static constexpr u32 kMaxProfiles = 1000;

    cProfileManager();
    // Destroys the profiles without saving them: the game saves progress itself.
    ~cProfileManager() override;

    // Stores the three values, removes stale temporary files of earlier saves, then loads the
    // list and selects the last current profile.
    void Init(tCreator creator, cProfileListener* listener, u32 version);

    // False for an empty name, one that exists, or with kMaxProfiles players already. The new profile is made current only when
    // asked (the old one saved), with one write of the list for both; a file on disk of the
    // same name (a player the list lost) is taken up, never deleted.
    bool CreateProfile(const std::u16string& name, bool makeCurrent = false);
    // False for an unknown name; otherwise that profile becomes current (the old one saved).
    bool SelectProfile(const std::u16string& name);
    // False when the old name is unknown or the new one is empty or exists; the file follows.
    bool RenameProfile(const std::u16string& oldName, const std::u16string& newName);
    // False for an unknown name; the profile is not saved, its file is deleted.
    bool DeleteProfile(const std::u16string& name);

    // Every name in code-unit order; true when there is at least one.
    bool GetProfileNames(std::vector<std::u16string>& out) const;
    // The current profile's name, or a shared empty string.
    const std::u16string& GetCurrentProfileName() const;
    cProfile* FindProfile(const std::u16string& name) const;

    // Writes the list file through a temporary file; false (logged) when it failed, and when
    // the list on disk could not be read nor moved aside.
    bool Save();
    // Reads the list file. A missing file changes nothing; a foreign, damaged or unopenable one
    // is moved aside whole (cProfile::KeepUnreadableFile), keeping the names read before the
    // damage, and so is one of more than kMaxProfiles players (the first are kept) or one whose
    // names would share a file (the first of them is kept); a file of another version is moved
    // aside with every ".profile" file of the folder; a folder in its place is reported and left.
    // Each is queued for the player.
    void Load();

    bool IsCheatMode() const { return m_cheatMode.load(std::memory_order_relaxed); }
    void SetCheatMode(bool on) { m_cheatMode.store(on, std::memory_order_relaxed); }

    u32 GetVersion() const { return m_version; }
    static std::string GetListPath();

private:
    void DeleteAllProfiles();
    // A new profile from the creator, named; null without a creator.
    cProfile* MakeProfile(const std::u16string& name) const;
    void KeepAllFilesAside(const std::string& listPath);
    // Deletes what saves killed before their rename left in the engine directory.
    void RemoveStaleTemporaryFiles();

    std::atomic<bool> m_cheatMode{false};
    tCreator m_creator = nullptr;
    std::map<std::u16string, cProfile*> m_profiles;
    cProfileListener* m_listener = nullptr;
    u32 m_version = 0;
    // The list on disk could not be read nor moved aside: a save would replace it unread.
    bool m_listUnreadable = false;
};
