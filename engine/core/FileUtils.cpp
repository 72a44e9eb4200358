/*
 * Passes folder and file requests to the platform layer and adds recursion, error wording and a
 * directory stack on top. ListDirectory is the base of the folder test, which CreateDirectoryTree
 * uses to find how far up a path already exists. Functions that take a reason write it only on
 * failure, and only when the pointer is not null. The directory stack is shared by all threads
 * under one lock.
 */
#include "engine/core/FileUtils.h"

#include "engine/core/cConfig.h"
#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>

namespace
{
cCriticalSection g_directoryStackLock;
std::vector<std::string> g_directoryStack;

// Searches for the path itself, so a hit in the folder list means it names a folder; a plain file
// lands in the other list and gives false.
bool IsExistingDirectory(const std::string& path)
{
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, path);
    return !directories.empty();
}
} // namespace

std::string GetAppDataDirectory()
{
    return platform::GetUserDataDirectory();
}

std::string GetAppDataDirectoryName()
{
    return platform::GetUserDataDirectoryName();
}

std::string GetExeDirectory()
{
    const std::string path = platform::GetExecutablePath();
    const size_t slash = path.rfind('\\');
    // "\opt\game\run" has its last separator at index 9 and gives "\opt\game"; a path without a
    // separator comes back whole.
    return slash == std::string::npos ? path : path.substr(0, slash);
}

const std::string& GetCurrentDirectoryPath()
{
    // One string per thread, so a loader thread's call cannot change what another holds.
    thread_local std::string current;
    current = platform::GetCurrentDirectory();
    return current;
}

std::string GetLogDirectory()
{
    return cConfig::GetInstance()->GetValue("log_directory");
}

std::string ToDisplayPath(const std::string& path)
{
    return platform::ToOsPath(path);
}

bool CanWriteFile(const std::string& path)
{
    int error = 0;
    const int file = platform::OpenFile(path, 2, 2 | 4, &error, platform::kOpenNoLinks);
    if (file == platform::kInvalidFile)
        return false;
    // The open itself was the test. Nothing is deleted afterwards, so probing a missing path
    // leaves the newly created file behind.
    platform::CloseFile(file);
    return true;
}

bool CreateDirectoryTree(const std::string& path, std::string* reason)
{
    // An empty path fails without filling reason.
    if (path.empty())
        return false;
    if (IsExistingDirectory(path))
        return true;
    const std::string parent = cPathInfo(path).GetDirectory();
    // The first level that cannot be made is the one whose reason counts.
    if (!parent.empty() && !IsExistingDirectory(parent) && !CreateDirectoryTree(parent, reason))
        return false;
    if (platform::CreateDirectory(path))
        return true;
    // Saved at once, because the folder search below can overwrite errno. That search accepts a
    // folder someone else created since the first test.
    const int error = errno;
    if (IsExistingDirectory(path))
        return true;
    if (reason)
        *reason = ToDisplayPath(path) + ": " + std::strerror(error);
    return false;
}

bool RemoveFile(const std::string& path, std::string* reason)
{
    if (platform::RemoveFile(path) || errno == ENOENT)
        return true;
    if (reason)
        *reason = ToDisplayPath(path) + ": " + platform::DescribeFileError(errno);
    return false;
}

int RenameFile(const std::string& from, const std::string& to)
{
    return platform::RenameFile(from, to);
}

void PushCurrentDirectory(const std::string& path)
{
    // Held across both steps, so the saved entry and the change of directory stay paired between
    // threads.
    cScopedLock lock(&g_directoryStackLock);
    g_directoryStack.push_back(platform::GetCurrentDirectory());
    platform::SetCurrentDirectory(path);
}

void PopCurrentDirectory()
{
    cScopedLock lock(&g_directoryStackLock);
    if (g_directoryStack.empty())
        return;
    platform::SetCurrentDirectory(g_directoryStack.back());
    g_directoryStack.pop_back();
}

void ListDirectory(std::vector<std::string>& directories, std::vector<cPathInfo>& files,
                   const std::string& pattern)
{
    std::vector<platform::sDirectoryEntry> entries;
    platform::FindFiles(pattern, entries);
    for (const platform::sDirectoryEntry& entry : entries)
    {
        if (entry.isDirectory)
            directories.push_back(entry.name);
        else
            files.emplace_back(entry.name);
    }
}

bool SaveFileAtomically(const std::string& path, const void* data, u32 size, std::string* reason)
{
    if (platform::WriteFileAtomically(path, data, size))
        return true;
    const std::string text = ToDisplayPath(path) + ": " + std::strerror(errno);
    LOG_ERROR("Could not save file %s", text.c_str());
    if (reason)
        *reason = text;
    return false;
}
