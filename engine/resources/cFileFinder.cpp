/*
 * Takes a directory listing at construction; later changes on disk show only after Refresh.
 */
#include "engine/resources/cFileFinder.h"

#include "engine/core/FileUtils.h"

#include <algorithm>

cFileFinder::cFileFinder(const std::string& pattern) : m_pattern(pattern)
{
    Refresh();
}

cFileFinder::~cFileFinder() = default;

void cFileFinder::Refresh()
{
    // Both lists are emptied first, so a repeated Refresh keeps nothing from the earlier listing.
    m_directories.clear();
    m_files.clear();
    ListDirectory(m_directories, m_files, m_pattern);
    std::sort(m_directories.begin(), m_directories.end());
    std::sort(m_files.begin(), m_files.end(),
              [](const cPathInfo& a, const cPathInfo& b) { return a.GetFullPath() < b.GetFullPath(); });
}
