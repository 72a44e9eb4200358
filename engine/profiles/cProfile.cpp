#include "engine/profiles/cProfile.h"

#include "engine/core/FileUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

#include <cstdint>
#include <ctime>

cProfile* cProfile::s_current = nullptr;
std::string cProfile::s_lastSaveError;
u32 cProfile::s_saveFailures = 0;
std::vector<std::string> cProfile::s_keptCopies;

cProfile::cProfile() = default;

cProfile::~cProfile()
{
    // A profile deleted while current must not leave the pointer behind.
    if (s_current == this)
        s_current = nullptr;
}

void cProfile::OnSelect()
{
    Load();
}

void cProfile::OnDeselect()
{
    Save();
}

void cProfile::WriteBody(cStream&) {}

void cProfile::ReadBody(cStream&) {}

void cProfile::Load()
{
    const std::string path = GetFilePath();
    std::vector<std::string> directories;
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, path);
    if (files.empty())
        return;
    cFileStream file(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    if (!file.IsOpen())
    {
        LOG_ERROR("The profile file %s could not be opened", ToDisplayPath(path).c_str());
        return;
    }
    // One read of the whole file; the body is read from memory.
    cMemoryStream body(file);
    m_bodyDamaged = false;
    ReadBody(body);
    if (m_bodyDamaged)
        KeepUnreadableFile(path);
    m_bodyDamaged = false;
}

std::string cProfile::GetFilePath() const
{
    return cConfig::GetInstance()->GetValue("engine_directory") + "\\" + EncodeName(m_name) + ".profile";
}

bool cProfile::Save()
{
    cMemoryStream body;
    WriteBody(body);
    return SaveFile(GetFilePath(), body.GetData(), body.GetSize());
}

bool cProfile::SaveFile(const std::string& path, const void* data, u32 size)
{
    std::string reason;
    const bool saved = SaveFileAtomically(path, data, size, &reason);
    s_lastSaveError = saved ? std::string() : reason;
    if (!saved)
        ++s_saveFailures;
    return saved;
}

std::string cProfile::KeepUnreadableFile(const std::string& path)
{
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", local);
    // Never over an earlier copy: two damaged files within one second get numbered names.
    std::string copy = path + ".unreadable-" + stamp;
    for (int n = 2;; ++n)
    {
        std::vector<std::string> directories;
        std::vector<cPathInfo> files;
        ListDirectory(directories, files, copy);
        if (files.empty() && directories.empty())
            break;
        copy = path + ".unreadable-" + stamp + "-" + IntToString(n);
    }
    if (RenameFile(path, copy) != 0)
    {
        LOG_ERROR("The file %s could not be read, nor moved aside", ToDisplayPath(path).c_str());
        return {};
    }
    LOG_ERROR("The file %s could not be read; it was kept as %s", ToDisplayPath(path).c_str(),
              ToDisplayPath(copy).c_str());
    s_keptCopies.push_back(ToDisplayPath(copy));
    return copy;
}

std::vector<std::string> cProfile::TakeKeptCopies()
{
    std::vector<std::string> copies;
    copies.swap(s_keptCopies);
    return copies;
}

void cProfile::MakeCurrent()
{
    if (s_current == this)
        return;
    cProfile* previous = s_current;
    if (previous)
        previous->OnDeselect();
    s_current = this;
    OnSelect();
}

std::string cProfile::EncodeName(const std::u16string& name)
{
    std::string encoded;
    // Signed bytes whatever the signedness of char on the target.
    for (char byte : ToUtf8(name))
        encoded += IntToString(int(static_cast<std::int8_t>(byte)));
    return encoded;
}
