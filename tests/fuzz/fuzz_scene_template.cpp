// Scene templates in their binary form; an accepted tree writes back.
#include "engine/core/cMemoryStream.h"
#include "engine/scene/cSceneNodeDesc.h"

#include "tests/fuzz/FuzzSupport.h"
#include <string>

// Reads a node tree from the input and, when it is accepted, writes it to a second stream. The two
// lambdas translate between type names and positions in kTypes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static const char* const kTypes[] = {"object", "geometry", "camera", "light", "rendertarget"};
    const auto findType = [](const std::string& name) -> i32
    {
        // The bound is the length of kTypes: a type added there needs the 5 changed here and in
        // typeName.
        for (i32 i = 0; i < 5; ++i)
            if (name == kTypes[i])
                return i;
        return -1;
    };
    cMemoryStream in;
    in.Write(data, u32(size));
    in.Seek(0, 0);
    cSceneNodeDesc root;
    if (!cSceneNodeDesc::ReadBinary(in, &root, findType))
        return 0;
    FuzzReached();
    cMemoryStream out;
    // The inverse of findType: "light" gives 3 and 3 gives "light", while -1 gives an empty name.
    const auto typeName = [](i32 index) -> std::string
    { return index >= 0 && index < 5 ? kTypes[index] : ""; };
    cSceneNodeDesc::WriteBinary(out, root, typeName);
    return 0;
}
