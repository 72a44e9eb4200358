// Reading a scene template of 500 objects: from its XML form in a resource list, as a mounted
// folder does, against from its binary form, as a pack does.

#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneResource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace
{
// Shaped like a menu page: 10 panels of 7 groups of 6 widgets, plus the panels and groups.
constexpr int kPanels = 10;
constexpr int kGroups = 7;
constexpr int kWidgets = 6;
// 10 panels + 70 groups + 420 widgets = 500. The rates below use this figure, so a change to the
// shape must keep it in step with the assertion and the error text.
constexpr int kObjects = kPanels + kPanels * kGroups + kPanels * kGroups * kWidgets;
static_assert(kObjects == 500);

// Built on the first call and kept, so later calls cost only a reference.
const std::string& TemplateXml()
{
    static const std::string text = []
    {
        std::string xml = "<resource name=\"menu_page\" type=\"scene_resource\">\n";
        const char* tags[] = {"button", "text", "object"};
        for (int p = 0; p < kPanels; ++p)
        {
            // The matrix is nine numbers of an identity rotation followed by a position: panel 3
            // stands at 300 0 0.
            xml += "<object name=\"panel" + std::to_string(p) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
                   std::to_string(p * 100) + " 0 0\" sort=\"" + std::to_string(p) + "\">\n";
            for (int g = 0; g < kGroups; ++g)
            {
                // The two add_motion elements belong to the group and must not become nodes of
                // their own, or the count checked in BM_TemplateFromXml would exceed 501.
                xml += "<object name=\"group" + std::to_string(g) +
                       "\" color=\"0.8\" motion=\"Slide_In\">\n"
                       "<add_motion name=\"appear\" first=\"0\" last=\"1\" length=\"0.5\"/>\n"
                       "<add_motion name=\"working\" first=\"1\" last=\"2\" length=\"2\" loop=\"true\"/>\n";
                for (int w = 0; w < kWidgets; ++w)
                {
                    const std::string n = std::to_string(w);
                    // The tag cycles through button, text and object, so each group has two of
                    // each. Widgets step 40 units in y: item 5 lies at 0 200 -5. Closing uses the
                    // same index as opening, which keeps the XML well formed.
                    xml +=
                        std::string("<") + tags[w % 3] + " name=\"item" + n + "\" model=\"menu_button_" + n +
                        "\" local=\"1 0 0 0 1 0 0 0 1 0 " + std::to_string(w * 40) +
                        " -5\" color=\"1 0.9 0.8 0.7\" enable=\"true\" visible=\"1\" text_id=\"menu\\item" +
                        n + "\" font=\"font_story\"><animation name=\"hover\" speed=\"1.5\"/></" +
                        tags[w % 3] + ">\n";
                }
                xml += "</object>\n";
            }
            xml += "</object>\n";
        }
        return xml + "</resource>\n";
    }();
    return text;
}

// The numbers must match the order of the names in GetTypeName: the binary form is written through
// one function and read back through the other. An unknown name gives -1.
i32 FindType(const std::string& name)
{
    static const std::unordered_map<std::string, i32> types = {
        {"object", 0}, {"geometry", 1}, {"camera", 2}, {"button", 3}, {"text", 4}};
    auto found = types.find(name);
    return found == types.end() ? -1 : found->second;
}

// An index outside the table, such as the -1 of FindType, gives an empty name. The bound 5 has to
// follow the array's length.
std::string GetTypeName(i32 index)
{
    const char* names[] = {"object", "geometry", "camera", "button", "text"};
    return index >= 0 && index < 5 ? names[index] : "";
}

// Covers both parsing the text and converting it to a node tree, which the caller then owns.
std::unique_ptr<cSceneNodeDesc> ReadFromXml()
{
    cXmlDocument document;
    document.Parse(TemplateXml(), "menu_page");
    return cSceneResource::ReadXml(document.GetRoot(), "menu_page", &FindType);
}

// Counts the node itself plus everything below it, so a leaf gives 1 and the whole template 501.
int CountNodes(const cSceneNodeDesc& node)
{
    int count = 1;
    for (const cSceneNodeDesc& child : node.children)
        count += CountNodes(child);
    return count;
}

void BM_TemplateFromXml(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<cSceneNodeDesc> root = ReadFromXml();
        benchmark::DoNotOptimize(root.get());
    }
    // The root is the template itself; the objects are below it.
    if (CountNodes(*ReadFromXml()) != kObjects + 1)
        state.SkipWithError("the template does not have 500 objects");
    // Lets the library report objects per second, which makes the XML and binary results directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_TemplateFromXml);

void BM_TemplateFromBinary(benchmark::State& state)
{
    cMemoryStream bytes;
    // The binary form is made once, before the timed loop, from the same XML, so both benchmarks
    // read the same tree.
    cSceneNodeDesc::WriteBinary(bytes, *ReadFromXml(), &GetTypeName);
    for (auto _ : state)
    {
        // The previous pass left the position after the data it read, so each pass has to rewind
        // first.
        bytes.Seek(0, 0);
        // A new root each time keeps children from piling up across passes. Its destruction is
        // timed too, as it is in the XML benchmark.
        cSceneNodeDesc root;
        if (!cSceneNodeDesc::ReadBinary(bytes, &root, &FindType))
            state.SkipWithError("the binary form did not read back");
        benchmark::DoNotOptimize(root.children.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["bytes"] = bytes.GetSize();
}
BENCHMARK(BM_TemplateFromBinary);
} // namespace

BENCHMARK_MAIN();
