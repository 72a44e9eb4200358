#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "game/cGameProgress.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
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
    static const std::string text = []
    {
        cXmlDocument document("location");
        cXmlNode& root = document.GetRoot();
        auto item = [](cXmlNode* command, const std::string& name)
        { command->AddChild("item")->AddAttribute("name")->SetValue(name); };
        std::string formatted;
        for (int state = 0; formatted.size() < 1000000; ++state)
        {
            cXmlNode* stateNode = root.AddChild("state");
            stateNode->AddAttribute("name")->SetValue(state == 0 ? "startup"
                                                                 : "state_" + std::to_string(state));
            for (int click = 0; click < 20; ++click)
            {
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
                cXmlNode* aim = clickNode->AddChild("addaim");
                aim->AddAttribute("result")->SetValue("lock_" + n);
                aim->AddChild("item")->AddAttribute("name")->SetValue("find_key_" + n);
                aim->GetFirstChild()->AddAttribute("arg")->SetValue("3");
            }
            formatted = document.Format();
        }
        return formatted;
    }();
    return text;
}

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
    cCommandFactory::GetInstance();
    for (auto _ : state)
    {
        cXmlDocument document;
        document.Parse(std::string_view(text));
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
    for (auto _ : state)
        benchmark::DoNotOptimize(startup->Run());
}
BENCHMARK(BM_RunStateOf100Clicks)->Unit(benchmark::kMicrosecond);

// 50 locations of 40 objects (each with two children) and a stored tree each.
void FillProgress(cGameProgress& progress)
{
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
        stream.Seek(0, 0);
        cGameProgress progress;
        progress.ReadBody(stream);
        benchmark::DoNotOptimize(progress.locations.size());
    }
}
BENCHMARK(BM_ReadProgress)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
