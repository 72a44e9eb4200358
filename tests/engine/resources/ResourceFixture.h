#pragma once

// Shared by the resource tests: a temporary working directory per test, a fresh resource
// manager per test, and two small resource types that count what happens to them.

#include "engine/core/cXmlNode.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

// Counts its loads and unloads; "texture" stands in for the graphics type in the scans.
class cCountedResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "counted";
    static inline std::atomic<int> s_loads{0};
    static inline std::atomic<int> s_unloads{0};

    cCountedResource(const std::string& name, const cResourceSource& source) : cResource(name, source) {}
    static cResource* Create(const std::string& name, const cResourceSource& source)
    {
        return new cCountedResource(name, source);
    }
    bool Load() override
    {
        ++s_loads;
        return true;
    }
    bool Unload() override
    {
        ++s_unloads;
        return true;
    }
    void Register() override
    {
        cResource::Register();
        RegisterIn(kRegistryName);
    }
    void Unregister() override
    {
        cResource::Unregister();
        UnregisterFrom(kRegistryName);
    }
    const char* GetTypeName() const override { return "counted"; }
};

// Declared in resource lists: keeps the "size" attribute of its element, and is stored
// uncompressed in packs, as large sounds are.
class cDeclaredResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "declared";

    cDeclaredResource(const std::string& name, const cResourceSource& source) : cResource(name, source) {}
    static cResource* Create(const std::string& name, const cResourceSource& source)
    {
        return new cDeclaredResource(name, source);
    }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    void Register() override
    {
        cResource::Register();
        RegisterIn(kRegistryName);
    }
    void Unregister() override
    {
        cResource::Unregister();
        UnregisterFrom(kRegistryName);
    }
    void Configure(cXmlNode* element) override
    {
        const cXmlNode* size = element->FindAttribute("size");
        m_size = size ? size->GetValue() : "";
        m_children = 0;
        for (const cXmlNode* child = element->GetFirstChild(); child; child = child->GetNext())
            ++m_children;
    }
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "declared"; }

    std::string m_size;
    int m_children = -1;
};

class cResourceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Warnings and plain lines reach stderr too, where the tests read them; this must
        // be set before the log is first created.
        setenv("KV2_LOG_STDERR", "1", 1);
        m_previousDirectory = fs::current_path();
        std::random_device random;
        m_root = fs::temp_directory_path() /
                 ("kv2_resources_" + std::to_string(random()) + "_" + std::to_string(random()));
        fs::create_directories(m_root);
        fs::current_path(m_root);
        cCountedResource::s_loads = 0;
        cCountedResource::s_unloads = 0;
        cResourceManager* manager = cResourceManager::GetInstance();
        manager->RegisterType("counted", &cCountedResource::Create);
        manager->RegisterType("texture", &cCountedResource::Create);
        manager->RegisterExtension("png", "texture");
        manager->RegisterType("declared", &cDeclaredResource::Create);
    }

    void TearDown() override
    {
        // Each test starts from a fresh manager: this deletes the groups with their resources.
        delete cResourceManager::PeekInstance();
        fs::current_path(m_previousDirectory);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Writes bytes to a file below the temporary working directory, creating its folders.
    static void WriteFile(const fs::path& relative, const std::string& bytes)
    {
        if (relative.has_parent_path())
            fs::create_directories(relative.parent_path());
        std::ofstream out(relative, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    cResourceManager* Manager() { return cResourceManager::GetInstance(); }

    fs::path m_root;
    fs::path m_previousDirectory;
};
