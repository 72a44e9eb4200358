#include "bench/ThreadClock.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"

#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#ifdef KV2_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
// A document of at least megabytes MB (1 or 10) shaped like a location script: the document element holds the
// states; each state holds chains of commands (a command runs the commands nested in it), whose arguments are
// "item" children with a "name", and branches chosen by "result".
std::string MakeLocationScript(size_t bytes)
{
    {
        cXmlDocument document("location");
        cXmlNode& root = document.GetRoot();
        auto item = [](cXmlNode* command, const std::string& name)
        { command->AddChild("item")->AddAttribute("name")->SetValue(name); };
        std::string formatted;
        int state = 0;
        // States are added in batches sized from the text so far, the last ones one by one, so that
        // the document ends with the first state that brings it to the size.
        auto addState = [&]
        {
            cXmlNode* stateNode = root.AddChild("state");
            stateNode->AddAttribute("name")->SetValue(state == 0 ? "startup"
                                                                 : "state_" + std::to_string(state));
            for (int click = 0; click < 20; ++click)
            {
                const std::string n = std::to_string(state * 20 + click);
                cXmlNode* clickNode = stateNode->AddChild("click");
                clickNode->AddAttribute("object")->SetValue("door_" + n);
                clickNode->AddAttribute("item")->SetValue("key_" + n);

                cXmlNode* opened = clickNode->AddChild("isininventory");
                opened->AddAttribute("result")->SetValue("ok");
                item(opened, "key_" + n);
                cXmlNode* drop = opened->AddChild("dropinventory");
                item(drop, "key_" + n + "#1");
                cXmlNode* hide = drop->AddChild("hidefade");
                item(hide, "door_closed_" + n);
                item(hide, "door_shadow_" + n);
                cXmlNode* show = hide->AddChild("showfade");
                item(show, "door_open_" + n);
                cXmlNode* sound = show->AddChild("sound");
                item(sound, "door_creak");
                cXmlNode* next = sound->AddChild("state");
                next->AddAttribute("name")->SetValue("state_" + std::to_string(state + 1));

                cXmlNode* locked = clickNode->AddChild("hint");
                locked->AddAttribute("result")->SetValue("fail");
                item(locked, "hint_locked_door");
                cXmlNode* aim = locked->AddChild("addaim");
                aim->AddChild("item")->AddAttribute("name")->SetValue("find_key_" + n);
                aim->GetFirstChild()->AddAttribute("arg")->SetValue("3");
            }
            ++state;
        };
        for (;;)
        {
            formatted = document.Format();
            if (formatted.size() >= bytes)
                return formatted;
            const size_t perState = state ? formatted.size() / size_t(state) : bytes;
            const size_t batch = std::max<size_t>(1, (bytes - formatted.size()) / perState * 9 / 10);
            for (size_t i = 0; i < batch; ++i)
                addState();
        }
    }
}

// The documents are made once per size.
const std::string& LocationScript(int megabytes)
{
    static std::map<int, std::string> texts;
    std::string& text = texts[megabytes];
    if (text.empty())
        text = MakeLocationScript(size_t(megabytes) * 1000000);
    return text;
}

void BM_XmlParseLocationScript(benchmark::State& state)
{
    const std::string& text = LocationScript(int(state.range(0)));
    for (auto _ : state)
    {
        cXmlDocument document;
        if (!document.Parse(std::string_view(text)) ||
            !document.GetRoot().FindChild("state\\click\\isininventory\\item"))
        {
            state.SkipWithError("the document did not parse");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["document_bytes"] = double(text.size());
}
BENCHMARK(BM_XmlParseLocationScript)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

#ifdef KV2_HAVE_PUGIXML
// The reference: pugixml building its tree from a copy of the text, as our parser reads from the
// caller's buffer. Default options (no whitespace-only text nodes, entities decoded).
bool ParseWithPugixml(const std::string& text)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    return result &&
           document.first_child().child("state").child("click").child("isininventory").child("item");
}

void BM_XmlParsePugixml(benchmark::State& state)
{
    const std::string& text = LocationScript(int(state.range(0)));
    for (auto _ : state)
    {
        if (!ParseWithPugixml(text))
        {
            state.SkipWithError("the document did not parse");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XmlParsePugixml)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Both parsers in every iteration, in alternating order, each timed on its own, and our tree's
// deletion timed apart: a busy machine slows all alike.
void BM_XmlParseInterleaved(benchmark::State& state)
{
    using tClock = sThreadClock;
    const std::string& text = LocationScript(int(state.range(0)));
    tClock::duration ours{};
    tClock::duration deletion{};
    tClock::duration reference{};
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            if ((turn == 0) == oursFirst)
            {
                tClock::time_point start = tClock::now();
                auto document = std::make_unique<cXmlDocument>();
                const bool ok = document->Parse(std::string_view(text)) &&
                                document->GetRoot().FindChild("state\\click\\isininventory\\item");
                const tClock::time_point parsed = tClock::now();
                document.reset();
                const tClock::time_point deleted = tClock::now();
                ours += deleted - start;
                deletion += deleted - parsed;
                if (!ok)
                {
                    state.SkipWithError("the document did not parse");
                    return;
                }
            }
            else
            {
                const tClock::time_point start = tClock::now();
                const bool ok = ParseWithPugixml(text);
                reference += tClock::now() - start;
                if (!ok)
                {
                    state.SkipWithError("pugixml did not parse the document");
                    return;
                }
            }
        }
        oursFirst = !oursFirst;
    }
    const double megabytes = double(state.iterations()) * double(text.size()) / 1e6;
    using tSeconds = std::chrono::duration<double>;
    state.counters["ours_MB_per_s"] = megabytes / tSeconds(ours).count();
    state.counters["pugixml_MB_per_s"] = megabytes / tSeconds(reference).count();
    state.counters["ours_over_pugixml"] = tSeconds(reference).count() / tSeconds(ours).count();
    state.counters["deletion_share"] = tSeconds(deletion).count() / tSeconds(ours - deletion).count();
}
BENCHMARK(BM_XmlParseInterleaved)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Our parser on the 1 MB document ten times and on the 10 MB one once, in alternating order, each
// timed on its own with the tree's deletion: the cost per byte at 10 MB over that at 1 MB.
void BM_XmlParseGrowthInterleaved(benchmark::State& state)
{
    using tClock = sThreadClock;
    const std::string& small = LocationScript(1);
    const std::string& large = LocationScript(10);
    auto parse = [](const std::string& text)
    {
        auto document = std::make_unique<cXmlDocument>();
        return document->Parse(std::string_view(text)) &&
               document->GetRoot().FindChild("state\\click\\isininventory\\item");
    };
    tClock::duration smallTime{};
    tClock::duration largeTime{};
    bool smallFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool runSmall = (turn == 0) == smallFirst;
            const tClock::time_point start = tClock::now();
            bool ok = true;
            if (runSmall)
                for (int i = 0; i < 10; ++i)
                    ok &= parse(small);
            else
                ok = parse(large);
            (runSmall ? smallTime : largeTime) += tClock::now() - start;
            if (!ok)
            {
                state.SkipWithError("the document did not parse");
                return;
            }
        }
        smallFirst = !smallFirst;
    }
    const double smallPerByte = double(smallTime.count()) / (10.0 * double(small.size()));
    const double largePerByte = double(largeTime.count()) / double(large.size());
    state.counters["large_over_small_per_byte"] = largePerByte / smallPerByte;
}
BENCHMARK(BM_XmlParseGrowthInterleaved)->Unit(benchmark::kMillisecond);
#endif

// The loading path: the bytes arrive in a memory stream.
void BM_XmlLoadFromMemoryStream(benchmark::State& state)
{
    const std::string& text = LocationScript(int(state.range(0)));
    cMemoryStream stream;
    stream.Write(text.data(), u32(text.size()));
    for (auto _ : state)
    {
        cXmlDocument document;
        if (!document.Load(stream))
        {
            state.SkipWithError("the document did not load");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XmlLoadFromMemoryStream)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Length-prefixed strings of names and paths, about 1 MB in all.
void BM_StreamReadString(benchmark::State& state)
{
    cMemoryStream stream;
    int count = 0;
    while (stream.GetSize() < 1000000)
    {
        WriteString(stream, "data\\locations\\location" + std::to_string(count) + "\\object_" +
                                std::string(size_t(count % 23), 'x'));
        ++count;
    }
    const u32 size = stream.GetSize();
    std::string out;
    for (auto _ : state)
    {
        stream.Seek(0, 0);
        bool ok = true;
        for (int i = 0; i < count; ++i)
            ok &= ReadString(stream, out);
        if (!ok)
        {
            state.SkipWithError("a string did not read back");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_StreamReadString)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// Keeps the interleaved figures (the median with --benchmark_repetitions) to print them after the table.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        const auto growth = run.counters.find("large_over_small_per_byte");
        if (growth != run.counters.end())
            interleavedGrowth = growth->second.value;
        const auto ratio = run.counters.find("ours_over_pugixml");
        if (ratio == run.counters.end())
            return;
        const int megabytes = name.find("MB:10") != std::string::npos ? 10 : 1;
        figures[megabytes] = {run.counters.at("ours_MB_per_s").value,
                              run.counters.at("pugixml_MB_per_s").value, ratio->second.value,
                              run.counters.at("deletion_share").value};
    }

    void PrintRatio() const
    {
        for (const auto& [megabytes, f] : figures)
            std::printf(
                "XML parsing %d MB, interleaved: ours %.0f MB/s, pugixml %.0f MB/s, ours / pugixml %.2f "
                "(target >= 0.66); tree deletion %.1f%% of parse time (target < 5%%)\n",
                megabytes, f[0], f[1], f[2], 100.0 * f[3]);
        const auto small = figures.find(1);
        const auto large = figures.find(10);
        if (small != figures.end() && large != figures.end())
            std::printf("XML parsing, cost per byte at 10 MB over 1 MB from the runs above: ours %.2f, "
                        "pugixml's %.2f\n",
                        small->second[0] / large->second[0], small->second[1] / large->second[1]);
        if (interleavedGrowth > 0.0)
            std::printf(
                "XML parsing, our cost per byte at 10 MB over 1 MB, interleaved: %.2f (target <= 1.2)\n",
                interleavedGrowth);
    }

    std::map<int, std::array<double, 4>> figures;
    double interleavedGrowth = 0.0;
};
} // namespace

// Megabyte buffers freed every round (pugixml's copy of the text, its pages) would otherwise go back
// to the system and fault in again, and whether that happens depends on the other allocations of
// the loop rather than on parsing: each side would measure the allocator's trimming heuristics.
// Keeping freed memory in the process makes both sides measure their own work.
int main(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
