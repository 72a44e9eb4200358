// The game's XML tables read from data: the panel's effects table and the skull puzzle's rules.
// Any document the parser accepts must read without a crash, and reading must keep its promises.
#include "engine/core/cXmlDocument.h"
#include "game/minigames/cSkullTracer.h"
#include "game/panel/cPanelEffects.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml"))
        return 0;

    cPanelEffects effects;
    effects.Read(document.GetRoot());
    for (const auto& [name, desc] : effects.GetTable())
    {
        if (effects.Find(name) != &desc)
            __builtin_trap();
    }

    const std::vector<std::string> tubes = {"tube1", "tube2", "tube3"};
    std::vector<std::vector<sSkullRule>> rules(tubes.size());
    cSkullTracer::ReadRules(document.GetRoot(), tubes, &rules);
    if (rules.size() != tubes.size())
        __builtin_trap();
    return 0;
}
