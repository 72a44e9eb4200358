/*
 * Splits a path by cutting the directory off first, then the extension, so that what is left is
 * the name.
 */
#include "engine/core/cPathInfo.h"

cPathInfo::cPathInfo(const std::string& path) : m_fullPath(path), m_name(path)
{
    const size_t slash = m_name.rfind('\\');
    if (slash != std::string::npos)
    {
        m_directory = m_name.substr(0, slash);
        m_name.erase(0, slash + 1);
    }
    // With the directory already gone, the dot in "C:\a.b\file" is not taken for an extension.
    const size_t dot = m_name.rfind('.');
    if (dot != std::string::npos)
    {
        m_extension = m_name.substr(dot + 1);
        for (char& c : m_extension)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        m_name.erase(dot);
    }
    m_directoryAndName = m_directory + "\\" + m_name;
}
