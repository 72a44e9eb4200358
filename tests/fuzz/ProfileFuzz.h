// What the profile targets share: a profile whose body is one string, as a game's would start, and
// the profile manager reading from the fuzz folder, emptied before each input.
#pragma once

#include "engine/core/StreamHelpers.h"
#include "engine/core/cConfig.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <filesystem>
#include <string>
#include <system_error>

class cFuzzProfile : public cProfile
{
public:
    static cProfile* Create() { return new cFuzzProfile; }
    void WriteBody(cStream& stream) override { WriteString(stream, m_body); }
    void ReadBody(cStream& stream) override
    {
        if (ReadString(stream, m_body))
            FuzzReached();
        else
            ReportDamagedBody();
    }

private:
    std::string m_body;
};

// The manager, made once, its files in an emptied fuzz folder: copies kept aside by earlier inputs
// would pile up.
inline cProfileManager* ProfileFuzzManager()
{
    static cProfileManager* manager = []
    {
        cConfig::GetInstance()->SetValue("engine_directory", FuzzFolder().string());
        cProfileManager* made = cProfileManager::GetInstance();
        made->Init(&cFuzzProfile::Create, nullptr, 7);
        return made;
    }();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FuzzFolder(), error))
        std::filesystem::remove_all(entry.path(), error);
    return manager;
}
