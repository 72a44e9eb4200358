#include "engine/profiles/cProfileManager.h"

#include "engine/core/FileUtils.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileListener.h"

namespace
{
const std::u16string kNoName;

std::string EngineDirectory()
{
    return cConfig::GetInstance()->GetValue("engine_directory");
}
} // namespace

cProfileManager::cProfileManager() = default;

cProfileManager::~cProfileManager()
{
    DeleteAllProfiles();
}

std::string cProfileManager::GetListPath()
{
    return EngineDirectory() + "\\profiles.data";
}

void cProfileManager::Init(tCreator creator, cProfileListener* listener, u32 version)
{
    m_creator = creator;
    m_listener = listener;
    m_version = version;
    RemoveStaleTemporaryFiles();
    Load();
}

void cProfileManager::RemoveStaleTemporaryFiles()
{
    // The safe write names its temporary file "." + target + ".tmp-" + six characters; one is
    // left only when a process was killed between its write and its rename. The caller holds
    // the single-instance lock, so no other copy is writing one now, and this one's writes end first.
    cProfile::WaitForSaves();
    const std::string directory = EngineDirectory();
    // No per-user folder: nothing of this game's to clear, and no folder to list but the root's.
    if (directory.empty())
        return;
    const std::string shortName = cConfig::GetInstance()->GetValue("short_name");
    for (const std::string& target :
         {std::string("profiles.data"), std::string("*.profile"), shortName + ".xml"})
    {
        std::vector<std::string> directories;
        std::vector<cPathInfo> files;
        ListDirectory(directories, files, directory + "\\." + target + ".tmp-??????");
        for (const cPathInfo& file : files)
        {
            LOG_TEXT("Removed the temporary file %s that an interrupted save left",
                     ToDisplayPath(directory + "\\" + file.GetFullPath()).c_str());
            RemoveFile(directory + "\\" + file.GetFullPath());
        }
    }
}

cProfile* cProfileManager::MakeProfile(const std::u16string& name) const
{
    if (!m_creator)
        return nullptr;
    cProfile* profile = m_creator();
    if (profile)
        profile->SetName(name);
    return profile;
}

bool cProfileManager::CreateProfile(const std::u16string& name, bool makeCurrent)
{
    // An empty name would be a player indistinguishable from no player, stored as ".profile".
    if (name.empty() || m_profiles.count(name))
        return false;
    cProfile* profile = MakeProfile(name);
    if (!profile)
        return false;
    m_profiles[name] = profile;
    // A file of this name is a player's progress that the list lost (a damaged list set aside):
    // the new profile takes it up when it is selected, and no save replaces it unread.
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    cProfile::WaitForSave(profile->GetFilePath());
    ListDirectory(directories, files, profile->GetFilePath());
    if (!files.empty())
        LOG_TEXT("The profile file %s of the new player %s is taken up",
                 ToDisplayPath(profile->GetFilePath()).c_str(), ToUtf8(name).c_str());
    if (m_listener)
        m_listener->OnCreated(profile);
    if (makeCurrent)
        profile->MakeCurrent();
    Save();
    return true;
}

bool cProfileManager::SelectProfile(const std::u16string& name)
{
    cProfile* profile = FindProfile(name);
    if (!profile)
        return false;
    profile->MakeCurrent();
    Save();
    return true;
}

bool cProfileManager::RenameProfile(const std::u16string& oldName, const std::u16string& newName)
{
    auto found = m_profiles.find(oldName);
    if (found == m_profiles.end() || newName.empty() || m_profiles.count(newName))
        return false;
    cProfile* profile = found->second;
    const std::string oldPath = profile->GetFilePath();
    profile->SetName(newName);
    const std::string newPath = profile->GetFilePath();
    // The file moves once its queued saves are made, so none lands under the old name after it.
    cProfile::WaitForSave(oldPath);
    cProfile::WaitForSave(newPath);
    // A profile never saved has no file to move. When the file cannot move, the profile keeps its
    // old name, so the list, the profile and its file still agree.
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, oldPath);
    if (!files.empty() && RenameFile(oldPath, newPath) != 0)
    {
        LOG_ERROR("The profile file %s could not be renamed to %s; the profile keeps its name",
                  oldPath.c_str(), newPath.c_str());
        profile->SetName(oldName);
        return false;
    }
    m_profiles.erase(found);
    m_profiles[newName] = profile;
    if (m_listener)
        m_listener->OnRenamed(profile, oldName);
    Save();
    return true;
}

bool cProfileManager::DeleteProfile(const std::u16string& name)
{
    auto found = m_profiles.find(name);
    if (found == m_profiles.end())
        return false;
    cProfile* profile = found->second;
    if (m_listener)
        m_listener->OnDeleted(profile);
    m_profiles.erase(found);
    if (cProfile::GetCurrent() == profile)
        cProfile::SetCurrent(nullptr);
    const std::string path = profile->GetFilePath();
    delete profile;
    // A queued save would bring the file back.
    cProfile::WaitForSave(path);
    RemoveFile(path);
    Save();
    return true;
}

bool cProfileManager::GetProfileNames(std::vector<std::u16string>& out) const
{
    out.clear();
    for (const auto& entry : m_profiles)
        out.push_back(entry.first);
    return !out.empty();
}

const std::u16string& cProfileManager::GetCurrentProfileName() const
{
    const cProfile* current = cProfile::GetCurrent();
    return current ? current->GetName() : kNoName;
}

cProfile* cProfileManager::FindProfile(const std::u16string& name) const
{
    auto found = m_profiles.find(name);
    return found == m_profiles.end() ? nullptr : found->second;
}

bool cProfileManager::Save()
{
    if (m_listUnreadable)
        return cProfile::RefuseSaveOverUnreadable(GetListPath());
    cMemoryStream list;
    WriteU32(list, kMagic);
    WriteU32(list, m_version);
    if (m_listener)
        m_listener->WriteBlock(list);
    WriteU32(list, u32(m_profiles.size()));
    for (const auto& entry : m_profiles)
        WriteWideString(list, entry.first);
    WriteWideString(list, GetCurrentProfileName());
    return cProfile::SaveFile(GetListPath(), list.GetData(), list.GetSize());
}

void cProfileManager::DeleteAllProfiles()
{
    for (auto& entry : m_profiles)
    {
        if (cProfile::GetCurrent() == entry.second)
            cProfile::SetCurrent(nullptr);
        delete entry.second;
    }
    m_profiles.clear();
}

void cProfileManager::KeepAllFilesAside(const std::string& listPath)
{
    // Another version's files may be what an older or newer game reads: they are moved aside
    // whole, never deleted.
    cProfile::WaitForSaves();
    m_listUnreadable = cProfile::KeepUnreadableFile(listPath, cProfile::sUnreadableFile::kOtherVersion).empty();
    const std::string directory = EngineDirectory();
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, directory + "\\*.profile");
    for (const cPathInfo& file : files)
        cProfile::KeepUnreadableFile(directory + "\\" + file.GetFullPath(),
                                     cProfile::sUnreadableFile::kOtherVersion);
}

void cProfileManager::Load()
{
    const std::string path = GetListPath();
    cProfile::WaitForSave(path);
    m_listUnreadable = false;
    if (EngineDirectory().empty())
        return;
    const std::string shown = ToDisplayPath(path);
    cMemoryStream list;
    {
        // A first run has no list yet: that is no error.
        std::vector<std::string> directories;
        std::vector<cPathInfo> files;
        ListDirectory(directories, files, path);
        if (!directories.empty())
        {
            // No save can replace a folder: it stays, and the player is told why saves fail.
            LOG_ERROR("The profile list %s is a folder", shown.c_str());
            cProfile::ReportFolderInPlaceOfFile(path);
            return;
        }
        if (files.empty())
            return;
        cFileStream file(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
        if (!file.IsOpen())
        {
            // Unread is not empty: the next change of the list must not replace it.
            LOG_ERROR("The profile list %s could not be opened", shown.c_str());
            m_listUnreadable = cProfile::KeepUnreadableFile(path).empty();
            return;
        }
        list.LoadFromStream(file);
    }
    // The next change of the list writes a new file: an unreadable one is moved aside first.
    auto damaged = [&](const char* what)
    {
        LOG_ERROR("The profile list %s %s", shown.c_str(), what);
        m_listUnreadable = cProfile::KeepUnreadableFile(path).empty();
    };
    u32 magic = 0;
    if (!ReadU32(list, magic) || magic != kMagic)
    {
        damaged("is not one");
        return;
    }

    DeleteAllProfiles();
    u32 version = 0;
    if (!ReadU32(list, version))
    {
        damaged("ends before its version");
        return;
    }
    if (version != m_version)
    {
        LOG_ERROR("The profile list %s has version %u, not %u: it is kept aside with every profile",
                  shown.c_str(), version, m_version);
        KeepAllFilesAside(path);
        return;
    }
    if (m_listener && !m_listener->ReadBlock(list))
    {
        damaged("has a damaged block");
        return;
    }

    u32 count = 0;
    // Every name takes at least its four-byte length.
    if (!ReadU32(list, count) || count > list.GetRemaining() / 4)
    {
        damaged("has a damaged count");
        return;
    }
    for (u32 i = 0; i < count; ++i)
    {
        std::u16string name;
        if (!ReadWideString(list, name))
        {
            damaged(("is damaged after " + IntToString(int(i)) + " names").c_str());
            return;
        }
        if (name.empty() || m_profiles.count(name))
            continue;
        if (cProfile* profile = MakeProfile(name))
            m_profiles[name] = profile;
    }
    std::u16string current;
    if (!ReadWideString(list, current))
    {
        damaged("ends before the current name");
        return;
    }
    if (cProfile* profile = current.empty() ? nullptr : FindProfile(current))
        profile->MakeCurrent();
}
