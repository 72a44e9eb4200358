#pragma once

#include "engine/core/Types.h"
#include "engine/core/cPathInfo.h"

#include <string>
#include <vector>

// Folders, files and the directory stack. Paths use "\" separators; the file layer
// converts them and resolves names case-insensitively when the exact path is missing.

// The per-user data folder, created when missing; empty when it cannot be found.
std::string GetAppDataDirectory();
// Where that folder is or would be, even when it cannot be created; empty when unknown.
std::string GetAppDataDirectoryName();
// The folder of the executable (its path cut before the last "\").
std::string GetExeDirectory();
// The current directory, refilled on every call; copy it before the next call.
const std::string& GetCurrentDirectoryPath();
// The configuration value "log_directory".
std::string GetLogDirectory();

// The path as the system writes it ("/" separators): the form for messages shown to the user.
std::string ToDisplayPath(const std::string& path);
// Whether the file can be opened for writing, creating it when missing; unlike an open
// through a stream, a failure writes no log line (for places where one is expected). A symbolic
// link at the path does not count: the log, which asks, never writes through one.
bool CanWriteFile(const std::string& path);

// Creates path and every missing parent. True when the folder is there in the end; otherwise
// reason, when given, receives the first level that could not be made and why, in words
// ("/home/ann/.local: Permission denied").
bool CreateDirectoryTree(const std::string& path, std::string* reason = nullptr);
// Deletes the file; a missing file passes silently. False when the file is still there; reason,
// when given, then receives the path and why, in words ("/home/ann/a.profile: Operation not
// permitted").
bool RemoveFile(const std::string& path, std::string* reason = nullptr);
// Moves the file, replacing an existing target atomically; 0 on success, -1 on failure.
int RenameFile(const std::string& from, const std::string& to);

// A process-wide stack of current directories: Push saves the current directory and
// makes path current; Pop makes the saved one current again. A pop without a push does
// nothing; a failed change of directory passes silently.
void PushCurrentDirectory(const std::string& path);
void PopCurrentDirectory();

// Appends to the lists what a directory search with pattern finds: "*.*" lists the folder
// (without "." and ".."), an exact name or path tests that one entry. Folders go to
// directories by name, everything else to files as a cPathInfo of its bare name.
void ListDirectory(std::vector<std::string>& directories, std::vector<cPathInfo>& files,
                   const std::string& pattern);

// Replaces the file at path with size bytes so that the old content survives any failure
// (temporary file in the same folder, flushed, renamed over the target). Logs the reason in
// words with the path and returns false when the file could not be saved; reason, when
// given, receives the same text.
bool SaveFileAtomically(const std::string& path, const void* data, u32 size, std::string* reason = nullptr);
