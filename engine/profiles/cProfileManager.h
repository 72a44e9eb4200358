#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"

#include <atomic>
#include <functional>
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
    // The note of a rename or delete under way, "profiles.journal": the magic, the name, and the
    // new name (empty for a delete), so that a start after a kill finds the progress.
    static constexpr u32 kJournalMagic = 0x4A465250; // "PRFJ"
    // More players than any menu shows; a longer list (a crafted one) would hold up the start.
    static constexpr u32 kMaxProfiles = 1000;

    cProfileManager();
    // Destroys the profiles without saving them: the game saves progress itself.
    ~cProfileManager() override;

    // Stores the three values, removes stale temporary files of earlier saves, then loads the
    // list and selects the last current profile.
    void Init(tCreator creator, cProfileListener* listener, u32 version);

    // Whether name can be a player's: not empty, and every unit one the name box takes (no control
    // character, no surrogate half). Such names have files of their own: no byte of their UTF-8 is
    // below 32, so the decimal runs of EncodeName (2 or 3 digits, or "-" and more) read back one way.
    static bool IsTypeableName(const std::u16string& name);

    // False for an empty name, one that exists, or with kMaxProfiles players already; false and
    // logged for a name that is not typeable or whose file a listed player has. The new profile is
    // made current only when asked (the old one saved), with one write of the list for both; a file
    // on disk of the same name (a player the list lost) is taken up, never deleted.
    bool CreateProfile(const std::u16string& name, bool makeCurrent = false);
    // False for an unknown name; otherwise that profile becomes current (the old one saved).
    bool SelectProfile(const std::u16string& name);
    // False when the old name is unknown or the new one is empty or exists (logged when it is not
    // typeable or its file is a listed player's), and when a file or
    // folder of the new name is on disk (a player the list lost): it is never replaced. The list
    // naming the new name is written first, then the file follows; the journal lets the next
    // start finish a rename a kill cut short. False too, with the old name kept, when the list
    // or the file could not follow.
    bool RenameProfile(const std::u16string& oldName, const std::u16string& newName);
    // False for an unknown name; the profile is not saved. The list is written first, without it
    // and with nextCurrent (when that names a profile) made current in the same write; its file
    // is deleted after, or by the next start when a kill or a failed list write came between.
    // False too when the journal could not be written, or the file could not be deleted: the
    // player then stays listed (and current, if it was) with its file, and the reason is kept
    // (GetLastChangeError, GetFailedDeleteError).
    bool DeleteProfile(const std::u16string& name, const std::u16string& nextCurrent = {});
    // Why the last rename or delete failed, as "PATH: why"; empty when it worked, and when it was
    // refused for its name alone (unknown, empty, taken, or a file or folder of that name on disk).
    const std::string& GetLastChangeError() const { return m_lastChangeError; }
    // Why a delete the player asked for was not done, when none of that player has worked since;
    // empty otherwise. Kept past the manager's end, for the run's exit status.
    static std::string GetFailedDeleteError();

    // Every name in code-unit order; true when there is at least one.
    bool GetProfileNames(std::vector<std::u16string>& out) const;
    // The current profile's name, or a shared empty string.
    const std::u16string& GetCurrentProfileName() const;
    cProfile* FindProfile(const std::u16string& name) const;

    // Writes the list file through a temporary file; false (logged) when it failed, and when
    // the list on disk could not be read nor moved aside.
    bool Save();
    // Saves again each file whose last save failed: the list, and the profiles' files.
    void RetryFailedSaves();
    // Reads the list file. A missing file changes nothing; a foreign, damaged or unopenable one
    // is moved aside whole (cProfile::KeepUnreadableFile), keeping the names read before the
    // damage, and so is one of more than kMaxProfiles players (the first are kept), one naming a
    // player whose name is not typeable (left out) or one whose names would share a file (the
    // first of them is kept): those three are written again at once with the players read, so the
    // next start finds them. A file of another version is moved
    // aside with every ".profile" file of the folder; a folder in its place is reported and left.
    // Each is queued for the player.
    void Load();

    bool IsCheatMode() const { return m_cheatMode.load(std::memory_order_relaxed); }
    void SetCheatMode(bool on) { m_cheatMode.store(on, std::memory_order_relaxed); }

    u32 GetVersion() const { return m_version; }
    static std::string GetListPath();
    static std::string GetJournalPath();

    // Called with the name of each step of a rename or delete once it is on disk ("journal",
    // "list", "file"): where a kill may fall, for tests.
    static void SetStepObserver(std::function<void(const char*)> observer);

private:
    void DeleteAllProfiles();
    // The listed player whose file is at path; null when none.
    const cProfile* FindFileOwner(const std::string& path) const;
    // Logs and returns false when name cannot be given to a player (see IsTypeableName), or when
    // a listed player other than except already has its file.
    bool AcceptName(const std::u16string& name, const std::u16string& except = {}) const;
    // A new profile from the creator, named; null without a creator.
    cProfile* MakeProfile(const std::u16string& name) const;
    void KeepAllFilesAside(const std::string& listPath);
    // Deletes what saves killed before their rename left in the engine directory.
    void RemoveStaleTemporaryFiles();
    // Saves the list and waits for its write; whether it was written.
    bool SaveNow();
    // False with reason ("PATH: why") when the journal could not be written.
    bool WriteJournal(const std::u16string& name, const std::u16string& newName, std::string* reason);
    // Removes the journal; a folder in its place is said and kept aside, as a damaged file is.
    void ClearJournal();
    // Reads the journal a kill left, and finishes or forgets its change against the list just
    // read; the journal is then removed. True when the list gained a player whose file a delete
    // cut short could not delete: it is to be written.
    bool FinishInterruptedChange();

    std::atomic<bool> m_cheatMode{false};
    tCreator m_creator = nullptr;
    std::map<std::u16string, cProfile*> m_profiles;
    cProfileListener* m_listener = nullptr;
    u32 m_version = 0;
    // The list on disk could not be read nor moved aside: a save would replace it unread.
    bool m_listUnreadable = false;
    std::string m_lastChangeError;
    // The deletes not done, by player, with their reasons.
    static std::map<std::u16string, std::string> s_failedDeletes;
};
