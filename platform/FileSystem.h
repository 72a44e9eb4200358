#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file layer. The engine names files with "\" separators (its data was made on a
// case-insensitive file system); every function here converts "\" to "/" before the
// OS call, resolves a missing path case-insensitively one component at a time, and
// returns OS paths in "\" form.
namespace platform
{
constexpr int kInvalidFile = -1;
// The error of an open that found a pipe, a socket or a device where a file belongs: reading or
// writing one could wait for ever, so only regular files are opened. Beyond every errno value.
constexpr int kErrorNotRegularFile = 0x10000;
// OpenFile's options.
constexpr uint32_t kOpenNoLinks = 1; // a symbolic link at the path itself is refused, not followed

// Opens with the engine's codes. disposition: 0 create always (create or truncate),
// 1 create new (fails when the file exists), 2 open always (open or create), any other
// value open existing. access bits: 2 read, 4 write (1, execute, is ignored). Share
// modes have no equivalent here and are not taken. Only regular files are opened, and the open
// never waits on anything else: directories are refused with EISDIR, pipes, sockets and devices
// with kErrorNotRegularFile. A regular file that another process holds a lease on is waited for,
// as by any open. Returns the descriptor, or kInvalidFile with the error in *error.
int OpenFile(const std::string& path, uint32_t disposition, uint32_t access, int* error,
             uint32_t options = 0);
// Opens the file at path for appending, creating it when missing (resolved as OpenFile does, but
// only when the exact path is missing), writes the n bytes at its end and closes it, with fewer
// calls to the system than an open through OpenFile, a seek, a write and a close. Made for logs: a
// symbolic link at the path is not followed, and anything but a regular file is refused as
// OpenFile refuses it. False with the error in *error when the file cannot be opened or written;
// *opened says which.
bool AppendToFile(const std::string& path, const void* data, uint32_t n, int* error, bool* opened);
// The error of a file function in words: the system's text, or what kErrorNotRegularFile means.
std::string DescribeFileError(int error);
// Move all n bytes unless the file ends (read) or an error occurs; EINTR and short
// transfers are retried. *done receives the bytes moved even when false is returned.
bool ReadFile(int file, void* buffer, uint32_t n, uint32_t* done);
bool WriteFile(int file, const void* buffer, uint32_t n, uint32_t* done);
// origin 0 from the start, 1 from the current position, any other value from the end.
// Returns the new position (low 32 bits), 0xFFFFFFFF when the move fails.
uint32_t SeekFile(int file, int32_t offset, uint32_t origin);
// The size in bytes, low 32 bits; 0 when it cannot be read.
uint32_t GetFileSize(int file);
// Moves the position to size and makes that the end of the file (truncating or extending).
bool SetFileSize(int file, uint32_t size);
void CloseFile(int file);

std::string ToOsPath(const std::string& path);
std::string FromOsPath(const std::string& path);
// The OS form of path: the exact path when it exists, otherwise each missing component
// is replaced by a case-insensitive match in its folder; the part from the first
// component without any match on is kept as given (so it can still be created).
std::string ResolvePath(const std::string& path);

struct sDirectoryEntry
{
    std::string name;
    bool isDirectory = false;
};

// A directory search with a pattern in the engine's form. The last component may hold
// the wildcards * and ? (matched ignoring case; "*.*" matches every name, dot files
// too); then the folder is listed without "." and "..", and symbolic links to folders
// are left out so that walking a tree can never loop. Without a wildcard the pattern is
// an existence test of that one path. Entries are sorted by name ignoring case.
// Returns false when nothing matched.
bool FindFiles(const std::string& pattern, std::vector<sDirectoryEntry>& entries);

bool CreateDirectory(const std::string& path);
bool RemoveFile(const std::string& path);
// Replaces an existing target atomically. 0 on success, -1 with errno set on failure.
int RenameFile(const std::string& from, const std::string& to);

// "\" form; empty when the query fails. No length limit.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);
// The executable's full path in "\" form; empty when it cannot be read.
std::string GetExecutablePath();
// $XDG_DATA_HOME, else $HOME/.local/share, created when missing; "\" form, empty on failure.
std::string GetUserDataDirectory();
// The same folder's name, neither created nor checked: for messages when it cannot be made.
// Empty when neither variable nor the user database names a home.
std::string GetUserDataDirectoryName();

// Saves without ever losing the old file: writes a temporary file in the same folder,
// flushes it to disk and renames it over path. On any failure the temporary file is
// removed, the old file stays as it was and false is returned (errno tells why).
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
} // namespace platform
