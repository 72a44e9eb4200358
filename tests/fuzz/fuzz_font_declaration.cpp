// Font declarations: a resource list whose elements configure fonts; each font configured writes a
// compiled block that reads back.
#include "engine/core/cByteWriter.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceSource.h"
#include "engine/text/cFontResource.h"

#include "tests/fuzz/FuzzSupport.h"
#include <string_view>

// Takes each child of the document's root through a round trip: a font is configured from it,
// written as a compiled block and read into a second font, and a refused block traps. A document
// that does not parse ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.resource"))
        return 0;
    for (cXmlNode* element = document.GetRoot().GetFirstChild(); element; element = element->GetNext())
    {
        cFontResource font("fuzz", cResourceSource());
        font.Configure(element);
        // Counted before the round trip, so a root without children never counts.
        FuzzReached();
        cByteWriter out;
        font.WriteCompiled(out);
        cFontResource back("back", cResourceSource());
        if (!back.ReadCompiled(out.GetBytes().data(), out.GetBytes().size()))
            __builtin_trap();
    }
    return 0;
}
