#include "engine/profiles/cProfile.h"

#include "engine/core/FileUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

#include <cstdint>

cProfile* cProfile::s_current = nullptr;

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
        LOG_ERROR("The profile file %s could not be opened", path.c_str());
        return;
    }
    // One read of the whole file; the body is read from memory.
    cMemoryStream body(file);
    ReadBody(body);
}

std::string cProfile::GetFilePath() const
{
    return cConfig::GetInstance()->GetValue("engine_directory") + "\\" + EncodeName(m_name) + ".profile";
}

bool cProfile::Save()
{
    cMemoryStream body;
    WriteBody(body);
    return SaveFileAtomically(GetFilePath(), body.GetData(), body.GetSize());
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
