/*
 * Gives the game file access on a POSIX system through paths that may use backslashes and differ
 * in letter case from the names on disk. ResolvePath is the centre of it: it turns the separators
 * round and matches each component against the real folder entries, and its result goes to the
 * system calls. Open files are plain descriptors, which OpenFile hands out, the read, write, seek
 * and size calls work on, and CloseFile gives back. Folder paths handed to the caller are turned
 * back to backslashes. Relative paths depend on the working directory, which SetCurrentDirectory
 * changes for the whole process.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Folds ASCII letters only and ignores the locale, so the bytes of a UTF-8 sequence pass through
// unchanged.
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Folding never changes a length, so names of different sizes cannot be equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// Gives FindFiles its sort order: folded bytes first, then length, so "Map" comes before "map1".
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const char x = FoldCase(a[i]);
        const char y = FoldCase(b[i]);
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed
        // here.
        if (x != y)
            return (unsigned char)x < (unsigned char)y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case still need a fixed order: "README" goes before "readme",
    // whatever order the folder was read in.
    return a < b;
}

// Windows wildcard match, ignoring case: * any run, ? any one character, and nothing else
// special, so a "[" is escaped before fnmatch sees it.
bool MatchWildcard(const std::string& pattern, const char* name)
{
    std::string literal;
    // For example "a[1]*" becomes "a[[]1]*", where the bracket set holds just the "[" itself.
    // FNM_NOESCAPE keeps a backslash an ordinary character.
    for (char c : pattern)
        literal += c == '[' ? std::string("[[]") : std::string(1, c);
    return ::fnmatch(literal.c_str(), name, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

bool Exists(const std::string& osPath)
{
    struct stat st;
    // lstat looks at the link itself, so a dangling link counts as existing.
    return ::lstat(osPath.c_str(), &st) == 0;
}

// The one name in folder that equals name ignoring case (the smallest, should there be
// several); empty when there is none.
std::string FindNameIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder is the start of a relative path, which means the working directory.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string candidate = entry->d_name;
        // Taking the smallest match makes the result independent of readdir's order: for "save",
        // with "Save" and "SAVE" both present, it is "SAVE".
        if (EqualsIgnoringCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    ::closedir(dir);
    return best;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string ParentOf(const std::string& osPath)
{
    const size_t slash = osPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return osPath.substr(0, slash);
}

std::string LastComponent(const std::string& osPath)
{
    const size_t slash = osPath.find_last_of('/');
    return slash == std::string::npos ? osPath : osPath.substr(slash + 1);
}

bool WriteAll(int file, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    // write may accept only part of the data, so the loop moves on by what was taken. A call
    // interrupted by a signal is repeated.
    while (size > 0)
    {
        const ssize_t n = ::write(file, bytes, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// 0 when the open file is a regular file; otherwise the error it is refused with.
int RefuseSpecialFile(int file)
{
    struct stat st;
    if (::fstat(file, &st) != 0)
        return errno;
    // A folder opens without error when only reading is asked for, so it has to be refused here.
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : kErrorNotRegularFile;
}

// A non-blocking open gives ENXIO for a socket, and for a pipe opened to write with no reader.
int OpenError(int error)
{
    return error == ENXIO ? kErrorNotRegularFile : error;
}

// Opens osPath with flags, O_NONBLOCK among them. A regular file's open fails with EWOULDBLOCK
// only when another process holds a lease on it (a file server on the player's folder): that one
// is opened again and waits, as any open of a file does, for the lease to be given up.
int OpenWithoutHanging(const std::string& osPath, int flags, mode_t mode)
{
    int file;
    do
        file = ::open(osPath.c_str(), flags, mode);
    while (file < 0 && errno == EINTR);
    if (file >= 0 || errno != EWOULDBLOCK)
        return file;
    struct stat st;
    const int noFollow = (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
    // Only a regular file may be opened again without O_NONBLOCK; a blocking open of a pipe could
    // hang. The check follows a link only if the open did, so both look at the same file. errno is
    // set again because fstatat may have changed it.
    if (::fstatat(AT_FDCWD, osPath.c_str(), &st, noFollow) != 0 || !S_ISREG(st.st_mode))
    {
        errno = EWOULDBLOCK;
        return -1;
    }
    do
        file = ::open(osPath.c_str(), flags & ~O_NONBLOCK, mode);
    while (file < 0 && errno == EINTR);
    return file;
}

// Climbs to the nearest folder that exists, then creates the missing ones on the way back down.
// The mode applies to each folder created here; those already present keep theirs.
bool CreateDirectories(const std::string& osPath, mode_t mode)
{
    if (osPath.empty())
        return false;
    struct stat st;
    if (::stat(osPath.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = ParentOf(osPath);
    if (parent != osPath && parent != "." && parent != "/" && !CreateDirectories(parent, mode))
        return false;
    // EEXIST counts as success because another process may have created the folder since the stat
    // above.
    return ::mkdir(osPath.c_str(), mode) == 0 || errno == EEXIST;
}
} // namespace

// Returns a descriptor the caller must close, or kInvalidFile with the reason in error. On success
// error is set to 0; it may be null.
int OpenFile(const std::string& path, uint32_t disposition, uint32_t access, int* error, uint32_t options)
{
    // Never blocking: an open of a pipe waits for its other end, and nothing may hang the game
    // before its first frame. Regular files ignore the flag, which is cleared below anyway.
    int flags = O_CLOEXEC | O_NONBLOCK;
    // Bit 2 asks for reading and bit 4 for writing: 6 gives O_RDWR, 4 gives O_WRONLY, and with
    // neither bit the file is opened for reading.
    const bool read = access & 2;
    const bool write = access & 4;
    flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (options & kOpenNoLinks)
        flags |= O_NOFOLLOW;
    // 0 creates the file or empties an existing one, 1 fails if it exists, 2 opens or creates it,
    // and other values open only what is there.
    switch (disposition)
    {
    case 0:
        flags |= O_CREAT | O_TRUNC;
        break;
    case 1:
        flags |= O_CREAT | O_EXCL;
        break;
    case 2:
        flags |= O_CREAT;
        break;
    default:
        break;
    }
    // Resolving first means that creating "save.dat" where "SAVE.DAT" exists meets that file
    // instead of making a second one beside it.
    const std::string osPath = ResolvePath(path);
    const int file = OpenWithoutHanging(osPath, flags, 0644);
    if (file < 0)
    {
        if (error)
            *error = OpenError(errno);
        return kInvalidFile;
    }
    // The check is made on the descriptor, not the path, so it concerns the very file that was
    // opened.
    const int refused = RefuseSpecialFile(file);
    if (refused != 0 || ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        // Taken before close, which may change errno.
        const int why = refused != 0 ? refused : errno;
        ::close(file);
        if (error)
            *error = why;
        return kInvalidFile;
    }
    if (error)
        *error = 0;
    return file;
}

bool AppendToFile(const std::string& path, const void* data, uint32_t n, int* error, bool* opened)
{
    // A log is never written through a link: the link's target, a file of the player's, would
    // grow by the log. O_NONBLOCK keeps a pipe there from holding the writer.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // Tried first without O_CREAT, under the name as spelled. Only when that name is missing is
    // the path resolved, so a log that exists in another case is continued and not duplicated.
    int file = OpenWithoutHanging(ToOsPath(path), flags, 0);
    if (file < 0 && errno == ENOENT)
        file = OpenWithoutHanging(ResolvePath(path), flags | O_CREAT, 0644);
    int refused = file < 0 ? OpenError(errno) : RefuseSpecialFile(file);
    if (file >= 0 && refused != 0)
    {
        ::close(file);
        file = -1;
    }
    // Lets the caller tell a file that could not be opened from a write that failed.
    if (opened)
        *opened = file >= 0;
    if (file < 0)
    {
        if (error)
            *error = refused;
        return false;
    }
    const bool written = WriteFile(file, data, n, nullptr);
    // Read before close can overwrite it; it has meaning only when the write failed.
    const int writeError = errno;
    ::close(file);
    if (error)
        *error = written ? 0 : writeError;
    return written;
}

std::string DescribeFileError(int error)
{
    if (error == kErrorNotRegularFile)
        return "Not a regular file (a pipe, a socket or a device)";
    return std::strerror(error);
}

// Reads until n bytes have arrived or the file ends. The end of the file is not an error: asking
// for 100 bytes with 40 left returns true and sets done to 40, so callers must compare done with
// n.
bool ReadFile(int file, void* buffer, uint32_t n, uint32_t* done)
{
    char* bytes = static_cast<char*>(buffer);
    uint32_t total = 0;
    bool ok = true;
    while (total < n)
    {
        const ssize_t got = ::read(file, bytes + total, n - total);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        total += uint32_t(got);
    }
    if (done)
        *done = total;
    return ok;
}

// Repeats short writes until all n bytes are out. On failure done holds what was written before
// it, and errno is left as write set it, which AppendToFile relies on.
bool WriteFile(int file, const void* buffer, uint32_t n, uint32_t* done)
{
    const char* bytes = static_cast<const char*>(buffer);
    uint32_t total = 0;
    bool ok = true;
    while (total < n)
    {
        const ssize_t put = ::write(file, bytes + total, n - total);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        total += uint32_t(put);
    }
    if (done)
        *done = total;
    return ok;
}

// Origin 0 counts from the start, 1 from the current position and other values from the end, so
// offset -10 with origin 2 lands ten bytes before the end. The result is the low 32 bits of the
// new position, or 0xFFFFFFFF on failure.
uint32_t SeekFile(int file, int32_t offset, uint32_t origin)
{
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(file, off_t(offset), whence);
    if (position < 0)
        return 0xFFFFFFFFu;
    return uint32_t(uint64_t(position));
}

// 0 stands both for an empty file and for a failed query; otherwise the low 32 bits of the size.
uint32_t GetFileSize(int file)
{
    struct stat st;
    if (::fstat(file, &st) != 0)
        return 0;
    return uint32_t(uint64_t(st.st_size));
}

// Cuts the file or extends it with zero bytes, and leaves the position at the new end. The seek
// comes first, so if it fails the size is untouched.
bool SetFileSize(int file, uint32_t size)
{
    if (::lseek(file, off_t(size), SEEK_SET) < 0)
        return false;
    int result;
    do
        result = ::ftruncate(file, off_t(size));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void CloseFile(int file)
{
    if (file >= 0)
        ::close(file);
}

std::string ToOsPath(const std::string& path)
{
    std::string os = path;
    std::replace(os.begin(), os.end(), '\\', '/');
    return os;
}

std::string FromOsPath(const std::string& path)
{
    std::string engine = path;
    std::replace(engine.begin(), engine.end(), '/', '\\');
    return engine;
}

// With "data/maps/A.TXT" on disk, "Data\Maps\a.txt" resolves to that name. The result need not
// exist, so it also serves for files about to be created.
std::string ResolvePath(const std::string& path)
{
    const std::string os = ToOsPath(path);
    // An exact spelling wins and saves reading any folder.
    if (os.empty() || Exists(os))
        return os;

    std::string resolved;
    size_t i = 0;
    while (i < os.size() && os[i] == '/')
        resolved += os[i++];
    while (i < os.size())
    {
        size_t end = os.find('/', i);
        if (end == std::string::npos)
            end = os.size();
        const std::string component = os.substr(i, end - i);
        // An empty component (from a doubled slash), "." and ".." are not names to search for and
        // are copied as they stand.
        if (!component.empty() && component != "." && component != "..")
        {
            std::string candidate = resolved + component;
            if (!Exists(candidate))
            {
                const std::string match = FindNameIgnoringCase(resolved, component);
                // Nothing below a missing component can exist, so the rest keeps its spelling:
                // with only "data" present, "DATA\new\x.txt" gives "data/new/x.txt".
                if (match.empty())
                    return resolved + os.substr(i);
                candidate = resolved + match;
            }
            resolved = candidate;
        }
        else
            resolved += component;
        // Keeps resolved ending in a slash before the next component, so a plain concatenation
        // forms the candidate.
        if (end < os.size())
            resolved += '/';
        i = end + 1;
    }
    return resolved;
}

// Appends matches to entries, leaving what is already there in place, and returns whether it added
// any. Wildcards count only in the last component.
bool FindFiles(const std::string& pattern, std::vector<sDirectoryEntry>& entries)
{
    std::string os = ToOsPath(pattern);
    const size_t slash = os.find_last_of('/');
    const std::string name = slash == std::string::npos ? os : os.substr(slash + 1);

    if (name.find_first_of("*?") == std::string::npos)
    {
        // No wildcard: does this one path exist? A trailing separator names the same path.
        while (os.size() > 1 && os.back() == '/')
            os.pop_back();
        if (os.empty())
            return false;
        const std::string resolved = ResolvePath(os);
        struct stat st;
        // stat follows links, so a link to a folder named outright is reported as a folder,
        // whereas the wildcard listing below leaves it out.
        if (::stat(resolved.c_str(), &st) != 0)
            return false;
        // The reported name is the one on disk, not the caller's spelling. The root has no last
        // component and is refused as empty.
        const std::string found = LastComponent(resolved);
        if (found.empty() || found == "." || found == "..")
            return false;
        entries.push_back({found, S_ISDIR(st.st_mode)});
        return true;
    }

    const std::string folder =
        slash == std::string::npos ? std::string(".") : ResolvePath(slash == 0 ? "/" : os.substr(0, slash));
    // On Windows "*.*" also matches names without a dot, while fnmatch would insist on one.
    const std::string wildcard = name == "*.*" ? std::string("*") : name;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    // This descriptor belongs to dir and is closed with it. It lets fstatat look up entries
    // relative to the listed folder.
    const int dirFile = ::dirfd(dir);
    std::vector<sDirectoryEntry> found;
    while (const dirent* entry = ::readdir(dir))
    {
        const char* entryName = entry->d_name;
        if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0)
            continue;
        if (!MatchWildcard(wildcard, entryName))
            continue;
        unsigned char type = entry->d_type;
        struct stat st;
        // Some file systems do not report a type in the entry, so it has to be queried. Anything
        // but a folder, file or link becomes 0 and is dropped below.
        if (type == DT_UNKNOWN)
        {
            if (::fstatat(dirFile, entryName, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : 0;
        }
        if (type == DT_LNK)
        {
            // A link to a file is a file; a link to a folder is never followed.
            if (::fstatat(dirFile, entryName, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            type = DT_REG;
        }
        if (type == DT_DIR)
            found.push_back({entryName, true});
        else if (type == DT_REG)
            found.push_back({entryName, false});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const sDirectoryEntry& a, const sDirectoryEntry& b)
              { return LessIgnoringCase(a.name, b.name); });
    entries.insert(entries.end(), found.begin(), found.end());
    return !found.empty();
}

// Creates the last level only. It fails if the folder already exists, even in another case, since
// the path then resolves to that one.
bool CreateDirectory(const std::string& path)
{
    const std::string os = ResolvePath(path);
    return !os.empty() && ::mkdir(os.c_str(), 0755) == 0;
}

bool RemoveFile(const std::string& path)
{
    const std::string os = ResolvePath(path);
    return !os.empty() && ::unlink(os.c_str()) == 0;
}

// The destination is resolved too, so an existing file there is replaced even if its name differs
// in case.
int RenameFile(const std::string& from, const std::string& to)
{
    return ::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0 ? 0 : -1;
}

std::string GetCurrentDirectory()
{
    // With a null buffer getcwd allocates one that fits, which is why it is freed below.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return {};
    std::string result = FromOsPath(cwd);
    std::free(cwd);
    return result;
}

bool SetCurrentDirectory(const std::string& path)
{
    const std::string os = ResolvePath(path);
    return !os.empty() && ::chdir(os.c_str()) == 0;
}

std::string GetExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink neither ends the text with a zero nor reports a cut. A result that fills the
        // buffer is therefore doubtful: 256 bytes in 256 leads to another try with 512.
        if (size_t(n) < buffer.size())
            return FromOsPath(std::string(buffer.data(), size_t(n)));
        // The link may have been cut to the buffer: try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

// Unlike GetUserDataDirectoryName, this creates the folder when missing, open to the user alone.
// Empty when no folder is known or it cannot be created.
std::string GetUserDataDirectory()
{
    const std::string folder = ToOsPath(GetUserDataDirectoryName());
    if (folder.empty() || !CreateDirectories(folder, 0700))
        return {};
    return FromOsPath(folder);
}

// An absolute XDG_DATA_HOME comes first, then ".local/share" under HOME, then under the home
// folder in the user database. Nothing is created.
std::string GetUserDataDirectoryName()
{
    std::string folder;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (dataHome && dataHome[0] == '/')
        folder = dataHome;
    else
    {
        std::string home;
        if (const char* env = std::getenv("HOME"); env && env[0])
            home = env;
        else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
        if (home.empty())
            return {};
        folder = home + "/.local/share";
    }
    // Trailing slashes go so that a name can be appended after one separator; a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return FromOsPath(folder);
}

// Writes a temporary file and renames it over the target, so a reader finds either the old content
// or the whole new one. On failure errno holds the reason.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    const std::string target = ResolvePath(path);
    if (target.empty())
    {
        errno = ENOENT;
        return false;
    }
    const std::string folder = ParentOf(target);
    // The temporary file sits beside the target because rename cannot cross file systems:
    // "saves/a.dat" is written as "saves/.a.dat.tmp-" plus six characters.
    std::string temp =
        (folder == "." && target.find('/') == std::string::npos ? std::string() : folder + "/") + "." +
        LastComponent(target) + ".tmp-XXXXXX";
    // mkostemp writes the chosen characters into temp itself, so the rename and unlink below use
    // the real name.
    const int file = ::mkostemp(temp.data(), O_CLOEXEC);
    if (file < 0)
        return false;

    // The new file keeps the permissions of the one it replaces.
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    bool ok = ::fchmod(file, mode) == 0 && WriteAll(file, data, size) && ::fsync(file) == 0;
    int savedError = errno;
    // close can report a late write error, which must stop the rename. An earlier failure keeps
    // its own error.
    if (::close(file) != 0 && ok)
    {
        ok = false;
        savedError = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
    {
        ok = false;
        savedError = errno;
    }
    if (!ok)
    {
        ::unlink(temp.c_str());
        // Set after the unlink, which may change errno.
        errno = savedError;
        return false;
    }
    // Make the rename itself durable; the data is already safe, so a failure here is not one.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
} // namespace platform
