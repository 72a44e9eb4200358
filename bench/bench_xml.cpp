#include "engine/core/StreamHelpers.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// About 1 MB shaped like a location script: states holding click commands, each with
// nested commands of several attributes and some text.
const std::string& LocationScript()
{
    static const std::string text = []
    {
        cXmlDocument document("location");
        cXmlNode& root = document.GetRoot();
        root.AddAttribute("name")->SetValue("location1");
        root.AddAttribute("music")->SetValue("track03");
        std::string formatted;
        for (int state = 0; formatted.size() < 1000000; ++state)
        {
            cXmlNode* stateNode = root.AddChild("state");
            stateNode->AddAttribute("name")->SetValue("state" + std::to_string(state));
            for (int click = 0; click < 20; ++click)
            {
                const std::string n = std::to_string(state * 20 + click);
                cXmlNode* command = stateNode->AddChild("command");
                command->AddAttribute("type")->SetValue("click");
                command->AddAttribute("object")->SetValue("door_" + n);
                command->AddAttribute("result")->SetValue("ok");
                cXmlNode* add = command->AddChild("command");
                add->AddAttribute("type")->SetValue("addinventory");
                add->AddAttribute("item")->SetValue("key_" + n);
                add->AddAttribute("x")->SetValue("512.500000");
                add->AddAttribute("y")->SetValue("384.250000");
                cXmlNode* sound = command->AddChild("command");
                sound->AddAttribute("type")->SetValue("sound");
                sound->AddAttribute("name")->SetValue("journal_page");
                sound->AddAttribute("loop")->SetValue("false");
                cXmlNode* say = command->AddChild("command");
                say->AddAttribute("type")->SetValue("text");
                say->AddAttribute("id")->SetValue("hint_" + n);
                say->SetValue("The door is locked & the \"key\" is gone.\nLook behind the painting.");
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
        const bool ok = document.Parse(std::string_view(text));
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(document.GetRoot().GetFirstChild());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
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
        const bool ok = document.Load(stream);
        benchmark::DoNotOptimize(ok);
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
        for (int i = 0; i < count; ++i)
        {
            const bool ok = ReadString(stream, out);
            benchmark::DoNotOptimize(ok);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_StreamReadString)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
