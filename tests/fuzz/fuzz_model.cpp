// Model files.
#include "engine/models/ModelData.h"
#include "engine/models/ModelFile.h"
#include "tests/fuzz/FuzzSupport.h"

// Counts the input as having reached the reader only when ReadModelData accepts it; the model is
// then dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    sModelData model;
    if (ReadModelData(data, size, "fuzz.model", &model))
        FuzzReached();
    return 0;
}
