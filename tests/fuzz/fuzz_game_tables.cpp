// The game's XML tables read from data: the panel's effects table and the skull puzzle's rules.
// Any document the parser accepts must read without a crash, and reading must keep its promises.
#include "engine/core/cXmlDocument.h"
#include "game/minigames/cSkullTracer.h"
#include "game/panel/cPanelEffects.h"

#include "tests/fuzz/FuzzSupport.h"
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml"))
        return 0;

    cPanelEffects effects;
    effects.Read(document.GetRoot());
    if (!effects.GetTable().empty())
        FuzzReached();
    for (const auto& [name, desc] : effects.GetTable())
    {
        if (effects.Find(name) != &desc)
            __builtin_trap();
    }

    const std::vector<std::string> tubes = {"tube_1", "tube_2", "tube_3"};
    std::vector<std::vector<sSkullRule>> rules(tubes.size());
    cSkullTracer::ReadRules(document.GetRoot(), tubes, &rules);
    if (rules.size() != tubes.size())
        __builtin_trap();
    if (std::any_of(rules.begin(), rules.end(), [](const auto& tube) { return !tube.empty(); }))
        FuzzReached();
    return 0;
}
