// The XML parser over any bytes, and the writer over whatever it accepts.
#include "engine/core/cXmlDocument.h"

#include "tests/fuzz/FuzzSupport.h"
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cXmlDocument document;
    if (document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml"))
    {
        FuzzReached();
        // What was accepted must write out and read back.
        cXmlDocument again;
        if (!again.Parse(document.Format(), "again.xml"))
            __builtin_trap();
    }
    return 0;
}
