/*
 * Measures what location scripts and saved progress cost: parsing script XML, building command
 * trees from it, running one state, and writing and reading a progress body in memory. Three of
 * the script benchmarks share one generated text, and the two progress benchmarks share one
 * filler. The text, the command factory and the script's sound are set up before the timed loops.
 * The interleaved benchmark leaves its figures in counters; the reporter picks them out of the
 * finished runs, and main prints them after the table.
 */
#include "bench/ThreadClock.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "game/cGameProgress.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace
{
// Adds only a fixed script name, so building, selecting and looking up states run the code of
// cScriptOwner itself.
class cBenchOwner : public cScriptOwner
{
public:
    const std::string& GetScriptName() const override { return m_name; }

private:
    std::string m_name = "bench_location";
};

// About 1 MB shaped like a location script: states of clicks whose branches chain commands by
// nesting, arguments as "item" children.
const std::string& LocationScript()
{
    // Generated on the first call and kept, so later calls, and reruns of a benchmark by the
    // library, get the same text without building it again.
    static const std::string text = []
    {
        cXmlDocument document("location");
        cXmlNode& root = document.GetRoot();
        auto item = [](cXmlNode* command, const std::string& name)
        { command->AddChild("item")->AddAttribute("name")->SetValue(name); };
        std::string formatted;
        // The size is checked only between states, so the text ends on a complete state and passes
        // 1,000,000 bytes by less than one state's worth.
        for (int state = 0; formatted.size() < 1000000; ++state)
        {
            cXmlNode* stateNode = root.AddChild("state");
            // The first state gets the name the benchmarks look up afterwards to see that the
            // trees were built.
            stateNode->AddAttribute("name")->SetValue(state == 0 ? "startup"
                                                                 : "state_" + std::to_string(state));
            for (int click = 0; click < 20; ++click)
            {
                // Numbers run on across states, so no two clicks share one: click 5 of state 2 is
                // 2 * 20 + 5 = 45, giving key_45 and door_45.
                const std::string n = std::to_string(state * 20 + click);
                cXmlNode* clickNode = stateNode->AddChild("click");
                clickNode->AddAttribute("name")->SetValue("key_" + n);
                cXmlNode* opened = clickNode->AddChild("isininventory");
                opened->AddAttribute("result")->SetValue("door_" + n);
                item(opened, "key_" + n);
                cXmlNode* drop = opened->AddChild("dropinventory");
                drop->AddAttribute("result")->SetValue("true");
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
                // Hangs from the click itself and not from the chain above, so each click has a
                // branch six commands deep and a second one of a single command.
                cXmlNode* aim = clickNode->AddChild("addaim");
                aim->AddAttribute("result")->SetValue("lock_" + n);
                aim->AddChild("item")->AddAttribute("name")->SetValue("find_key_" + n);
                // The first child is the item added just above, so the name and the argument end
                // up on the same item.
                aim->GetFirstChild()->AddAttribute("arg")->SetValue("3");
            }
            formatted = document.Format();
        }
        return formatted;
    }();
    return text;
}

// The sound the script plays, as a location has its sounds: a script naming a missing one is
// damaged data, which costs a log line per command and is not what is measured here. A tenth of a
// second of silence in memory, registered once and held for the whole run.
void RegisterScriptSound()
{
    static const bool registered = []
    {
        // WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is stored
        // as 22 56. The 32-bit form writes its low half first for the same reason.
        auto put16 = [](std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8); };
        auto put32 = [&](std::string& s, unsigned v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
        // 2205 samples at 22050 a second last 0.1 s and take 4410 bytes. The RIFF size is then 36
        // + 4410 = 4446, the whole 4454 bytes less the 8 of the tag and the size itself.
        const unsigned samples = 2205;
        std::string wav = "RIFF";
        put32(wav, 36 + samples * 2);
        wav += "WAVEfmt ";
        put32(wav, 16);
        put16(wav, 1);     // PCM
        put16(wav, 1);     // mono
        put32(wav, 22050); // rate
        put32(wav, 44100); // bytes per second
        put16(wav, 2);     // block
        put16(wav, 16);    // bits
        wav += "data";
        put32(wav, samples * 2);
        wav.append(samples * 2, '\0');
        cSoundResource::RegisterResourceType();
        auto* bytes = new cMemoryStream();
        bytes->Write(wav.data(), u32(wav.size()));
        // Back to the start, so that reading begins at the RIFF header and not after the last byte
        // written.
        bytes->Seek(0, 0);
        auto* sound = new cSoundResource("door_creak", cResourceSource(cSharedPointer<cStream>(bytes), ""));
        sound->Register();
        static cResourceHandle<cSoundResource> held("door_creak");
        return bool(held);
    }();
    // The result is kept with the static, so a failure is reported again on each call; the
    // benchmark still runs.
    if (!registered)
        std::fprintf(stderr, "the script's sound did not register\n");
}

// The baseline for the tree benchmarks. The document lives inside the loop, so freeing it is timed
// along with the parse.
void BM_ScriptXmlAlone(benchmark::State& state)
{
    const std::string& text = LocationScript();
    for (auto _ : state)
    {
        cXmlDocument document;
        document.Parse(std::string_view(text));
        benchmark::DoNotOptimize(document.GetRoot().GetFirstChild());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScriptXmlAlone)->Unit(benchmark::kMillisecond);

// The same text parsed and read into command trees: the target is at most 1.5 times the parse.
void BM_ScriptIntoCommandTrees(benchmark::State& state)
{
    const std::string& text = LocationScript();
    // Called only so that the factory exists before the loop; otherwise the first iteration would
    // pay for making it.
    cCommandFactory::GetInstance();
    RegisterScriptSound();
    for (auto _ : state)
    {
        cXmlDocument document;
        document.Parse(std::string_view(text));
        // Declared after the document, so it is destroyed first; both are freed within the timed
        // iteration.
        cBenchOwner owner;
        owner.BuildStates(document.GetRoot());
        if (!owner.GetState("startup"))
        {
            state.SkipWithError("no startup state");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScriptIntoCommandTrees)->Unit(benchmark::kMillisecond);

// The two above in every iteration, in alternating order, each timed on its own: a busy machine
// slows both alike. Each side parses (and frees) its own document.
void BM_ScriptInterleaved(benchmark::State& state)
{
    using tClock = sThreadClock;
    const std::string& text = LocationScript();
    cCommandFactory::GetInstance();
    RegisterScriptSound();
    tClock::duration parse{};
    tClock::duration trees{};
    tClock::duration teardown{};
    bool treesFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            // Taken before the parse on both sides, so the trees figure contains a parse of its
            // own: a 10 ms parse and 4 ms of building give a ratio of 1.4, not 0.4.
            const tClock::time_point start = tClock::now();
            auto document = std::make_unique<cXmlDocument>();
            document->Parse(std::string_view(text));
            // Picks one side per turn: with treesFirst set, turn 0 builds trees and turn 1 only
            // parses; with it clear, the two swap.
            if ((turn == 0) == treesFirst)
            {
                auto owner = std::make_unique<cBenchOwner>();
                owner->BuildStates(document->GetRoot());
                const bool ok = owner->GetState("startup") != nullptr;
                const tClock::time_point built = tClock::now();
                owner.reset();
                // Freeing the owner is counted twice on purpose: alone as teardown, and within the
                // trees time, which runs on until the document is gone.
                teardown += tClock::now() - built;
                document.reset();
                trees += tClock::now() - start;
                if (!ok)
                {
                    // Checked after the clock has stopped. Returning here also leaves the counters
                    // unset, so the reporter ignores the run.
                    state.SkipWithError("no startup state");
                    return;
                }
            }
            else
            {
                benchmark::DoNotOptimize(document->GetRoot().GetFirstChild());
                document.reset();
                parse += tClock::now() - start;
            }
        }
        treesFirst = !treesFirst;
    }
    using tMilliseconds = std::chrono::duration<double, std::milli>;
    // Each side runs once per iteration, so dividing by the iterations gives the time for one
    // script.
    state.counters["parse_ms"] = tMilliseconds(parse).count() / double(state.iterations());
    state.counters["trees_ms"] = tMilliseconds(trees).count() / double(state.iterations());
    state.counters["teardown_ms"] = tMilliseconds(teardown).count() / double(state.iterations());
    state.counters["trees_over_parse"] = tMilliseconds(trees).count() / tMilliseconds(parse).count();
}
BENCHMARK(BM_ScriptInterleaved)->Unit(benchmark::kMillisecond);

// One run of a state of 100 clicks when nothing was clicked: every click is tried, none is
// taken. Target: under 5 microseconds.
void BM_RunStateOf100Clicks(benchmark::State& state)
{
    std::string text = "<location><state name=\"startup\">";
    for (int i = 0; i < 100; ++i)
    {
        const std::string n = std::to_string(i);
        text += "<click><hide result=\"door_" + n + "\"><item name=\"door_" + n +
                "\"/><show><item name=\"open_" + n + "\"/></show></hide></click>";
    }
    text += "</state></location>";
    cXmlDocument document;
    document.Parse(std::string_view(text));
    cBenchOwner owner;
    owner.BuildStates(document.GetRoot());
    owner.SetCurrentState("startup");
    cCommand* startup = owner.GetState("");
    // The same tree is run again and again with nothing rebuilt in between; passing on the result
    // keeps the call from being optimized away.
    for (auto _ : state)
        benchmark::DoNotOptimize(startup->Run());
}
BENCHMARK(BM_RunStateOf100Clicks)->Unit(benchmark::kMicrosecond);

// 50 locations of 40 objects (each with two children) and a stored tree each.
void FillProgress(cGameProgress& progress)
{
    // In all 50 * 40 = 2,000 objects, or 6,000 records with their children.
    for (int l = 0; l < 50; ++l)
    {
        auto& location = progress.locations["location_" + std::to_string(l)];
        location.stateName = "state_" + std::to_string(l);
        location.commandTree.Write(std::string(400, 'c').data(), 400);
        for (int o = 0; o < 40; ++o)
        {
            sProgressRecord::sObjectRecord object{
                "object_" + std::to_string(o), {}, true, o % 2 == 0, "main", ""};
            object.children.push_back({"glow", {}, false, false, "", "pulse"});
            object.children.push_back({"shadow", {}, true, true, "", ""});
            // The push copies the object, so its children have to be added before this line.
            location.objects.children.push_back(object);
        }
    }
    for (int i = 0; i < 30; ++i)
    {
        progress.inventory.push_back({"item_" + std::to_string(i), i + 1});
        progress.stateMap["aim_" + std::to_string(i)] = 1;
        progress.textMap["aim_" + std::to_string(i)] = u"Find the brass key behind the clock";
    }
}

// Target: under 1 ms.
void BM_WriteProgress(benchmark::State& state)
{
    cGameProgress progress;
    FillProgress(progress);
    for (auto _ : state)
    {
        // A new stream each time, so growing its buffer from empty is part of the cost.
        cMemoryStream stream;
        progress.WriteBody(stream);
        benchmark::DoNotOptimize(stream.GetData());
    }
}
BENCHMARK(BM_WriteProgress)->Unit(benchmark::kMicrosecond);

// Target: under 1 ms.
void BM_ReadProgress(benchmark::State& state)
{
    cGameProgress written;
    FillProgress(written);
    cMemoryStream stream;
    written.WriteBody(stream);
    state.counters["body_bytes"] = double(stream.GetSize());
    for (auto _ : state)
    {
        // The write above and each read leave the position past the data, so every iteration has
        // to rewind first.
        stream.Seek(0, 0);
        cGameProgress progress;
        progress.ReadBody(stream);
        benchmark::DoNotOptimize(progress.locations.size());
    }
}
BENCHMARK(BM_ReadProgress)->Unit(benchmark::kMicrosecond);
// Keeps the interleaved figures (the median with --benchmark_repetitions) to print them after the table.
class cRatioReporter : public cMedianReporter
{
public:
    // Runs without the ratio counter, which only the interleaved benchmark sets, are passed over.
    // That benchmark sets all its counters together, so at() finds the other two. A later run
    // overwrites an earlier one.
    void Keep(const std::string&, const Run& run) override
    {
        const auto ratio = run.counters.find("trees_over_parse");
        if (ratio == run.counters.end())
            return;
        m_parse = run.counters.at("parse_ms").value;
        m_trees = run.counters.at("trees_ms").value;
        m_ratio = ratio->second.value;
        m_found = true;
    }

    // Prints nothing when no ratio was kept, as when a filter leaves the interleaved benchmark
    // out.
    void PrintRatio() const
    {
        if (m_found)
            std::printf("Script into command trees, interleaved: XML parse %.2f ms, parse and trees %.2f ms, "
                        "trees / parse %.2f (target <= 1.5)\n",
                        m_parse, m_trees, m_ratio);
    }

private:
    double m_parse = 0;
    double m_trees = 0;
    double m_ratio = 0;
    bool m_found = false;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the library's own flags out of argv by now; anything left over is an
    // error and ends the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
