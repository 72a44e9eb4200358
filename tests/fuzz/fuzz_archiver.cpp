// Compressed blocks as stored in packs, given to every method the archiver knows.
#include "engine/archiver/cArchiver.h"
#include "engine/core/cMemoryStream.h"

#include "tests/fuzz/FuzzSupport.h"
#include <string>
#include <vector>

// Gives each method name its own copy of the input, rewound to the start, so that one method's
// reads cannot shift where the next one begins. The output is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cArchiver* archiver = cArchiver::GetInstance();
    std::vector<std::string> methods;
    archiver->GetMethodNames(&methods);
    for (const std::string& method : methods)
    {
        cMemoryStream in;
        in.Write(data, u32(size));
        in.Seek(0, 0);
        cMemoryStream out;
        // A success under an empty method name does not count as reaching the reader.
        if (archiver->Decompress(&in, &out, method) && !method.empty())
            FuzzReached();
    }
    return 0;
}
