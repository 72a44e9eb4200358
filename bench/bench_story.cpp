#include "engine/core/cXmlDocument.h"
#include "game/story/cDialogManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A "strings" document with 5,000 phrases of 20 speakers: 50 groups of 10 dialogues of 10
// phrases, beside a group of ordinary texts the reader skips.
const std::string& StringsText()
{
    static const std::string text = []
    {
        std::string out = "<texts><group><group name=\"texts\"><group name=\"default\">";
        for (int i = 0; i < 500; ++i)
            out += "<phrase name=\"t" + std::to_string(i) + "\" text=\"Some text\"/>";
        out += "</group></group><group name=\"dialogs\">";
        int phrase = 0;
        for (int group = 0; group < 50; ++group)
        {
            out += "<group name=\"location" + std::to_string(group) + "\">";
            for (int dialog = 0; dialog < 10; ++dialog)
            {
                out += "<dialog name=\"talk" + std::to_string(dialog) + "\">";
                for (int i = 0; i < 10; ++i, ++phrase)
                    out += "<phrase name=\" speaker" + std::to_string(phrase % 20) +
                           " \" text=\"A phrase of the dialogue, \xC3\xA0 peu pr\xC3\xA8s une ligne.\"/>";
                out += "</dialog>";
            }
            out += "</group>";
        }
        return out + "</group></group></texts>";
    }();
    return text;
}

// The dialogue table the manager builds at construction, the speaker templates apart.
void BM_DialogTable(benchmark::State& state)
{
    cXmlDocument document;
    document.Parse(StringsText());
    for (auto _ : state)
    {
        cDialogManager::tDialogTable table;
        cDialogManager::ReadDialogTable(document.GetRoot(), table);
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_DialogTable)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
