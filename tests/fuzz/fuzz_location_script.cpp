// Location scripts: XML read through the command factory into states, which then run a few
// frames and are walked for hints.
#include "engine/core/cXmlDocument.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ScriptFuzzOwner.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz_location.xml"))
        return 0;
    cScriptFuzzOwner owner;
    owner.BuildStates(document.GetRoot());
    if (!owner.Start())
        return 0;
    FuzzReached();
    owner.RunFrames(8);
    return 0;
}
