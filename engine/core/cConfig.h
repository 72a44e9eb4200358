#pragma once

#include "engine/core/PropertyMap.h"
#include "engine/core/Singletone.h"
#include "engine/core/cScopedLock.h"

#include <string>
#include <utility>
#include <vector>

// The process-wide settings: string keys with defaults set here, overridden by the
// per-user file at start-up. Owners bind their members to keys through
// GetProperties(), so a value from the file flows into the member, and the
// member's current value is what Save writes. Keys marked persistent are saved with their
// current value; every other key read from the file is written back as it was read, so a
// run that binds only some keys never drops the others.
class cConfig : public Singletone<cConfig>
{
public:
    cConfig();

    // The key's value as text; a key nothing set reads as empty. The reference
    // stays valid until the key is read or set again.
    const std::string& GetValue(const std::string& key);
    // A bound member receives the converted value at once; an unbound key stores the text.
    void SetValue(const std::string& key, const std::string& text);
    void SetValue(const std::string& key, bool persistent, const std::string& text);
    // Marks the key to be saved; a key marked twice is saved once, in first-marked order.
    void AddPersistentKey(const std::string& key);
    const std::vector<std::string>& GetPersistentKeys() const { return m_persistentKeys; }

    PropertyMap& GetProperties() { return m_values; }

    // Computes and creates the user folder, points "engine_directory" and
    // "log_directory" at it, then applies the items of "<short_name>.xml" found
    // there (at most 1000), wherever they stand below its config element. The keys the engine
    // sets at start (the folders, the names they are made of, "log" and "hard_log") are not
    // taken from the file. False when the folder is unknown or the file cannot be read, parsed
    // or read whole; the values set so far, and the items read, stand either way.
    bool Load();
    // Whether Load found the file but could not read it whole (it cannot be opened, is not valid
    // XML, has no config element, was cut short or holds too many items): the next Save would
    // replace bytes nobody read, so the caller keeps the file aside first. A folder in its place
    // is no such file.
    // Until the caller says it was kept aside, Save leaves it alone and fails.
    bool IsFileUnreadable() const { return m_fileUnreadable; }
    void FileKeptAside() { m_fileUnreadable = false; }

    // Writes the persistent keys, then the other keys the file held (no more than Load reads), to
    // "<engine_directory>\<short_name>.xml" without ever losing the old file. With
    // no key to write nothing is written (an aborted start-up must not wipe the
    // saved settings), nor over a file Load could not read. False, with a log line, when the
    // file could not be written.
    bool Save();
    // Whether the last Save failed; its reason in words, with the path.
    bool LastSaveFailed() const { return !m_lastSaveError.empty(); }
    const std::string& GetLastSaveError() const { return m_lastSaveError; }

    // The folder Load computed; empty before.
    const std::string& GetUserFolder() const { return m_userFolder; }
    // Whether Load found or made that folder: one that cannot be made holds no saves.
    bool IsUserFolderMade() const { return m_userFolderMade; }
    // The file Load reads and Save writes.
    std::string GetFilePath();

private:
    void RememberReadItem(const std::string& key, const std::string& value);

    cCriticalSection m_lock;
    PropertyMap m_values;
    std::vector<std::string> m_persistentKeys;
    // The items of the file as read, in file order; a key read twice keeps its last value.
    std::vector<std::pair<std::string, std::string>> m_readItems;
    std::string m_userFolder;
    bool m_userFolderMade = false;
    bool m_fileUnreadable = false;
    std::string m_lastSaveError;
};
