// Cursor declarations: the "cursors" element of the game configuration, read by the cursor
// manager into sprite cursors (a model and a hot spot each), then asked for and applied.
#include "engine/core/cXmlDocument.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResourceManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static const bool registered = []
    {
        cResourceManager::GetInstance();
        RegisterModelResourceTypes();
        return true;
    }();
    (void)registered;
    cXmlDocument document;
    if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "game_config.xml"))
        return 0;
    const cXmlNode* cursors = document.GetRoot().FindChild("cursors");
    if (!cursors)
        return 0;
    // A manager of its own for each input: names met once must not pile up over a run.
    cCursorManager* manager = cCursorManager::GetInstance();
    manager->ReadCursors(cursors);
    for (const cXmlNode* element = cursors->GetFirstChild(); element; element = element->GetNext())
    {
        const cXmlNode* name = element->FindAttribute("name");
        if (element->GetName() != "cursor" || !name || name->GetValue().empty())
            continue;
        if (!manager->HasSprite(name->GetValue()))
            __builtin_trap();
        FuzzReached();
        manager->SetCursor(name->GetValue());
        manager->Update(0.02f);
    }
    delete manager;
    return 0;
}
