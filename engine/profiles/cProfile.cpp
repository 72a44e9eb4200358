#include "engine/profiles/cProfile.h"

#include "engine/core/FileUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cFileWriter.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <set>

namespace
{
// The file layer matches names ignoring case, so a copy's name is free only in every case.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Guards the save outcome, which the file writer's thread reports.
std::mutex& SaveStateLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<bool> g_savesInBackground{false};

// Without a per-user folder a profile's path would start at the file system's root.
bool HasSaveFolder()
{
    return !cConfig::GetInstance()->GetValue("engine_directory").empty();
}
} // namespace

cProfile* cProfile::s_current = nullptr;
std::map<std::string, cProfile::sSaveOutcome> cProfile::s_saveOutcomes;
u32 cProfile::s_saveFailures = 0;
u64 cProfile::s_saveSequence = 0;
std::vector<cProfile::sUnreadableFile> cProfile::s_unreadable;

cProfile::cProfile() = default;

cProfile::~cProfile()
{
    // A profile deleted while current must not leave the pointer behind.
    if (s_current == this)
        s_current = nullptr;
}

void cProfile::OnSelect()
{
    Load();
}

void cProfile::OnDeselect()
{
    Save();
}

void cProfile::WriteBody(cStream&) {}

void cProfile::ReadBody(cStream&) {}

void cProfile::Load()
{
    const std::string path = GetFilePath();
    // The newest bytes asked for are the ones read back.
    WaitForSave(path);
    m_fileUnreadable = false;
    if (!HasSaveFolder())
        return;
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, path);
    if (!directories.empty())
    {
        // No save can replace a folder, so nothing is lost; the player is told why saves fail.
        LOG_ERROR("The profile file %s is a folder", ToDisplayPath(path).c_str());
        ReportFolderInPlaceOfFile(path);
        return;
    }
    if (files.empty())
        return;
    cFileStream file(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    if (!file.IsOpen())
    {
        // A file this process may not read is still a player's progress: the fresh record
        // must not be saved over it.
        LOG_ERROR("The profile file %s could not be opened", ToDisplayPath(path).c_str());
        m_fileUnreadable = KeepUnreadableFile(path).empty();
        return;
    }
    // One read of the whole file; the body is read from memory.
    cMemoryStream body(file);
    m_bodyDamaged = false;
    ReadBody(body);
    if (m_bodyDamaged)
        m_fileUnreadable = KeepUnreadableFile(path).empty();
    m_bodyDamaged = false;
}

std::string cProfile::GetFilePath(const std::u16string& name)
{
    return cConfig::GetInstance()->GetValue("engine_directory") + "\\" + EncodeName(name) + ".profile";
}

bool cProfile::Save()
{
    if (m_fileUnreadable)
        return RefuseSaveOverUnreadable(GetFilePath());
    cMemoryStream body;
    WriteBody(body);
    return SaveFile(GetFilePath(), body.GetData(), body.GetSize());
}

bool cProfile::SaveFile(const std::string& path, const void* data, u32 size)
{
    const u64 sequence = NextSaveSequence();
    if (!HasSaveFolder())
    {
        // The path hangs off nothing: the file's name is what the line can say.
        const std::string error = "there is no per-user folder to save the players' progress in";
        LOG_ERROR("Could not save %s: %s", path.substr(path.find_last_of('\\') + 1).c_str(), error.c_str());
        RecordSaveOutcome(path, sequence, error);
        return false;
    }
    if (AreSavesInBackground())
    {
        const u8* bytes = static_cast<const u8*>(data);
        cFileWriter::GetInstance()->Write(path, std::vector<u8>(bytes, bytes + size),
                                          [path, sequence](const std::string& error)
                                          { RecordSaveOutcome(path, sequence, error); });
        return true;
    }
    std::string reason;
    const bool saved = SaveFileAtomically(path, data, size, &reason);
    RecordSaveOutcome(path, sequence, saved ? std::string() : reason);
    return saved;
}

u64 cProfile::NextSaveSequence()
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    return ++s_saveSequence;
}

void cProfile::RecordSaveOutcome(const std::string& path, u64 sequence, const std::string& error)
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    if (!error.empty())
        ++s_saveFailures;
    // A refusal is said at once, while writes asked for before it may end after it.
    sSaveOutcome& outcome = s_saveOutcomes[path];
    if (sequence > outcome.sequence)
        outcome = {sequence, error};
}

void cProfile::ForgetSaveOutcome(const std::string& path)
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    s_saveOutcomes.erase(path);
}

void cProfile::ForgetSaveOutcomes()
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    s_saveOutcomes.clear();
}

void cProfile::MoveSaveOutcome(const std::string& from, const std::string& to)
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    auto found = s_saveOutcomes.find(from);
    if (found == s_saveOutcomes.end())
        return;
    const sSaveOutcome outcome = found->second;
    s_saveOutcomes.erase(found);
    sSaveOutcome& moved = s_saveOutcomes[to];
    if (outcome.sequence > moved.sequence)
        moved = outcome;
}

std::string cProfile::GetLastSaveError()
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    const sSaveOutcome* newest = nullptr;
    for (const auto& entry : s_saveOutcomes)
        if (!entry.second.error.empty() && (!newest || entry.second.sequence > newest->sequence))
            newest = &entry.second;
    return newest ? newest->error : std::string();
}

bool cProfile::SaveFailed(const std::string& path)
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    auto found = s_saveOutcomes.find(path);
    return found != s_saveOutcomes.end() && !found->second.error.empty();
}

std::string cProfile::GetSaveError(const std::string& path)
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    auto found = s_saveOutcomes.find(path);
    return found == s_saveOutcomes.end() ? std::string() : found->second.error;
}

std::vector<std::string> cProfile::GetFailedSaves()
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    std::vector<std::string> paths;
    for (const auto& entry : s_saveOutcomes)
        if (!entry.second.error.empty())
            paths.push_back(entry.first);
    return paths;
}

u32 cProfile::GetSaveFailureCount()
{
    std::lock_guard<std::mutex> lock(SaveStateLock());
    return s_saveFailures;
}

void cProfile::SetSavesInBackground(bool on)
{
    // Saves queued before keep their place ahead of those made at once from now on.
    if (!on)
        WaitForSaves();
    else
        cFileWriter::GetInstance()->Start();
    g_savesInBackground.store(on, std::memory_order_release);
}

bool cProfile::AreSavesInBackground()
{
    return g_savesInBackground.load(std::memory_order_acquire);
}

void cProfile::WaitForSaves()
{
    if (cFileWriter* writer = cFileWriter::PeekInstance())
        writer->WaitAll();
}

void cProfile::WaitForSave(const std::string& path)
{
    if (cFileWriter* writer = cFileWriter::PeekInstance())
        writer->WaitFor(path);
}

bool cProfile::RefuseSaveOverUnreadable(const std::string& path)
{
    const std::string error =
        ToDisplayPath(path) + ": the file there could not be read and is not written over";
    LOG_ERROR("Could not save file %s", error.c_str());
    RecordSaveOutcome(path, NextSaveSequence(), error);
    return false;
}

std::string cProfile::KeepUnreadableFile(const std::string& path, sUnreadableFile::eKind kind)
{
    // A save under way would land after the move, over nothing the player is told of.
    WaitForSave(path);
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", local);
    // Never over an earlier copy: two damaged files within one second get numbered names. The
    // folder is listed once for every copy of this second, not once per name tried.
    const std::string base = path + ".unreadable-" + stamp;
    const size_t slash = base.find_last_of("\\/");
    const std::string baseName = slash == std::string::npos ? base : base.substr(slash + 1);
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, base + "*");
    std::set<std::string> taken;
    for (const std::string& name : directories)
        taken.insert(ToLowerAscii(name));
    for (const cPathInfo& file : files)
        taken.insert(ToLowerAscii(file.GetFullPath()));
    std::string name = baseName;
    for (int n = 2; taken.count(ToLowerAscii(name)); ++n)
        name = baseName + "-" + IntToString(n);
    const std::string copy = base.substr(0, base.size() - baseName.size()) + name;
    if (RenameFile(path, copy) != 0)
    {
        LOG_ERROR("The file %s could not be read, nor moved aside", ToDisplayPath(path).c_str());
        s_unreadable.push_back({kind, ToDisplayPath(path), {}});
        return {};
    }
    LOG_ERROR("The file %s could not be read; it was kept as %s", ToDisplayPath(path).c_str(),
              ToDisplayPath(copy).c_str());
    s_unreadable.push_back({kind, ToDisplayPath(path), ToDisplayPath(copy)});
    return copy;
}

void cProfile::ReportFolderInPlaceOfFile(const std::string& path)
{
    s_unreadable.push_back({sUnreadableFile::kFolder, ToDisplayPath(path), {}});
}

std::vector<std::string> cProfile::TakeKeptCopies()
{
    std::vector<std::string> copies;
    for (const sUnreadableFile& file : TakeUnreadableFiles())
        if (!file.copy.empty())
            copies.push_back(file.copy);
    return copies;
}

std::vector<cProfile::sUnreadableFile> cProfile::TakeUnreadableFiles()
{
    std::vector<sUnreadableFile> files;
    files.swap(s_unreadable);
    return files;
}

void cProfile::MakeCurrent()
{
    if (s_current == this)
        return;
    cProfile* previous = s_current;
    if (previous)
        previous->OnDeselect();
    s_current = this;
    OnSelect();
}

std::string cProfile::EncodeName(const std::u16string& name)
{
    // A lone surrogate (no typed name has one, a crafted list may) keeps its own three bytes: as
    // the UTF-8 of a text every one would read as U+FFFD, and two names would share one file.
    std::string bytes;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const char16_t unit = name[i];
        if (unit < 0xD800 || unit > 0xDFFF)
            continue;
        if (unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
        {
            ++i;
            continue;
        }
        bytes += ToUtf8(name.substr(start, i - start));
        bytes += char(0xE0 | (unit >> 12));
        bytes += char(0x80 | ((unit >> 6) & 0x3F));
        bytes += char(0x80 | (unit & 0x3F));
        start = i + 1;
    }
    bytes += ToUtf8(name.substr(start));
    std::string encoded;
    // Signed bytes whatever the signedness of char on the target.
    for (char byte : bytes)
        encoded += IntToString(int(static_cast<std::int8_t>(byte)));
    return encoded;
}
