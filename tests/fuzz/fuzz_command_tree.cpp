// Stored command trees in saved progress: the bytes a location saved for its state, restored
// over that state's tree (cCommand::Load through RestoreCommandTree), then run a few frames.
#include "engine/core/cXmlDocument.h"
#include "game/cGameProgress.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ScriptFuzzOwner.h"

#include <string_view>

namespace
{
// Nested waits and switches, so the stored trees have depth and a command to resume inside.
const char kScript[] = R"(<script>
  <state name="startup">
    <delay><item name="1"/>
      <show><item name="a"/>
        <delay><item name="2"/><state name="second"/></delay>
      </show>
    </delay>
    <isvisible><item name="a"/><hide result="1"><item name="a"/></hide></isvisible>
  </state>
  <state name="second">
    <delay><item name="1"/><state name="startup"/></delay>
  </state>
</script>)";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static const cXmlDocument* const script = []
    {
        auto* made = new cXmlDocument();
        if (!made->Parse(kScript, "fuzz_location.xml"))
            __builtin_trap();
        return made;
    }();
    cScriptFuzzOwner owner;
    owner.BuildStates(script->GetRoot());
    if (!owner.Start())
        __builtin_trap();
    cGameProgress progress;
    cMemoryStream& tree = progress.locations["fuzz_location"].commandTree;
    tree.Write(data, u32(size));
    if (!progress.RestoreCommandTree("fuzz_location", *owner.GetState("")))
        return 0;
    FuzzReached();
    owner.RunFrames(4);
    // What was restored stores again and restores.
    progress.StoreCommandTree("fuzz_location", *owner.GetState(""));
    if (!progress.RestoreCommandTree("fuzz_location", *owner.GetState("")))
        __builtin_trap();
    return 0;
}
