// Compiled font blocks, as packs carry them; an accepted block writes back byte for byte.
#include "engine/core/cByteWriter.h"
#include "engine/resources/cResourceSource.h"
#include "engine/text/cFontResource.h"

#include "tests/fuzz/FuzzSupport.h"
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cFontResource font("fuzz", cResourceSource());
    if (!font.ReadCompiled(data, size))
        return 0;
    FuzzReached();
    cByteWriter out;
    font.WriteCompiled(out);
    // The upper flag is written as 0 or 1 whatever non-zero byte was read: compare all but it.
    const std::vector<u8>& bytes = out.GetBytes();
    if (bytes.size() != size || std::memcmp(bytes.data(), data, size - 1) != 0)
        __builtin_trap();
    return 0;
}
