#pragma once

#include "engine/core/Types.h"

#include <map>
#include <string>
#include <vector>

class cStream;

// One player's named profile. The engine knows its file and writes it safely; the game's
// derived class supplies the body. Profiles are saved on the main thread only; with saves in the
// background (SetSavesInBackground) the main thread makes the bytes and the file writer's thread
// writes and syncs them.
class cProfile
{
public:
    cProfile();
    virtual ~cProfile();

    // Loads the profile file.
    virtual void OnSelect();
    // Saves the profile file.
    virtual void OnDeselect();
    // The whole content of the profile file; the base writes nothing.
    virtual void WriteBody(cStream& stream);
    // Hands the profile file to ReadBody when it exists; nothing happens otherwise. A file
    // the body reader calls damaged, or one that cannot be opened, is moved aside whole
    // (KeepUnreadableFile) before any save can write over it; when it cannot be moved, this
    // profile refuses to save over it. A folder in its place is said and left alone.
    virtual void Load();
    // Reads what WriteBody wrote. The stream may be damaged or cut short: a reader checks
    // what it reads against what is left, and calls ReportDamagedBody when the file was not
    // what it wrote. The base reads nothing.
    virtual void ReadBody(cStream& stream);

    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }

    // engine directory + "\" + encoded name + ".profile".
    std::string GetFilePath() const { return GetFilePath(m_name); }
    static std::string GetFilePath(const std::u16string& name);
    // Writes the body through a temporary file renamed over the profile file, so a failed
    // write keeps the old file; false (logged, with the reason in words) on failure, and
    // when the file on disk could not be read nor moved aside. In the background the bytes are
    // queued and true is returned: a failed write is logged and counted when it is made.
    bool Save();
    // Nothing when already current; otherwise the current profile is deselected (saved),
    // this one becomes current and is selected (loaded).
    void MakeCurrent();

    // The process-wide current profile, null when none.
    static cProfile* GetCurrent() { return s_current; }
    // Each byte of the UTF-8 name as a signed decimal number, all concatenated:
    // "abc" gives "979899", a byte 0xD0 gives "-48". A lone surrogate counts as its own three
    // bytes (0xD800 as ED A0 80), so names that differ in one have files of their own.
    static std::string EncodeName(const std::u16string& name);

    // What the player is to be told of a saved file the game could not take up.
    struct sUnreadableFile
    {
        enum eKind
        {
            kDamaged,      // could not be read or was not what the game writes
            kFolder,       // a folder stands where the file belongs; it is left alone
            kOtherVersion, // written by another version of the game
        };
        eKind kind = kDamaged;
        // As the system writes them; copy is empty when the file stayed where it was.
        std::string path;
        std::string copy;
    };

    // Moves a saved file that could not be read to "<path>.unreadable-<date>-<time>" (numbered
    // when taken), so that nothing written in its place loses it, logs it and queues it for the
    // player. Returns the copy's path; empty when the file could not be moved (also queued).
    static std::string KeepUnreadableFile(const std::string& path,
                                          sUnreadableFile::eKind kind = sUnreadableFile::kDamaged);
    // Queues a folder found where a saved file belongs, for the player.
    static void ReportFolderInPlaceOfFile(const std::string& path);
    // The copies kept aside since the last call, as the system writes their paths.
    static std::vector<std::string> TakeKeptCopies();
    // Everything queued for the player since the last call (either Take empties the queue).
    static std::vector<sUnreadableFile> TakeUnreadableFiles();
    static bool HasUnreadableFiles() { return !s_unreadable.empty(); }
    // Whether the last save made so far of some file (a profile's or the profile list's) failed:
    // a later save of another file that works does not make up for it. Saves still queued are
    // not waited for.
    static bool LastSaveFailed() { return !GetLastSaveError().empty(); }
    // The reason in words with the path, for the player, of the newest failure among the files
    // whose last save failed; empty when none.
    static std::string GetLastSaveError();
    // Whether the last save of the file at path made so far failed.
    static bool SaveFailed(const std::string& path);
    // Why the last save of the file at path made so far failed, with its path; empty when it worked.
    static std::string GetSaveError(const std::string& path);
    // The paths (as given to the saves) of the files whose last save failed.
    static std::vector<std::string> GetFailedSaves();
    // How many saves have failed in this process, so a caller sees each new failure once.
    static u32 GetSaveFailureCount();

    // Whether saves of profiles and of the list are written by the file writer's thread (the
    // game's choice; turning it on starts the thread, so that no frame that saves pays for its
    // start) or at once on the caller's thread (the default).
    static void SetSavesInBackground(bool on);
    static bool AreSavesInBackground();
    // Returns once every queued save has been written (or has failed) and been reported.
    static void WaitForSaves();
    // Returns once no save of path is queued or under way: for anything that reads, moves or
    // deletes a saved file.
    static void WaitForSave(const std::string& path);

protected:
    // Called by ReadBody when the file is not what WriteBody writes (empty, cut short, foreign).
    void ReportDamagedBody() { m_bodyDamaged = true; }

private:
    friend class cProfileManager;
    // The manager forgets the current profile when it deletes or reloads profiles.
    static void SetCurrent(cProfile* profile) { s_current = profile; }
    // Writes a saved file through the safe write, at once or queued, and remembers how the
    // last one went.
    static bool SaveFile(const std::string& path, const void* data, u32 size);
    // The outcome of the save of path numbered sequence (numbered as asked): every failure counts,
    // and for each file the last save asked for that has ended is the last word.
    static void RecordSaveOutcome(const std::string& path, u64 sequence, const std::string& error);
    // A file deleted on purpose has no save to make good; a file moved takes its outcome along.
    static void ForgetSaveOutcome(const std::string& path);
    static void ForgetSaveOutcomes();
    static void MoveSaveOutcome(const std::string& from, const std::string& to);
    static u64 NextSaveSequence();
    // Counts a save refused because the file there could not be read; false.
    static bool RefuseSaveOverUnreadable(const std::string& path);

    std::u16string m_name;
    bool m_bodyDamaged = false;
    // The file on disk could not be read nor moved aside: a save would replace it unread.
    bool m_fileUnreadable = false;
    static cProfile* s_current;
    // The save outcome, written by whichever thread made the save: guarded by a lock of its own.
    struct sSaveOutcome
    {
        u64 sequence = 0;
        std::string error;
    };
    static std::map<std::string, sSaveOutcome> s_saveOutcomes;
    static u32 s_saveFailures;
    static u64 s_saveSequence;
    static std::vector<sUnreadableFile> s_unreadable;
};
