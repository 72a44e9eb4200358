#pragma once

#include <string>

// A path in the engine's form ("\" separators) split into its parts:
//   C:\data\Textures\Wall.PNG -> extension "png", directory "C:\data\Textures",
//   name "Wall", directory and name "C:\data\Textures\Wall".
// A path without "\" has an empty directory, and its directory and name is "\" + name.
class cPathInfo
{
public:
    cPathInfo() = default;
    explicit cPathInfo(const std::string& path);

    const std::string& GetFullPath() const { return m_fullPath; }
    // After the last "." of the file name, lower-cased; empty without a ".".
    const std::string& GetExtension() const { return m_extension; }
    const std::string& GetDirectory() const { return m_directory; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDirectoryAndName() const { return m_directoryAndName; }

private:
    std::string m_fullPath;
    std::string m_extension;
    std::string m_directory;
    std::string m_name;
    std::string m_directoryAndName;
};
