// The profile list file, read by the profile manager from the engine folder; the profile it names
// as current is selected, which reads that profile's file.
#include "engine/core/StreamHelpers.h"
#include "engine/core/cConfig.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// A profile whose body is one string, as a game's would start.
class cFuzzProfile : public cProfile
{
public:
    static cProfile* Create() { return new cFuzzProfile; }
    void WriteBody(cStream& stream) override { WriteString(stream, m_body); }
    void ReadBody(cStream& stream) override { ReadString(stream, m_body); }

private:
    std::string m_body;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static cProfileManager* manager = []
    {
        cConfig::GetInstance()->SetValue("engine_directory", FuzzFolder().string());
        cProfileManager* made = cProfileManager::GetInstance();
        made->Init(&cFuzzProfile::Create, nullptr, 7);
        return made;
    }();
    WriteFuzzFile(FuzzFolder() / "profiles.data", data, size);
    manager->Load();
    std::vector<std::u16string> names;
    manager->GetProfileNames(names);
    if (!names.empty())
        FuzzReached();
    return 0;
}
