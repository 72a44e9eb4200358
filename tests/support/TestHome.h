#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A fresh temporary folder for one test that HOME and XDG_DATA_HOME point into, so nothing the test
// writes reaches the real per-user folder. Every variable set through it and the working directory
// are put back, and the folder removed, when it goes.
class cTestHome
{
public:
    explicit cTestHome(const std::string& prefix)
    {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        SetVariable("HOME", m_root.string());
        SetVariable("XDG_DATA_HOME", m_root.string());
    }

    ~cTestHome()
    {
        if (m_previousDirectory)
        {
            std::error_code ignored;
            std::filesystem::current_path(*m_previousDirectory, ignored);
        }
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    cTestHome(const cTestHome&) = delete;
    cTestHome& operator=(const cTestHome&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

    // Only the value from before the first change is kept: that is the one to put back.
    void SetVariable(const std::string& name, const std::string& value)
    {
        bool known = false;
        for (const auto& saved : m_saved)
            known = known || saved.first == name;
        if (!known)
        {
            const char* previous = std::getenv(name.c_str());
            m_saved.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

    // Makes the folder (or another one) the working directory, as the game's data paths are relative
    // to it; the first working directory is the one put back.
    void Enter() { Enter(m_root); }
    void Enter(const std::filesystem::path& directory)
    {
        if (!m_previousDirectory)
            m_previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }

    // A relative path is taken from the working directory, like every file open in the engine.
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path m_root;
    std::optional<std::filesystem::path> m_previousDirectory;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
