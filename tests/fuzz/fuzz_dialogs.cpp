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
    for (const auto& [group, dialogs] : table)
        for (const auto& [key, phrases] : dialogs)
            if (key.empty() && phrases.empty() && group.empty())
                __builtin_trap();
    return 0;
}
