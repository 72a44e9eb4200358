// Scene templates in their XML form, as resource lists declare them (windows, puzzles, story):
// each "resource" element read into a tree, which must write and read back in binary form.
#include "engine/core/XmlAttributes.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneResource.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <string_view>

// Reads each child of the document's root into a node tree, then takes that tree through the
// binary form and back. Elements that give no tree are skipped, but once a tree exists, a failed
// write or read traps. Both directions share one table of type names, so that an index written as
// a name can be found again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static const char* const kTypes[] = {"object", "geometry", "camera", "light",
                                         "text",   "button",   "psystem"};
    // Taken from the array's size, so both lambdas follow when a type is added to kTypes.
    constexpr i32 kTypeCount = i32(sizeof(kTypes) / sizeof(kTypes[0]));
    const auto findType = [](const std::string& name) -> i32
    {
        for (i32 i = 0; i < kTypeCount; ++i)
            if (name == kTypes[i])
                return i;
        return -1;
    };
    // The range check keeps the -1 that findType gives for an unknown name from indexing outside
    // the table.
    const auto typeName = [](i32 index) -> std::string
    { return index >= 0 && index < kTypeCount ? kTypes[index] : ""; };
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.resource"))
        return 0;
    for (const cXmlNode* element = document.GetRoot().GetFirstChild(); element; element = element->GetNext())
    {
        std::unique_ptr<cSceneNodeDesc> root =
            cSceneResource::ReadXml(*element, GetXmlAttribute(element, "name", ""), findType);
        if (!root)
            continue;
        FuzzReached();
        cMemoryStream out;
        if (!cSceneNodeDesc::WriteBinary(out, *root, typeName))
            __builtin_trap();
        // The same stream is written and then read, so it must be rewound first.
        out.Seek(0, 0);
        cSceneNodeDesc again;
        if (!cSceneNodeDesc::ReadBinary(out, &again, findType))
            __builtin_trap();
    }
    return 0;
}
