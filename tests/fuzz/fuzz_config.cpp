// The configuration file: read from the per-user folder, then written back.
#include "engine/core/cConfig.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    FuzzFolder(); // before the configuration reads the per-user folder
    cConfig config;
    config.SetValue("short_name", "fuzz");
    const std::filesystem::path file = FuzzFolder() / "Corlin's games" / "fuzz" / "fuzz.xml";
    std::filesystem::create_directories(file.parent_path());
    WriteFuzzFile(file, data, size);
    if (config.Load())
    {
        FuzzReached();
        config.GetValue("video.width");
        config.Save();
    }
    return 0;
}
