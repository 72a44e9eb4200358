#include "engine/core/StreamHelpers.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// About 1 MB shaped like a location script: the document element holds the states;
// each state holds chains of commands (a command runs the commands nested in it),
// whose arguments are "item" children with a "name", and branches chosen by "result".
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
            formatted = document.Format();
        }
        return formatted;
    }();
    return text;
}

void BM_XmlParseLocationScript(benchmark::State& state)
{
    const std::string& text = LocationScript();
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
BENCHMARK(BM_XmlParseLocationScript)->Unit(benchmark::kMillisecond);

// The loading path: the bytes arrive in a memory stream.
void BM_XmlLoadFromMemoryStream(benchmark::State& state)
{
    const std::string& text = LocationScript();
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
BENCHMARK(BM_XmlLoadFromMemoryStream)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
