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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace
{
const std::u16string kNoName;

std::string EngineDirectory()
{
    return cConfig::GetInstance()->GetValue("engine_directory");
}

std::function<void(const char*)>& StepObserver()
{
    static std::function<void(const char*)> observer;
    return observer;
}

void Step(const char* name)
{
    if (StepObserver())
        StepObserver()(name);
}

bool Exists(const std::string& path, bool* folder = nullptr)
{
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, path);
    if (folder)
        *folder = !directories.empty();
    return !directories.empty() || !files.empty();
}
} // namespace

std::map<std::u16string, std::string> cProfileManager::s_failedDeletes;

cProfileManager::cProfileManager()
{
    // The files this manager knows are read afresh: no earlier outcome of their saves stands.
    cProfile::ForgetSaveOutcomes();
    s_failedDeletes.clear();
}

cProfileManager::~cProfileManager()
{
    DeleteAllProfiles();
}

std::string cProfileManager::GetListPath()
{
    return EngineDirectory() + "\\profiles.data";
}

std::string cProfileManager::GetJournalPath()
{
    return EngineDirectory() + "\\profiles.journal";
}

void cProfileManager::SetStepObserver(std::function<void(const char*)> observer)
{
    StepObserver() = std::move(observer);
}

void cProfileManager::Init(tCreator creator, cProfileListener* listener, u32 version)
{
    m_creator = creator;
    m_listener = listener;
    m_version = version;
    RemoveStaleTemporaryFiles();
    Load();
    // A journal the list could not be read against has nothing left to finish.
    ClearJournal();
}

std::string cProfileManager::GetFailedDeleteError()
{
    return s_failedDeletes.empty() ? std::string() : s_failedDeletes.begin()->second;
}

void cProfileManager::ClearJournal()
{
    // Without a per-user folder there is no journal: its path would hang off the root.
    if (EngineDirectory().empty())
        return;
    const std::string path = GetJournalPath();
    bool folder = false;
    if (!Exists(path, &folder))
        return;
    if (folder)
    {
        // No journal can be written over a folder: every rename and delete would fail on it.
        LOG_ERROR("The profile journal %s is a folder; it is kept aside", ToDisplayPath(path).c_str());
        cProfile::KeepUnreadableFile(path);
        return;
    }
    std::string reason;
    if (!RemoveFile(path, &reason))
        LOG_ERROR("The profile journal could not be removed: %s", reason.c_str());
}

void cProfileManager::RemoveStaleTemporaryFiles()
{
    // The safe write names its temporary file "." + the target's name + ".tmp-" + six letters or
    // digits (mkstemp's); the name is the one given, or that of the file of another case it
    // resolved to. One is left only when a process was killed between its write and its rename.
    // Only names of exactly that form go: the folder is the player's, and a file named like one
    // in another case is not this game's. The caller holds the single-instance lock, so no other
    // copy is writing one now, and this one's writes end first.
    cProfile::WaitForSaves();
    const std::string directory = EngineDirectory();
    // No per-user folder: nothing of this game's to clear, and no folder to list but the root's.
    if (directory.empty())
        return;
    const std::string shortName = cConfig::GetInstance()->GetValue("short_name");
    auto lower = [](std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return text;
    };
    // Whether the game writes a file of this name (in its own case, or ignoring case): the fixed
    // ones, and a saved game's encoded name.
    auto isTarget = [&](const std::string& name, bool ignoreCase)
    {
        auto same = [&](const std::string& a, const std::string& b)
        { return ignoreCase ? lower(a) == lower(b) : a == b; };
        const std::string profile = ".profile";
        if (same(name, "profiles.data") || same(name, "profiles.journal") || same(name, shortName + ".xml"))
            return true;
        const size_t stem = name.size() - std::min(name.size(), profile.size());
        return stem > 0 && same(name.substr(stem), profile) && name.find_first_not_of("-0123456789") == stem;
    };
    static const std::string kSuffix = ".tmp-";
    constexpr size_t kRandom = 6;
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, directory + "\\.*" + kSuffix + std::string(kRandom, '?'));
    for (const cPathInfo& file : files)
    {
        const std::string name = file.GetFullPath();
        if (name.size() < 1 + kSuffix.size() + kRandom || name[0] != '.')
            continue;
        const size_t suffixAt = name.size() - kSuffix.size() - kRandom;
        if (name.compare(suffixAt, kSuffix.size(), kSuffix) != 0 ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                                   suffixAt + kSuffix.size()) != std::string::npos)
            continue;
        const std::string target = name.substr(1, suffixAt - 1);
        if (!isTarget(target, false))
        {
            // Another case is the game's only when a file of exactly that name is there to resolve to.
            if (!isTarget(target, true))
                continue;
            std::vector<std::string> sameDirectories;
            std::vector<cPathInfo> same;
            ListDirectory(sameDirectories, same, directory + "\\" + target);
            if (std::none_of(same.begin(), same.end(),
                             [&](const cPathInfo& found) { return found.GetFullPath() == target; }))
                continue;
        }
        LOG_TEXT("Removed the temporary file %s that an interrupted save left",
                 ToDisplayPath(directory + "\\" + name).c_str());
        RemoveFile(directory + "\\" + name);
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

bool cProfileManager::IsTypeableName(const std::u16string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), IsTypeableChar);
}

const cProfile* cProfileManager::FindFileOwner(const std::string& path) const
{
    for (const auto& entry : m_profiles)
        if (entry.second->GetFilePath() == path)
            return entry.second;
    return nullptr;
}

bool cProfileManager::AcceptName(const std::u16string& name, const std::u16string& except) const
{
    if (!IsTypeableName(name))
    {
        LOG_ERROR("The name %s is refused: it holds what no player can type",
                  QuoteForLog(ToUtf8(name)).c_str());
        return false;
    }
    // Deleting either player would delete the other's progress.
    const std::string path = cProfile::GetFilePath(name);
    const cProfile* owner = FindFileOwner(path);
    if (owner && owner->GetName() != except)
    {
        LOG_ERROR("The name %s is refused: its file %s is the player %s's", QuoteForLog(ToUtf8(name)).c_str(),
                  ToDisplayPath(path).c_str(), QuoteForLog(ToUtf8(owner->GetName())).c_str());
        return false;
    }
    return true;
}

bool cProfileManager::CreateProfile(const std::u16string& name, bool makeCurrent)
{
    // An empty name would be a player indistinguishable from no player, stored as ".profile". A
    // list longer than Load reads is not written.
    if (name.empty() || m_profiles.count(name) || m_profiles.size() >= kMaxProfiles || !AcceptName(name))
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

bool cProfileManager::SaveNow()
{
    Save();
    cProfile::WaitForSave(GetListPath());
    return !cProfile::SaveFailed(GetListPath());
}

bool cProfileManager::WriteJournal(const std::u16string& name, const std::u16string& newName,
                                   std::string* reason)
{
    // A folder in its place is moved aside first; one that cannot be refuses the change.
    bool folder = false;
    if (Exists(GetJournalPath(), &folder) && folder)
        ClearJournal();
    cMemoryStream journal;
    WriteU32(journal, kJournalMagic);
    WriteWideString(journal, name);
    WriteWideString(journal, newName);
    return SaveFileAtomically(GetJournalPath(), journal.GetData(), journal.GetSize(), reason);
}

bool cProfileManager::RenameProfile(const std::u16string& oldName, const std::u16string& newName)
{
    m_lastChangeError.clear();
    auto found = m_profiles.find(oldName);
    if (found == m_profiles.end() || newName.empty() || m_profiles.count(newName) ||
        !AcceptName(newName, oldName))
        return false;
    cProfile* profile = found->second;
    const std::string oldPath = profile->GetFilePath();
    profile->SetName(newName);
    const std::string newPath = profile->GetFilePath();
    profile->SetName(oldName);
    // The file moves once its queued saves are made, so none lands under the old name after it.
    cProfile::WaitForSave(oldPath);
    cProfile::WaitForSave(newPath);
    // What stands at the new name is another player's progress that the list lost, or a folder:
    // never replaced. The single-instance lock keeps other copies from making one meanwhile.
    bool folder = false;
    if (Exists(newPath, &folder))
    {
        LOG_ERROR("The profile file %s could not be renamed to %s: a %s of that name is there; the profile "
                  "keeps its name",
                  ToDisplayPath(oldPath).c_str(), ToDisplayPath(newPath).c_str(),
                  folder ? "folder" : "saved game");
        return false;
    }
    // A profile never saved has no file to move, and a kill anywhere leaves nothing to finish.
    const bool hasFile = Exists(oldPath);
    if (hasFile && !WriteJournal(oldName, newName, &m_lastChangeError))
    {
        LOG_ERROR("The profile %s could not be renamed: its journal could not be written (%s)",
                  ToUtf8(oldName).c_str(), m_lastChangeError.c_str());
        return false;
    }
    if (hasFile)
        Step("journal");
    auto moveName = [&](const std::u16string& from, const std::u16string& to)
    {
        m_profiles.erase(from);
        m_profiles[to] = profile;
        profile->SetName(to);
        if (m_listener)
            m_listener->OnRenamed(profile, from);
    };
    // The list first: a kill before the file moves leaves the new name listed, and the journal
    // moves the file at the next start.
    moveName(oldName, newName);
    if (!SaveNow())
    {
        m_lastChangeError = cProfile::GetSaveError(GetListPath());
        LOG_ERROR("The profile %s could not be renamed: the profile list could not be written (%s); the "
                  "profile keeps its name",
                  ToUtf8(oldName).c_str(), m_lastChangeError.c_str());
        moveName(newName, oldName);
        if (hasFile)
            RemoveFile(GetJournalPath());
        return false;
    }
    Step("list");
    if (hasFile && RenameFile(oldPath, newPath) != 0)
    {
        m_lastChangeError = ToDisplayPath(oldPath) + ": " + std::strerror(errno);
        // The list goes back to the old name; should that write fail, the journal finishes the
        // rename at the next start.
        LOG_ERROR("The profile file %s could not be renamed to %s (%s); the profile keeps its name",
                  ToDisplayPath(oldPath).c_str(), ToDisplayPath(newPath).c_str(), m_lastChangeError.c_str());
        moveName(newName, oldName);
        if (SaveNow())
            RemoveFile(GetJournalPath());
        return false;
    }
    cProfile::MoveSaveOutcome(oldPath, newPath);
    // A delete not done goes with the player's new name.
    if (auto failed = s_failedDeletes.find(oldName); failed != s_failedDeletes.end())
    {
        s_failedDeletes[newName] = failed->second;
        s_failedDeletes.erase(oldName);
    }
    if (!hasFile)
        return true;
    Step("file");
    RemoveFile(GetJournalPath());
    return true;
}

bool cProfileManager::DeleteProfile(const std::u16string& name, const std::u16string& nextCurrent)
{
    m_lastChangeError.clear();
    auto found = m_profiles.find(name);
    if (found == m_profiles.end())
        return false;
    cProfile* profile = found->second;
    const std::string path = profile->GetFilePath();
    // A queued save would bring the file back.
    cProfile::WaitForSave(path);
    const bool hasFile = Exists(path);
    if (hasFile && !WriteJournal(name, {}, &m_lastChangeError))
    {
        LOG_ERROR("The profile %s could not be deleted: its journal could not be written (%s)",
                  ToUtf8(name).c_str(), m_lastChangeError.c_str());
        s_failedDeletes[name] = m_lastChangeError;
        return false;
    }
    if (hasFile)
        Step("journal");
    if (m_listener)
        m_listener->OnDeleted(profile);
    m_profiles.erase(found);
    const bool wasCurrent = cProfile::GetCurrent() == profile;
    if (wasCurrent)
        cProfile::SetCurrent(nullptr);
    delete profile;
    if (cProfile* next = nextCurrent.empty() ? nullptr : FindProfile(nextCurrent))
        next->MakeCurrent();
    // The list first: a kill before the file is deleted leaves a list without the player, and
    // the journal deletes the file at the next start. Until the list is written the file stays.
    if (!SaveNow())
    {
        LOG_ERROR("The profile file %s is kept until the profile list without %s is written",
                  ToDisplayPath(path).c_str(), ToUtf8(name).c_str());
        s_failedDeletes.erase(name);
        return true;
    }
    Step("list");
    if (hasFile && !RemoveFile(path, &m_lastChangeError))
    {
        // The progress is still on disk: the player is listed again with it, rather than left
        // unlisted to come back when the name is typed again.
        s_failedDeletes[name] = m_lastChangeError;
        cProfile* back = MakeProfile(name);
        if (back)
        {
            m_profiles[name] = back;
            if (m_listener)
                m_listener->OnCreated(back);
            if (wasCurrent)
                back->MakeCurrent();
        }
        if (back && SaveNow())
        {
            LOG_ERROR("The profile %s could not be deleted (%s); it is listed again", ToUtf8(name).c_str(),
                      m_lastChangeError.c_str());
            ClearJournal();
        }
        else
            LOG_ERROR(
                "The profile %s could not be deleted (%s), nor listed again; the next start deletes its "
                "file",
                ToUtf8(name).c_str(), m_lastChangeError.c_str());
        return false;
    }
    s_failedDeletes.erase(name);
    if (!hasFile)
        return true;
    cProfile::ForgetSaveOutcome(path);
    Step("file");
    ClearJournal();
    return true;
}

bool cProfileManager::FinishInterruptedChange()
{
    const std::string path = GetJournalPath();
    bool folder = false;
    if (!Exists(path, &folder))
        return false;
    if (folder)
    {
        ClearJournal();
        return false;
    }
    cMemoryStream journal;
    {
        cFileStream file(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
        if (file.IsOpen())
            journal.LoadFromStream(file);
    }
    u32 magic = 0;
    std::u16string name;
    std::u16string newName;
    if (!ReadU32(journal, magic) || magic != kJournalMagic || !ReadWideString(journal, name) ||
        !ReadWideString(journal, newName) || name.empty())
    {
        // Written whole or not at all: nothing of a player's is in it.
        LOG_ERROR("The profile journal %s is damaged; it is removed", ToDisplayPath(path).c_str());
        ClearJournal();
        return false;
    }
    // Not one this game wrote: a name of units no player types may have another player's file.
    for (const std::u16string* named : {&name, &newName})
        if (!named->empty() && !IsTypeableName(*named))
        {
            LOG_ERROR("The profile journal %s names %s, which no player can type; it is removed and changes "
                      "nothing",
                      ToDisplayPath(path).c_str(), QuoteForLog(ToUtf8(*named)).c_str());
            ClearJournal();
            return false;
        }
    const std::string namePath = cProfile::GetFilePath(name);
    bool listChanged = false;
    // The file the journal would delete or move is a listed player's: never touched.
    auto owned = [&](const std::u16string& named, const std::string& file)
    {
        const cProfile* owner = FindFileOwner(file);
        if (owner)
            LOG_ERROR("The profile journal %s names %s, whose file %s is the player %s's; it changes nothing",
                      ToDisplayPath(path).c_str(), QuoteForLog(ToUtf8(named)).c_str(),
                      ToDisplayPath(file).c_str(), QuoteForLog(ToUtf8(owner->GetName())).c_str());
        return owner != nullptr;
    };
    if (newName.empty())
    {
        // A delete the list took in: its file goes too. One the list still names did not happen.
        std::string reason;
        if (!m_profiles.count(name) && Exists(namePath) && !owned(name, namePath))
        {
            if (RemoveFile(namePath, &reason))
                LOG_TEXT(
                    "The profile file %s of the deleted player %s is deleted, as its delete was cut short",
                    ToDisplayPath(namePath).c_str(), ToUtf8(name).c_str());
            else if (cProfile* back = MakeProfile(name))
            {
                // Its progress stays on disk: the player is listed with it, not left to come back
                // unlisted when the name is typed again.
                LOG_ERROR(
                    "The profile file of the deleted player %s could not be deleted (%s); the player is "
                    "listed again",
                    ToUtf8(name).c_str(), reason.c_str());
                m_profiles[name] = back;
                listChanged = true;
            }
        }
    }
    else if (m_profiles.count(newName) != m_profiles.count(name))
    {
        // The file follows the one name of the two that the list holds (with both listed, each
        // player has a file of its own).
        const cProfile* listed = FindProfile(m_profiles.count(newName) ? newName : name);
        const std::u16string& other = listed->GetName() == newName ? name : newName;
        const std::string otherPath = cProfile::GetFilePath(other);
        if (!Exists(listed->GetFilePath()) && Exists(otherPath) && !owned(other, otherPath) &&
            RenameFile(otherPath, listed->GetFilePath()) == 0)
            LOG_TEXT("The profile file %s of the player %s is taken up as %s, as its rename was cut short",
                     ToDisplayPath(otherPath).c_str(), ToUtf8(listed->GetName()).c_str(),
                     ToDisplayPath(listed->GetFilePath()).c_str());
    }
    ClearJournal();
    return listChanged;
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

void cProfileManager::RetryFailedSaves()
{
    for (const std::string& path : cProfile::GetFailedSaves())
    {
        if (path == GetListPath())
            Save();
        for (const auto& entry : m_profiles)
            if (entry.second->GetFilePath() == path)
                entry.second->Save();
    }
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
    // Names past the cap are only stepped over, to reach the current name; names that would share a
    // file and names no player types (a crafted list) are left out, or deleting one player could
    // delete another's progress. Each way the list is kept aside before it is written again.
    bool overfull = false;
    bool sharing = false;
    bool untypeable = false;
    std::set<std::string> files;
    for (u32 i = 0; i < count; ++i)
    {
        if (m_profiles.size() == kMaxProfiles)
        {
            u32 units = 0;
            if (!ReadU32(list, units) || units > list.GetRemaining() / 2 || units > 0x3FFFFFFF)
            {
                damaged(("is damaged after " + IntToString(int(i)) + " names").c_str());
                return;
            }
            list.Seek(i32(units * 2), 1);
            overfull = true;
            continue;
        }
        std::u16string name;
        if (!ReadWideString(list, name))
        {
            damaged(("is damaged after " + IntToString(int(i)) + " names").c_str());
            return;
        }
        if (name.empty() || m_profiles.count(name))
            continue;
        const std::string file = cProfile::EncodeName(name);
        if (files.count(file))
        {
            LOG_ERROR(
                "The profile list %s names %s, whose file another player of the list has; it is left out",
                shown.c_str(), QuoteForLog(ToUtf8(name)).c_str());
            sharing = true;
            continue;
        }
        if (!IsTypeableName(name))
        {
            LOG_ERROR("The profile list %s names %s, which no player can type; it is left out", shown.c_str(),
                      QuoteForLog(ToUtf8(name)).c_str());
            untypeable = true;
            continue;
        }
        files.insert(file);
        if (cProfile* profile = MakeProfile(name))
            m_profiles[name] = profile;
    }
    std::u16string current;
    if (!ReadWideString(list, current))
    {
        damaged("ends before the current name");
        return;
    }
    if (overfull)
        damaged(("holds more than " + IntToString(int(kMaxProfiles)) + " players; the rest are left out")
                    .c_str());
    else if (untypeable)
        damaged("names players whose names cannot be typed");
    else if (sharing)
        damaged("names players who would share a file");
    const bool listChanged = FinishInterruptedChange();
    if (cProfile* profile = current.empty() ? nullptr : FindProfile(current))
        profile->MakeCurrent();
    // The list kept aside is whole; the players read are written back at once, or the next start
    // would find no list and ask for a new name.
    const bool keptAside = (overfull || untypeable || sharing) && !m_listUnreadable;
    if (keptAside)
        LOG_TEXT("The profile list %s is written again with the %zu players read", shown.c_str(),
                 m_profiles.size());
    if (listChanged || keptAside)
        Save();
}
