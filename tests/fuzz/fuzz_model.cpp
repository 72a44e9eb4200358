// Model files.
#include "engine/models/ModelData.h"
#include "engine/models/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sModelData model;
    ReadModelData(data, size, "fuzz.model", &model);
    return 0;
}
