// Localized texts in XML, read by the text manager from a text document (the packed form is
// fuzz_text_table's).
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cResourceManager::GetInstance();
    // A text manager of its own for each input: the table must hold what this document gave.
    cTextManager* texts = cTextManager::GetInstance();
    cSharedPointer<cStream> stream(new cMemoryStream());
    stream->Write(data, u32(size));
    stream->Seek(0, 0);
    cXmlResource* document = new cXmlResource("fuzz_texts", cResourceSource(stream, "", "fuzz_texts"));
    document->Register();
    {
        cResourceHandle<cXmlResource> handle("fuzz_texts");
        texts->LoadTexts(handle);
        if (!texts->GetTable().empty())
            FuzzReached();
        // Every stored text is found again by its own path.
        for (const auto& [group, subgroups] : texts->GetTable())
            for (const auto& [subgroup, ids] : subgroups)
                for (const auto& [id, text] : ids)
                    if (texts->FindText(group, subgroup, id) != text)
                        __builtin_trap();
    }
    document->Unregister();
    delete document;
    delete texts;
    return 0;
}
