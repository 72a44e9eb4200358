// The journal a rename or delete of a player leaves when it is cut short, read by the profile manager
// at the next start beside a list of two players, Anna and Bob, each with a saved game, and a
// saved game of Cleo, whom the list does not name. The input is the journal's bytes. Whatever the
// journal says, a listed player's saved game is never lost.
#include "engine/core/StreamHelpers.h"
#include "engine/core/cConfig.h"
#include "engine/core/cMemoryStream.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "tests/fuzz/ProfileFuzz.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
const char16_t* const kListed[] = {u"Anna", u"Bob"};

std::filesystem::path SavedGame(const std::u16string& name)
{
    return FuzzFolder() / (cProfile::EncodeName(name) + ".profile");
}

void WriteSavedGame(const std::u16string& name)
{
    cMemoryStream body;
    WriteString(body, "progress");
    WriteFuzzFile(SavedGame(name), body.GetData(), body.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cProfileManager* manager = ProfileFuzzManager();
    // The list: "PRFL", version 7, two players, the current one.
    cMemoryStream list;
    WriteU32(list, cProfileManager::kMagic);
    WriteU32(list, 7);
    WriteU32(list, 2);
    for (const char16_t* name : kListed)
        WriteWideString(list, name);
    WriteWideString(list, u"Bob");
    WriteFuzzFile(FuzzFolder() / "profiles.data", list.GetData(), list.GetSize());
    for (const char16_t* name : kListed)
        WriteSavedGame(name);
    WriteSavedGame(u"Cleo");
    WriteFuzzFile(FuzzFolder() / "profiles.journal", data, size);

    manager->Load();
    u32 magic = 0;
    if (size >= 4)
        std::memcpy(&magic, data, 4);
    if (magic == cProfileManager::kJournalMagic)
        FuzzReached();
    for (const char16_t* name : kListed)
        if (!std::filesystem::exists(SavedGame(name)))
            std::abort();
    cProfile::TakeUnreadableFiles();
    return 0;
}
