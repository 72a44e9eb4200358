// The profile list file and a player's profile file, read by the profile manager from the engine
// folder. The input is two files: a 16-bit little-endian length, that many bytes of the list,
// then the profile file of the player the list makes current (else of its first player), which
// that profile then loads.
#include "engine/core/StreamHelpers.h"
#include "engine/core/cConfig.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "tests/fuzz/ProfileFuzz.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cProfileManager* manager = ProfileFuzzManager();
    const size_t listSize = size < 2 ? 0 : std::min(size - 2, size_t(data[0] | (data[1] << 8)));
    const uint8_t* list = data + (size < 2 ? size : 2);
    const uint8_t* body = list + listSize;
    const size_t bodySize = size_t(data + size - body);
    WriteFuzzFile(FuzzFolder() / "profiles.data", list, listSize);
    manager->Load();
    std::vector<std::u16string> names;
    manager->GetProfileNames(names);
    cProfile* profile = cProfile::GetCurrent();
    if (!profile && !names.empty())
        profile = manager->FindProfile(names[0]);
    if (profile)
    {
        // A name too long for the file system has no file to read.
        const std::filesystem::path file = FuzzFolder() / (cProfile::EncodeName(profile->GetName()) + ".profile");
        if (FILE* out = std::fopen(file.c_str(), "wb"))
        {
            const bool written = bodySize == 0 || std::fwrite(body, 1, bodySize, out) == bodySize;
            std::fclose(out);
            if (written)
                profile->Load();
        }
    }
    cProfile::TakeUnreadableFiles();
    return 0;
}
