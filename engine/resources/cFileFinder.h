#pragma once

#include "engine/core/cPathInfo.h"

#include <string>
#include <vector>

// A listing for a pattern: "<folder>\*.*" lists a folder, an exact name or path tests that
// one entry. "." and ".." never appear, nor links to folders. Both lists are sorted by
// byte order, so the order in which a scan adds (and hides) resources is the same on every
// machine and file system.
class cFileFinder
{
public:
    explicit cFileFinder(const std::string& pattern);
    ~cFileFinder();

    // Lists the pattern again.
    void Refresh();

    const std::string& GetPattern() const { return m_pattern; }
    const std::vector<std::string>& GetDirectories() const { return m_directories; }
    const std::vector<cPathInfo>& GetFiles() const { return m_files; }

private:
    std::string m_pattern;
    std::vector<std::string> m_directories;
    std::vector<cPathInfo> m_files;
};
