#include "engine/core/cConfig.h"

#include "engine/core/FileUtils.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cXmlDocument.h"

#include <algorithm>

namespace
{
// What the engine sets itself at start: the folders of the saves and of the log, the names they
// are made of, and whether there is a log. Taken from the file, they would move where progress is
// looked for, write the settings at the file system's root or the log anywhere.
const char* const kStartKeys[] = {
    "user_directory",       "engine_directory", "log_directory", "exe_directory", "resource_directory",
    "pack_files_directory", "company name",     "short_name",    "log",           "hard_log"};

// Far more than the game writes: a file of many thousands of items is no settings file, and
// reading it would hold up the start.
constexpr size_t kMaxItems = 1000;

bool IsStartKey(const std::string& key)
{
    for (const char* startKey : kStartKeys)
        if (key == startKey)
            return true;
    return false;
}

// The element after node in document order, below within; null after the last.
const cXmlNode* NextInDocument(const cXmlNode* node, const cXmlNode* within)
{
    if (node->GetFirstChild())
        return node->GetFirstChild();
    for (; node && node != within; node = node->GetParent())
        if (node->GetNext())
            return node->GetNext();
    return nullptr;
}
} // namespace

cConfig::cConfig()
{
    const std::string exeDirectory = GetExeDirectory();
    const std::string appDataDirectory = GetAppDataDirectory();
    m_values.SetText("music_volume", "1.0");
    m_values.SetText("sound_volume", "1.0");
    m_values.SetText("application_name", "");
    m_values.SetText("application_version", "");
    m_values.SetText("company name", "Corlin's games");
    m_values.SetText("resource_directory", exeDirectory);
    m_values.SetText("user_directory", appDataDirectory);
    m_values.SetText("exe_directory", exeDirectory);
    m_values.SetText("engine_directory", exeDirectory);
    m_values.SetText("pack_files_directory", "Data");
    m_values.SetText("log_directory", appDataDirectory);
    m_values.SetText("log", "true");
    m_values.SetText("hard_log", "true");
}

const std::string& cConfig::GetValue(const std::string& key)
{
    cScopedLock lock(&m_lock);
    return m_values.GetText(key);
}

void cConfig::SetValue(const std::string& key, const std::string& text)
{
    cScopedLock lock(&m_lock);
    m_values.SetText(key, text);
}

void cConfig::SetValue(const std::string& key, bool persistent, const std::string& text)
{
    cScopedLock lock(&m_lock);
    if (persistent)
        AddPersistentKey(key);
    m_values.SetText(key, text);
}

void cConfig::AddPersistentKey(const std::string& key)
{
    cScopedLock lock(&m_lock);
    if (std::find(m_persistentKeys.begin(), m_persistentKeys.end(), key) == m_persistentKeys.end())
        m_persistentKeys.push_back(key);
}

void cConfig::RememberReadItem(const std::string& key, const std::string& value)
{
    for (auto& item : m_readItems)
    {
        if (item.first == key)
        {
            item.second = value;
            return;
        }
    }
    m_readItems.emplace_back(key, value);
}

std::string cConfig::GetFilePath()
{
    cScopedLock lock(&m_lock);
    return GetValue("engine_directory") + "\\" + GetValue("short_name") + ".xml";
}

bool cConfig::Load()
{
    cScopedLock lock(&m_lock);
    m_fileUnreadable = false;
    m_userFolderMade = false;
    // The settings, the player list and the saved games go to the per-user folder and nowhere
    // else: not to the executable's folder, which is no player's, when that folder cannot be made.
    std::string userDirectory = GetValue("user_directory");
    if (userDirectory.empty())
        userDirectory = GetAppDataDirectoryName();
    if (userDirectory.empty())
    {
        // Without it the folder would hang off the file system's root: nothing names a folder.
        SetValue("engine_directory", "");
        SetValue("log_directory", "");
        LOG_ERROR("Configuration: the per-user folder is unknown (neither XDG_DATA_HOME nor HOME is "
                  "set); the default settings stand, and neither they nor the players' progress can be "
                  "saved in this run, which ends with status 1 when it tries");
        return false;
    }
    m_userFolder = userDirectory + "\\" + GetValue("company name") + "\\" + GetValue("short_name");
    SetValue("engine_directory", m_userFolder);
    SetValue("log_directory", m_userFolder);
    std::string reason;
    m_userFolderMade = CreateDirectoryTree(m_userFolder, &reason);
    if (!m_userFolderMade)
    {
        // Every save there fails and is said; the run then ends with status 1.
        LOG_ERROR("Configuration: the per-user folder %s cannot be created (%s); the default settings "
                  "stand, and neither they nor the players' progress can be saved in this run, which "
                  "ends with status 1 when it tries",
                  ToDisplayPath(m_userFolder).c_str(), reason.c_str());
        return false;
    }

    const std::string path = GetFilePath();
    const std::string shownPath = ToDisplayPath(path);
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, path);
    if (files.empty())
    {
        if (directories.empty())
            return true;
        LOG_ERROR("Configuration file \"%s\" is a folder; the defaults stand", shownPath.c_str());
        return false;
    }

    cFileStream stream(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    if (!stream.IsOpen())
    {
        LOG_ERROR("Configuration file \"%s\" cannot be opened; the defaults stand", shownPath.c_str());
        m_fileUnreadable = true;
        return false;
    }
    // The whole document is parsed before anything is applied, so a broken file
    // changes nothing.
    cXmlDocument document;
    if (!document.Load(stream, shownPath))
    {
        LOG_ERROR("Configuration file \"%s\" is not valid XML; the defaults stand", shownPath.c_str());
        m_fileUnreadable = true;
        return false;
    }
    const cXmlNode* items = document.GetRoot().FindChild("config");
    if (!items)
    {
        LOG_ERROR("Configuration file \"%s\" has no config element; the defaults stand", shownPath.c_str());
        m_fileUnreadable = true;
        return false;
    }
    // Items are read wherever they stand below the config element: an item left open, as a cut
    // file leaves it, holds the items after it.
    size_t count = 0;
    bool readWhole = true;
    for (const cXmlNode* item = items->GetFirstChild(); item; item = NextInDocument(item, items))
    {
        if (count++ == kMaxItems)
        {
            LOG_ERROR("Configuration file \"%s\" holds more than %zu items; the rest are not read",
                      shownPath.c_str(), kMaxItems);
            readWhole = false;
            break;
        }
        const cXmlNode* id = item->FindAttribute("id");
        const cXmlNode* value = item->FindAttribute("value");
        // An item without a key names nothing; one without a value would blank the key.
        if (!id || !value)
        {
            LOG_WARNING("Configuration file \"%s\": an item without \"id\" or \"value\" is skipped",
                        shownPath.c_str());
            continue;
        }
        if (IsStartKey(id->GetValue()))
        {
            LOG_WARNING("Configuration file \"%s\": the item \"%s\" is ignored; the game sets it itself",
                        shownPath.c_str(), id->GetValue().c_str());
            continue;
        }
        SetValue(id->GetValue(), value->GetValue());
        RememberReadItem(id->GetValue(), value->GetValue());
    }
    if (document.WasTruncated())
    {
        LOG_ERROR("Configuration file \"%s\" ends before its elements close, it was cut short; the items "
                  "read from it stand",
                  shownPath.c_str());
        readWhole = false;
    }
    // What was not read must not be lost when the settings are saved: the file is kept aside first.
    if (!readWhole)
    {
        m_fileUnreadable = true;
        return false;
    }
    return true;
}

bool cConfig::Save()
{
    cScopedLock lock(&m_lock);
    if (m_persistentKeys.empty() && m_readItems.empty())
        return true;
    cXmlDocument document("config");
    cXmlNode* items = document.GetRoot().AddChild("config");
    size_t written = 0;
    auto addItem = [items, &written](const std::string& key, const std::string& value)
    {
        cXmlNode* item = items->AddChild("item");
        item->AddAttribute("id")->SetValue(key);
        item->AddAttribute("value")->SetValue(value);
        ++written;
    };
    for (const std::string& key : m_persistentKeys)
        addItem(key, GetValue(key));
    // The file written must read whole next time: no more items than Load reads.
    size_t left = 0;
    for (const auto& [key, value] : m_readItems)
    {
        if (std::find(m_persistentKeys.begin(), m_persistentKeys.end(), key) != m_persistentKeys.end())
            continue;
        if (written < kMaxItems)
            addItem(key, value);
        else
            ++left;
    }
    m_lastSaveError.clear();
    if (GetValue("engine_directory").empty())
    {
        LOG_ERROR("The settings are not saved: there is no per-user folder to save them in");
        m_lastSaveError = "there is no per-user folder to save them in";
        return false;
    }
    const std::string path = GetFilePath();
    const std::string shownPath = ToDisplayPath(path);
    if (left > 0)
        LOG_WARNING(
            "Configuration file \"%s\": %zu items read from it are not written back, as it would hold "
            "more than %zu",
            shownPath.c_str(), left, kMaxItems);
    if (m_fileUnreadable)
    {
        LOG_ERROR("Configuration file \"%s\" could not be read and is left as it is; the settings of this "
                  "run are not saved",
                  shownPath.c_str());
        m_lastSaveError = shownPath + ": could not be read, so it was left as it is";
        return false;
    }
    std::string reason;
    if (!document.Save(path, &reason))
    {
        LOG_ERROR("Configuration file \"%s\" could not be saved", shownPath.c_str());
        m_lastSaveError = reason.empty() ? shownPath : reason;
        return false;
    }
    return true;
}
