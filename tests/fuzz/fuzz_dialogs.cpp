// Dialogue tables: the "dialogs" group of a text document, as the dialogue manager reads it.
#include "engine/core/cXmlDocument.h"
#include "game/story/cDialogManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "strings.xml"))
        return 0;
    cDialogManager::tDialogTable table;
    if (!cDialogManager::ReadDialogTable(document.GetRoot(), table))
        return 0;
    FuzzReached();
    // The reader's promise: speaker names lose the bytes 0x00 to 0x20 at their ends.
    for (const auto& [group, dialogs] : table)
        for (const auto& [key, phrases] : dialogs)
            for (const sDialoguePhrase& phrase : phrases)
                if (!phrase.speaker.empty() && (static_cast<unsigned char>(phrase.speaker.front()) <= 0x20 ||
                                                static_cast<unsigned char>(phrase.speaker.back()) <= 0x20))
                    __builtin_trap();
    return 0;
}
