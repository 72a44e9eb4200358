// The puzzles reading their templates, on the puzzle test bench: the input's first line is the
// puzzle's key, the rest its template, a "resource" element in XML as the puzzle lists hold it.
// The template replaces the demo's, the factory makes the puzzle from it, and it runs a few
// frames; a template that lacks what the puzzle needs is refused, with a log line.
#include "engine/core/cXmlDocument.h"
#include "engine/scene/cSceneResource.h"
#include "support/MinigameBench.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <unistd.h>

namespace
{
class cFuzzBench : public cMinigameBench
{
public:
    void TestBody() override {}
    using cMinigameBench::Frames;
    using cMinigameBench::Make;
    using cMinigameBench::Open;
    using cMinigameBench::UseGameFont;
};

cFuzzBench* StartBench()
{
    // The bench works from the demo folder; libFuzzer reads and writes its corpus through
    // paths relative to where it started, so the folder is given back once the data is mounted.
    const std::filesystem::path start = std::filesystem::current_path();
    auto* bench = new cFuzzBench();
    bench->SetUp();
    bench->UseGameFont();
    std::filesystem::current_path(start);
    return bench;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static cFuzzBench* const bench = StartBench();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos)
        return 0;
    const std::string key = text.substr(0, lineEnd);
    const auto keys = cMinigameFactory::GetInstance()->GetKeys();
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        return 0;
    cXmlDocument document;
    if (!document.Parse(std::string_view(text).substr(lineEnd + 1), "fuzz_puzzle.resource"))
        return 0;
    cResourceManager* resources = cResourceManager::GetInstance();
    {
        cScopedLock lock(resources->GetLock());
        const auto& registry = resources->GetRegistry(cSceneResource::kRegistryName);
        const auto found = registry.find(key);
        if (found == registry.end())
            return 0;
        found->second->Configure(&document.GetRoot());
    }
    cMinigameBase* game = bench->Make(key);
    if (!game)
        return 0;
    FuzzReached();
    bench->Open(game);
    bench->Frames(3);
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    delete game;
    return 0;
}
