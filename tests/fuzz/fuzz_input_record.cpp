// Recorded input files (--input): read into events, which are fed frame by frame to the input
// manager as a replay does.
#include "engine/input/cInputManager.h"
#include "engine/input/cInputReplay.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static cInputManager* input = []
    {
        cInputManager* made = cInputManager::GetInstance();
        made->Init(false);
        return made;
    }();
    cInputReplay replay;
    replay.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.input");
    if (replay.IsEmpty())
        return 0;
    FuzzReached();
    replay.SetScreenPlacement(0, 0, 800, 600);
    for (u32 frame = 0; frame < 64; ++frame)
    {
        replay.Feed(frame, input);
        input->Update(1.0f / 64);
    }
    return 0;
}
