// Scene templates: the XML form as the demo game writes it, the binary form packs store, and
// refusal of damaged binary data.

#include "engine/core/Singletone.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cMotionResource.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneObject.h"
#include "engine/scene/cSceneResource.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path kDemoDirectory = fs::path(KV2_SOURCE_DIR) / "demo";
// A template with every kind of node the reader meets, unknown types among them; it is no part of
// the demo, whose start would warn about those types.
const fs::path kDemoTemplates =
    fs::path(KV2_SOURCE_DIR) / "tests" / "engine" / "scene" / "data" / "lamp_room.resource";

// A stand-in type registry: the template code only needs names and indices.
struct sFakeTypes
{
    std::map<std::string, i32> indices;

    cSceneNodeDesc::tFindTypeIndex Finder() const
    {
        return [this](const std::string& name)
        {
            auto found = indices.find(name);
            return found == indices.end() ? -1 : found->second;
        };
    }
    cSceneNodeDesc::tGetTypeName Namer() const
    {
        return [this](i32 index)
        {
            for (const auto& [name, i] : indices)
                if (i == index)
                    return name;
            return std::string();
        };
    }
};

const sFakeTypes kTypes{{{"object", 0}, {"geometry", 1}, {"camera", 2}, {"text", 4}}};

std::string ReadTextFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The declaring element of the named template in a resource list.
const cXmlNode* FindTemplateElement(const cXmlDocument& document, const std::string& name)
{
    for (const cXmlNode* element = document.GetRoot().GetFirstChild(); element; element = element->GetNext())
    {
        const cXmlNode* attribute = element->FindAttribute("name");
        if (element->GetName() == "resource" && attribute && attribute->GetValue() == name)
            return element;
    }
    return nullptr;
}

std::unique_ptr<cSceneNodeDesc> ReadDemoTemplate(const sFakeTypes& types = kTypes)
{
    cXmlDocument document;
    EXPECT_TRUE(document.Parse(ReadTextFile(kDemoTemplates), "demo.resource"));
    const cXmlNode* element = FindTemplateElement(document, "lamp_room");
    EXPECT_NE(element, nullptr);
    if (!element)
        return std::make_unique<cSceneNodeDesc>();
    return cSceneResource::ReadXml(*element, "lamp_room", types.Finder());
}

std::unique_ptr<cSceneNodeDesc> ReadXmlText(const std::string& text, const sFakeTypes& types = kTypes)
{
    cXmlDocument document;
    EXPECT_TRUE(document.Parse(text, "inline"));
    return cSceneResource::ReadXml(document.GetRoot(), "inline", types.Finder());
}

// Follows child names from a node; with several children of one name, the first.
const cSceneNodeDesc* Child(const cSceneNodeDesc* node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        if (!node)
            return nullptr;
        const cSceneNodeDesc* next = nullptr;
        for (const cSceneNodeDesc& child : node->children)
        {
            if (child.name == name)
            {
                next = &child;
                break;
            }
        }
        node = next;
    }
    return node;
}

std::string Encode(const cSceneNodeDesc& node, const sFakeTypes& types = kTypes)
{
    cMemoryStream stream;
    EXPECT_TRUE(cSceneNodeDesc::WriteBinary(stream, node, types.Namer()));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

cMemoryStream* StreamOf(const std::string& bytes)
{
    auto* stream = new cMemoryStream;
    stream->Write(bytes.data(), u32(bytes.size()));
    stream->Seek(0, 0);
    return stream;
}

// Little-endian pieces for hand-made binary templates.
std::string U32(u32 value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}
std::string F32(f32 value)
{
    return U32(std::bit_cast<u32>(value));
}
std::string Str(const std::string& text)
{
    return U32(u32(text.size())) + text;
}
// A node's fields up to and including its child count.
std::string NodeHead(const std::string& name, u32 childCount)
{
    std::string bytes = Str(name) + Str("object") + Str("") + Str("");
    for (int i = 0; i < 12; ++i)
        bytes += F32(i % 4 == 0 ? 1.0f : 0.0f);
    return bytes + '\1' + '\1' + U32(childCount);
}
// A node's fields after its children: no animations, properties or motions, opaque white.
std::string NodeTail()
{
    return U32(0) + U32(0) + U32(0) + U32(0) + F32(1) + F32(1) + F32(1) + F32(1);
}
// levels nodes, each the only child of the one before.
std::string Chain(u32 levels)
{
    std::string bytes;
    for (u32 i = 0; i < levels; ++i)
        bytes += NodeHead("n", i + 1 < levels ? 1 : 0);
    for (u32 i = 0; i < levels; ++i)
        bytes += NodeTail();
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// XML form

TEST(SceneTemplateXml, DemoTemplateNodesReadAsWritten)
{
    const std::unique_ptr<cSceneNodeDesc> root = ReadDemoTemplate();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "lamp_room");
    EXPECT_EQ(root->typeIndex, 0);

    const cMatrix identity;
    cMatrix doubled;
    doubled.m[0][0] = 2.0f;
    doubled.m[1][1] = 2.0f;
    const cMatrix lantern(cVector3d(10, 20, 30));
    const cMatrix camera(cVector3d(0, 40, -900));
    const cMatrix logbook(cVector3d(-120, -60, 0));

    using tProps = std::vector<sScenePropertyDesc>;
    const struct
    {
        std::initializer_list<const char*> path;
        i32 type;
        const char* model;
        const char* motion;
        bool visible;
        bool enable;
        u32 shader;
        sColor color;
        const cMatrix* local;
        tProps properties;
        size_t children;
    } cases[] = {
        // Alpha first, missing components stay 1; six numbers set rows 0 and 1 only.
        {{"room"}, 0, "", "", true, true, 0, {1, 1, 1, 0.5f}, &doubled, tProps{{"sort", "5"}}, 5},
        // An unknown tag is a plain object; the motion is lower-cased, the model is not;
        // "sort" keeps its place among the other free attributes.
        {{"room", "lantern"},
         0,
         "Lantern_Brass",
         "fade",
         true,
         true,
         2,
         {1, 0, 0, 0.5f},
         &lantern,
         tProps{{"tooltip", "brass lantern"}, {"sort", "100"}, {"hint", "lamp"}},
         0},
        // "yes" and "TRUE" are false.
        {{"room", "shutter"},
         0,
         "",
         "",
         false,
         false,
         0,
         {1, 1, 1, 1},
         &identity,
         tProps{{"side", "left"}},
         0},
        {{"room", "storm_glass"}, 0, "", "", true, true, 1, {0, 0, 1, 1}, &identity, tProps{}, 0},
        // An unknown shader requirement means none.
        {{"room", "logbook"}, 0, "", "", true, true, 0, {1, 1, 1, 1}, &logbook, tProps{}, 0},
        {{"keeper_view"},
         2,
         "",
         "",
         true,
         true,
         0,
         {1, 1, 1, 1},
         &camera,
         tProps{{"fov", "0.8"}, {"znear", "1"}, {"zfar", "3000"}},
         0},
        // Directly under the resource, add_motion and animation are nodes, their extra
        // attributes properties.
        {{"tide_bell"}, 0, "", "", true, true, 0, {1, 1, 1, 1}, &identity, tProps{}, 0},
        {{"gull"}, 0, "", "", true, true, 0, {1, 1, 1, 1}, &identity, tProps{{"speed", "3"}}, 0},
    };
    for (const auto& c : cases)
    {
        const cSceneNodeDesc* node = Child(root.get(), c.path);
        const std::string label = *(c.path.end() - 1);
        ASSERT_NE(node, nullptr) << label;
        EXPECT_EQ(node->typeIndex, c.type) << label;
        EXPECT_EQ(node->model, c.model) << label;
        EXPECT_EQ(node->motion, c.motion) << label;
        EXPECT_EQ(node->visible, c.visible) << label;
        EXPECT_EQ(node->enable, c.enable) << label;
        EXPECT_EQ(node->shaderRequirement, c.shader) << label;
        EXPECT_EQ(node->color, c.color) << label;
        EXPECT_EQ(node->local, *c.local) << label;
        EXPECT_EQ(node->properties, c.properties) << label;
        EXPECT_EQ(node->children.size(), c.children) << label;
    }
    EXPECT_EQ(root->children.size(), 4u);
    EXPECT_EQ(Child(root.get(), {"room", "storm_glass"})->local, identity);
}

TEST(SceneTemplateXml, MotionRecordsAndAnimationsKeepTheirOrderAndDefaults)
{
    const std::unique_ptr<cSceneNodeDesc> root = ReadDemoTemplate();
    const cSceneNodeDesc* lantern = Child(root.get(), {"room", "lantern"});
    ASSERT_NE(lantern, nullptr);

    const std::vector<sSceneMotionDesc> motions = {
        {"appear", 0.0f, 1.0f, 0.5f, "lantern", false},
        {"working", 0.0f, 1.0f, 2.0f, "", true},
        // "TRUE" is not true.
        {"disappear", 1.0f, 0.0f, 0.5f, "", false},
        // No attributes at all: zeros and empty names.
        {"", 0.0f, 0.0f, 0.0f, "", false},
    };
    EXPECT_EQ(lantern->motions, motions);
    // Without a speed an animation runs at 1.
    const std::vector<sSceneAnimationDesc> animations = {{"flicker", 2.5f}, {"sway", 1.0f}};
    EXPECT_EQ(lantern->animations, animations);

    // Neither became a child node nor a property.
    EXPECT_TRUE(lantern->children.empty());
    EXPECT_EQ(root->motions.size(), 0u);
    EXPECT_EQ(root->animations.size(), 0u);
}

TEST(SceneTemplateXml, ShortTemplatesAndOddValues)
{
    // A declaring element without children gives a bare root.
    const std::unique_ptr<cSceneNodeDesc> empty =
        ReadXmlText(R"(<resource name="e" type="scene_resource"/>)");
    EXPECT_TRUE(empty->children.empty());
    EXPECT_EQ(empty->name, "inline");

    const std::unique_ptr<cSceneNodeDesc> root = ReadXmlText(R"(<resource>
        <text name="a" color="" local="x 1" visible="true" enable="1"/>
        <text name="b" color="0.25 0.5" local="3"/>
        <object name="c"><animation speed=""/><add_motion first="two" loop="true" length="-1.5"/></object>
    </resource>)");
    ASSERT_EQ(root->children.size(), 3u);
    const cSceneNodeDesc& a = root->children[0];
    const cSceneNodeDesc& b = root->children[1];
    const cSceneNodeDesc& c = root->children[2];
    EXPECT_EQ(a.typeIndex, 4);
    // Unparseable numbers leave the defaults.
    EXPECT_EQ(a.color, sColor(1, 1, 1, 1));
    EXPECT_EQ(a.local, cMatrix());
    EXPECT_TRUE(a.visible);
    EXPECT_TRUE(a.enable);
    // Alpha, then red; green and blue stay.
    EXPECT_EQ(b.color, sColor(0.5f, 1, 1, 0.25f));
    cMatrix scaled;
    scaled.m[0][0] = 3.0f;
    EXPECT_EQ(b.local, scaled);
    // A present but empty speed reads as 0, a word as 0.
    ASSERT_EQ(c.animations.size(), 1u);
    EXPECT_EQ(c.animations[0].speed, 0.0f);
    ASSERT_EQ(c.motions.size(), 1u);
    EXPECT_EQ(c.motions[0].first, 0.0f);
    EXPECT_EQ(c.motions[0].length, -1.5f);
    EXPECT_TRUE(c.motions[0].loop);
}

// Values that would make an object vanish in silence get a warning naming the object and the
// attribute; the node is still read.
TEST(SceneTemplateXml, ValuesThatHideAnObjectAreNamed)
{
    struct sCase
    {
        const char* element;
        const char* warning; // empty: none expected
    };
    const sCase cases[] = {
        {R"(<object name="lamp" local="nan 0 0 0 1 0 0 0 1 0 0 0"/>)",
         "Scene template inline: object lamp: the attribute local \"nan 0 0 0 1 0 0 0 1 0 0 0\" holds a "
         "number "
         "that is not finite"},
        {R"(<object local="1 0 0 0 1 0 0 0 1e999 0 0 0" name="lamp"/>)",
         "object lamp: the attribute local \"1 0 0 0 1 0 0 0 1e999 0 0 0\" holds a number that is not "
         "finite"},
        {R"(<object name="lamp" local="-inf"/>)", "object lamp: the attribute local \"-inf\""},
        {R"(<object name="lamp" model=""/>)",
         "Scene template inline: object lamp: the attribute model is empty"},
        {R"(<object name="lamp" model="lamp" local="1 0 0 0 1 0 0 0 1 5 6 7"/>)", ""},
        {R"(<object name="lamp" local="3"/>)", ""},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        // Warnings reach stderr only when asked for; a fresh log reads the switch.
        setenv("KV2_LOG_STDERR", "1", 1);
        delete cLog::PeekInstance();
        testing::internal::CaptureStderr();
        const std::unique_ptr<cSceneNodeDesc> root =
            ReadXmlText(std::string("<resource>") + c.element + "</resource>");
        const std::string said = testing::internal::GetCapturedStderr();
        unsetenv("KV2_LOG_STDERR");
        delete cLog::PeekInstance();
        ASSERT_EQ(root->children.size(), 1u);
        EXPECT_EQ(root->children[0].name, "lamp");
        if (c.warning[0])
        {
            EXPECT_NE(said.find("Warning: Scene template inline: object lamp: the attribute "),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find(c.warning), std::string::npos) << said;
        }
        else
            EXPECT_EQ(said.find("Warning"), std::string::npos) << said;
    }
}

TEST(SceneTemplateXml, BoolValuesAreTrueOnlyForOneAndTrue)
{
    struct sCase
    {
        const char* value;
        bool expected;
    };
    const sCase cases[] = {
        {"1", true},  {"true", true}, {"TRUE", false},  {"True", false}, {"yes", false},
        {"0", false}, {"", false},    {"true ", false}, {"01", false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        cXmlNode attribute("visible");
        attribute.SetValue(c.value);
        bool value = !c.expected;
        attribute.GetBoolValue(&value);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(SceneTemplateXml, NestingBeyondTheLimitIsLeftOut)
{
    const u32 levels = cSceneNodeDesc::kMaxDepth + 40;
    std::string text = "<resource>";
    for (u32 i = 0; i < levels; ++i)
        text += "<object name=\"n\">";
    for (u32 i = 0; i < levels; ++i)
        text += "</object>";
    text += "</resource>";
    const std::unique_ptr<cSceneNodeDesc> root = ReadXmlText(text);

    u32 depth = 1;
    for (const cSceneNodeDesc* node = root.get(); !node->children.empty(); node = &node->children[0])
        ++depth;
    EXPECT_EQ(depth, cSceneNodeDesc::kMaxDepth);
    // What was kept still has a binary form that reads back.
    cMemoryStream stream;
    ASSERT_TRUE(cSceneNodeDesc::WriteBinary(stream, *root, kTypes.Namer()));
    stream.Seek(0, 0);
    cSceneNodeDesc back;
    EXPECT_TRUE(cSceneNodeDesc::ReadBinary(stream, &back, kTypes.Finder()));
    EXPECT_EQ(back, *root);
}

TEST(SceneTemplateXml, PathIndexFindsTheFirstNodeOfAPath)
{
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(ReadTextFile(kDemoTemplates), "demo.resource"));
    cXmlNode* element = const_cast<cXmlNode*>(FindTemplateElement(document, "lamp_room"));
    ASSERT_NE(element, nullptr);
    cSceneResource resource("lamp_room", cResourceSource());
    resource.Configure(element);
    ASSERT_NE(resource.GetRoot(), nullptr);

    EXPECT_EQ(resource.FindNode("lamp_room"), resource.GetRoot());
    const cSceneNodeDesc* shutter = resource.FindNode("lamp_room/room/shutter");
    ASSERT_NE(shutter, nullptr);
    ASSERT_EQ(shutter->properties.size(), 1u);
    EXPECT_EQ(shutter->properties[0].value, "left");
    // Only the second shutter has a hinge; its path is still indexed.
    const cSceneNodeDesc* hinge = resource.FindNode("lamp_room/room/shutter/hinge");
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->name, "hinge");
    EXPECT_EQ(resource.FindNode("lamp_room/room/lantern")->motion, "fade");
    for (const char* missing : {"room", "lamp_room/", "lamp_room/room/Lantern", ""})
        EXPECT_EQ(resource.FindNode(missing), nullptr) << missing;

    // A declared template has nothing to read again: it keeps its tree through unloads.
    EXPECT_TRUE(resource.Unload());
    EXPECT_TRUE(resource.Load());
    EXPECT_NE(resource.FindNode("lamp_room/room/shutter/hinge"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Binary form

TEST(SceneTemplateXml, UnknownElementNamesAreWarnedOnceEach)
{
    // Warnings reach stderr only when the log is made with this set.
    setenv("KV2_LOG_STDERR", "1", 1);
    SingletoneBase::DestroyAll();
    cSceneManager::GetInstance();
    const std::string text = R"(<resource>
        <spaceship name="a"/><object name="b"><spaceship name="c"/><hovercraft name="d"/></object>
    </resource>)";
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i)
    {
        cXmlDocument document;
        ASSERT_TRUE(document.Parse(text, "inline"));
        const std::unique_ptr<cSceneNodeDesc> root =
            cSceneResource::ReadXml(document.GetRoot(), "inline", &cSceneResource::FindSceneTypeIndex);
        ASSERT_EQ(root->children.size(), 2u);
        // Still built, as plain objects.
        EXPECT_EQ(root->children[0].typeIndex, cSceneManager::GetInstance()->FindTypeIndex("object"));
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    auto count = [&log](const std::string& what)
    {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"spaceship\""), 1u) << log;
    EXPECT_EQ(count("\"hovercraft\""), 1u) << log;
    EXPECT_EQ(count("\"object\""), 0u) << log;
    EXPECT_NE(log.find("built as plain objects"), std::string::npos) << log;
    SingletoneBase::DestroyAll();
    unsetenv("KV2_LOG_STDERR");
}

TEST(SceneTemplateBinary, RoundTripKeepsEveryFieldAndTypesByName)
{
    const std::unique_ptr<cSceneNodeDesc> root = ReadDemoTemplate();
    const std::string bytes = Encode(*root);

    cSceneNodeDesc back;
    std::unique_ptr<cMemoryStream> stream(StreamOf(bytes));
    ASSERT_TRUE(cSceneNodeDesc::ReadBinary(*stream, &back, kTypes.Finder()));
    EXPECT_EQ(stream->GetRemaining(), 0u);
    EXPECT_EQ(back, *root);

    // Types travel by name: another registry gives its own indices, and writes the same bytes.
    const sFakeTypes other{{{"camera", 7}, {"object", 3}}};
    stream.reset(StreamOf(bytes));
    ASSERT_TRUE(cSceneNodeDesc::ReadBinary(*stream, &back, other.Finder()));
    EXPECT_EQ(back.typeIndex, 3);
    EXPECT_EQ(Child(&back, {"keeper_view"})->typeIndex, 7);
    EXPECT_EQ(Child(&back, {"room", "shutter", "hinge"}), nullptr);
    EXPECT_EQ(Encode(back, other), bytes);

    // A type the reader does not know names no type.
    const sFakeTypes noCamera{{{"object", 0}}};
    stream.reset(StreamOf(bytes));
    ASSERT_TRUE(cSceneNodeDesc::ReadBinary(*stream, &back, noCamera.Finder()));
    EXPECT_EQ(Child(&back, {"keeper_view"})->typeIndex, -1);
    EXPECT_EQ(Child(&back, {"room"})->typeIndex, 0);
}

TEST(SceneTemplateBinary, ExactFieldLayout)
{
    cSceneNodeDesc node;
    node.name = "n";
    node.typeIndex = 2;
    node.local.m[3][0] = 5.0f;
    node.visible = false;
    node.shaderRequirement = cSceneNodeDesc::kShaderMustNotBe;
    node.color = sColor(0.25f, 0.5f, 0.75f, 0.125f);
    node.animations = {{"a", 2.0f}};
    node.properties = {{"k", "v"}};
    node.motions = {{"m", 1.0f, 2.0f, 3.0f, "t", true}};

    std::string expected = Str("n") + Str("camera") + Str("") + Str("");
    const f32 matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
    for (f32 value : matrix)
        expected += F32(value);
    expected += std::string("\0\1", 2) + U32(0);
    expected += U32(1) + Str("a") + F32(2.0f);
    expected += U32(1) + Str("k") + Str("v");
    expected += U32(1) + '\1' + F32(1.0f) + F32(2.0f) + F32(3.0f) + Str("t") + Str("m");
    expected += U32(2) + F32(0.125f) + F32(0.25f) + F32(0.5f) + F32(0.75f);
    EXPECT_EQ(Encode(node), expected);
}

TEST(SceneTemplateBinary, EveryTruncationIsRefused)
{
    const std::string bytes = Encode(*ReadDemoTemplate());
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        std::unique_ptr<cMemoryStream> stream(StreamOf(bytes.substr(0, size)));
        cSceneNodeDesc node;
        node.name = "stale";
        ASSERT_FALSE(cSceneNodeDesc::ReadBinary(*stream, &node, kTypes.Finder())) << size;
        ASSERT_EQ(node, cSceneNodeDesc()) << size;
    }
}

TEST(SceneTemplateBinary, LyingCountsLengthsAndNestingAreRefused)
{
    const std::string tail = NodeTail();
    const std::string leaf = NodeHead("n", 0);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"name length", U32(0xFFFFFFF0u) + "n" + leaf.substr(5) + tail},
        {"type length", Str("n") + U32(0x7FFFFFFFu) + leaf.substr(15) + tail},
        {"child count", NodeHead("n", 0xFFFFFFFFu) + tail},
        {"child count of two with one child", NodeHead("n", 2) + leaf + tail + tail},
        {"animation count", leaf + U32(0x40000000u) + Str("a") + F32(1) + U32(0) + U32(0) + U32(0) + F32(1) +
                                F32(1) + F32(1) + F32(1)},
        {"property value length", leaf + U32(0) + U32(1) + Str("k") + U32(1000) + "v" + U32(0) + U32(0) +
                                      F32(1) + F32(1) + F32(1) + F32(1)},
        {"motion count", leaf + U32(0) + U32(0) + U32(0x10000000u) + tail.substr(12)},
        {"motion target length", leaf + U32(0) + U32(0) + U32(1) + '\1' + F32(0) + F32(0) + F32(0) +
                                     U32(0xFFFFFF00u) + Str("m") + U32(0) + F32(1) + F32(1) + F32(1) +
                                     F32(1)},
        {"missing colour", leaf + U32(0) + U32(0) + U32(0) + U32(0) + F32(1)},
        {"nesting one level too deep", Chain(cSceneNodeDesc::kMaxDepth + 1)},
        {"nesting far too deep", Chain(5000)},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<cMemoryStream> stream(StreamOf(c.bytes));
        cSceneNodeDesc node;
        EXPECT_FALSE(cSceneNodeDesc::ReadBinary(*stream, &node, kTypes.Finder())) << c.what;
        EXPECT_EQ(node, cSceneNodeDesc()) << c.what;
    }

    // The deepest nesting allowed reads, and the hand-made node reads as meant.
    std::unique_ptr<cMemoryStream> stream(StreamOf(Chain(cSceneNodeDesc::kMaxDepth)));
    cSceneNodeDesc deep;
    ASSERT_TRUE(cSceneNodeDesc::ReadBinary(*stream, &deep, kTypes.Finder()));
    stream.reset(StreamOf(leaf + tail));
    cSceneNodeDesc plain;
    ASSERT_TRUE(cSceneNodeDesc::ReadBinary(*stream, &plain, kTypes.Finder()));
    cSceneNodeDesc expected;
    expected.name = "n";
    expected.typeIndex = 0;
    EXPECT_EQ(plain, expected);
}

TEST(SceneTemplateBinary, WriterRefusesWhatTheReaderWouldRefuse)
{
    cSceneNodeDesc root;
    cSceneNodeDesc* node = &root;
    for (u32 i = 1; i < cSceneNodeDesc::kMaxDepth + 1; ++i)
        node = &node->children.emplace_back();
    cMemoryStream stream;
    EXPECT_FALSE(cSceneNodeDesc::WriteBinary(stream, root, kTypes.Namer()));
    EXPECT_EQ(stream.GetSize(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Building the demo template, from its XML and from a pack

// The scene manager and the resource manager made afresh for every test, under a private
// HOME, with the demo folder as the working directory as the game has it.
class SceneTemplateDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_home.Root() / "home");
        m_home.SetVariable("HOME", (m_home.Root() / "home").string());
        m_home.SetVariable("XDG_DATA_HOME", (m_home.Root() / "home").string());
        // A game folder whose "data" holds the demo's motions and the template.
        const fs::path game = m_home.Root() / "game";
        fs::create_directories(game / "data" / "scenes");
        fs::copy(kDemoDirectory / "data" / "motions", game / "data" / "motions", fs::copy_options::recursive);
        fs::copy_file(kDemoTemplates, game / "data" / "scenes" / "lamp_room.resource");
        m_home.Enter(game);
        SingletoneBase::DestroyAll();
        // The scene manager registers the template and motion types before anything is mounted.
        cSceneManager::GetInstance();
    }

    void TearDown() override { SingletoneBase::DestroyAll(); }

    // Packs the mounted "data" group into my_data in the temporary folder, as "-pack" does.
    void PackData()
    {
        cFileStream pack((m_home.Root() / "my_data").string(), cFileStream::kOpenAlways,
                         cFileStream::kAccessReadWrite, cFileStream::kShareRead);
        ASSERT_TRUE(pack.IsOpen());
        ASSERT_TRUE(cResourceManager::GetInstance()->PackGroup("data", &pack, 0));
    }

    // Starts again from nothing and mounts the pack instead of the folder.
    void RemountFromPack()
    {
        SingletoneBase::DestroyAll();
        m_home.Enter();
        cSceneManager::GetInstance();
        cResourceManager::GetInstance()->MountGroup("my_data");
        cResourceGroup* group = cResourceManager::GetInstance()->FindGroup("my_data");
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->IsPack());
    }

    cTestHome m_home{"kv2_scene_templates_"};
};

// Builds a detached window from a template, as windows build themselves.
std::unique_ptr<cSceneObject> BuildWindow(const cSceneNodeDesc& root)
{
    auto window = std::make_unique<cSceneObject>(root.name, nullptr);
    window->ApplyDesc(root);
    window->UpdateWorld(true, true);
    return window;
}

cSceneObject* Find(cSceneObject* window, const char* path)
{
    return window->GetLinks().FindByPath(path);
}

std::string Describe(const cMatrix& m)
{
    std::ostringstream out;
    for (int i = 0; i < 12; ++i)
        out << m.m[i / 3][i % 3] << ' ';
    return out.str();
}

std::string Describe(const sColor& c)
{
    std::ostringstream out;
    out << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a;
    return out.str();
}

// Everything a template sets on an object, one line per object in tree order.
void DescribeTree(cSceneObject* object, const std::string& indent, std::string& out)
{
    cSceneProperties& properties = object->GetProperties();
    out += indent + object->GetName() + " " + object->GetTypeName() +
           (properties.IsVisible() ? " visible" : "") + (properties.IsEnabled() ? " enabled" : "") +
           (properties.IsFresh() ? " fresh" : "") + " sort=" + std::to_string(object->GetSortKey()) +
           " local=" + Describe(object->GetTransform().GetLocalMatrix()) +
           "world=" + Describe(object->GetTransform().GetWorldMatrix()) +
           "colour=" + Describe(object->GetTransform().GetWorldColor());
    for (const char* name : {"tooltip", "hint", "side", "speed"})
        out += std::string(" ") + name + "=" + properties.GetProperty(name);
    if (auto* camera = dynamic_cast<cSceneCamera*>(object))
        out += " fov=" + std::to_string(camera->GetFov()) + " zfar=" + std::to_string(camera->GetZFar());
    if (cMotionPlayer* player = object->GetMotionProxy().GetPlayer())
    {
        out += " motion=" + (player->GetResource() ? player->GetResource()->GetName() : std::string("none"));
        for (const char* clip : {"appear", "working", "disappear"})
            out += " " + std::to_string(player->GetClipLength(clip));
    }
    out += "\n";
    for (cSceneObject* child : object->GetChildren())
        DescribeTree(child, indent + "  ", out);
}

std::string DescribeTree(cSceneObject* window)
{
    std::string out;
    DescribeTree(window, "", out);
    return out;
}

TEST_F(SceneTemplateDemoTest, DemoTemplateBuildsTheExpectedTree)
{
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceHandle<cSceneResource> handle("lamp_room");
    ASSERT_TRUE(handle);
    ASSERT_NE(handle->GetRoot(), nullptr);
    std::unique_ptr<cSceneObject> window = BuildWindow(*handle->GetRoot());

    // The camera moves in front of its siblings once built; the must_be node is not built, the
    // must_not_be one is; add_motion and animation under the resource are plain objects.
    std::vector<std::string> names;
    for (cSceneObject* child : window->GetChildren())
        names.push_back(child->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"keeper_view", "room", "tide_bell", "gull"}));
    names.clear();
    for (cSceneObject* child : Find(window.get(), "room")->GetChildren())
        names.push_back(child->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"lantern", "shutter", "shutter", "logbook"}));

    const struct
    {
        const char* path;
        const char* type;
        bool visible;
        bool enabled;
        i32 sortKey;
        cVector3d worldTranslation;
        sColor worldColor;
        const char* property;
        const char* value;
    } cases[] = {
        {"keeper_view", "camera", true, true, 0, {0, 40, -900}, {1, 1, 1, 1}, "", ""},
        {"room", "object", true, true, 5, {0, 0, 0}, {1, 1, 1, 0.5f}, "sort", "5"},
        // World = local x parent world: the room doubles x and y.
        {"room/lantern",
         "object",
         true,
         true,
         100,
         {20, 40, 30},
         {1, 0, 0, 0.5f},
         "tooltip",
         "brass lantern"},
        {"room/shutter", "object", false, false, 0, {0, 0, 0}, {1, 1, 1, 0.5f}, "side", "left"},
        {"room/logbook", "object", true, true, 0, {-240, -120, 0}, {1, 1, 1, 0.5f}, "", ""},
        // The first "shutter" has no hinge: a path walk does not try the second.
        {"room/shutter/hinge", nullptr, false, false, 0, {}, {}, "", ""},
        {"gull", "object", true, true, 0, {0, 0, 0}, {1, 1, 1, 1}, "speed", "3"},
    };
    for (const auto& c : cases)
    {
        cSceneObject* object = Find(window.get(), c.path);
        if (!c.type)
        {
            EXPECT_EQ(object, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(object, nullptr) << c.path;
        EXPECT_STREQ(object->GetTypeName(), c.type) << c.path;
        EXPECT_EQ(object->GetProperties().IsVisible(), c.visible) << c.path;
        EXPECT_EQ(object->GetProperties().IsEnabled(), c.enabled) << c.path;
        EXPECT_EQ(object->GetSortKey(), c.sortKey) << c.path;
        const cVector3d t = object->GetTransform().GetWorldMatrix().GetTranslation();
        EXPECT_FLOAT_EQ(t.x, c.worldTranslation.x) << c.path;
        EXPECT_FLOAT_EQ(t.y, c.worldTranslation.y) << c.path;
        EXPECT_FLOAT_EQ(t.z, c.worldTranslation.z) << c.path;
        EXPECT_EQ(object->GetTransform().GetWorldColor(), c.worldColor) << c.path;
        if (*c.property)
        {
            EXPECT_EQ(object->GetProperties().GetProperty(c.property), c.value) << c.path;
        }
    }

    // The second shutter, hidden and disabled, with its hinge.
    cSceneObject* second = Find(window.get(), "room")->GetChildren()[2];
    ASSERT_EQ(second->GetChildren().size(), 1u);
    EXPECT_EQ(second->GetProperties().GetProperty("side"), "right");
    EXPECT_EQ(second->GetChildren()[0]->GetSortKey(), -3);

    auto* camera = dynamic_cast<cSceneCamera*>(Find(window.get(), "keeper_view"));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetFov(), 0.8f);
    EXPECT_FLOAT_EQ(camera->GetZFar(), 3000.0f);

    // The lantern's motion is found under its lower-cased name and carries the template's clips.
    cMotionPlayer* player = Find(window.get(), "room/lantern")->GetMotionProxy().GetPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetResource(), nullptr);
    EXPECT_EQ(player->GetResource()->GetName(), "fade");
    EXPECT_FLOAT_EQ(player->GetClipLength("appear"), 0.5f);
    EXPECT_FLOAT_EQ(player->GetClipLength("working"), 2.0f);
    EXPECT_FLOAT_EQ(player->GetClipLength("disappear"), 0.5f);
}

TEST_F(SceneTemplateDemoTest, PackedTemplateBuildsTheSameTreeAsItsXml)
{
    cResourceManager::GetInstance()->MountGroup("data");
    std::string fromXml;
    cSceneNodeDesc declared;
    {
        cResourceHandle<cSceneResource> handle("lamp_room");
        ASSERT_TRUE(handle);
        declared = *handle->GetRoot();
        fromXml = DescribeTree(BuildWindow(declared).get());
    }
    // Releasing the last reference keeps a declared template.
    tResourceRegistry& registry = cResourceManager::GetInstance()->GetRegistry<cSceneResource>();
    ASSERT_EQ(registry.count("lamp_room"), 1u);
    EXPECT_NE(static_cast<cSceneResource*>(registry["lamp_room"])->GetRoot(), nullptr);
    PackData();

    RemountFromPack();
    tResourceRegistry& packed = cResourceManager::GetInstance()->GetRegistry<cSceneResource>();
    ASSERT_EQ(packed.count("lamp_room"), 1u);
    auto* resource = static_cast<cSceneResource*>(packed["lamp_room"]);
    // A packed template has no tree before its first reference.
    EXPECT_EQ(resource->GetRoot(), nullptr);
    {
        cResourceHandle<cSceneResource> handle("lamp_room");
        ASSERT_TRUE(handle);
        ASSERT_NE(handle->GetRoot(), nullptr);
        EXPECT_EQ(*handle->GetRoot(), declared);
        EXPECT_EQ(DescribeTree(BuildWindow(*handle->GetRoot()).get()), fromXml);
        EXPECT_NE(handle->FindNode("lamp_room/room/shutter/hinge"), nullptr);
    }
    // ... and none after its last one; the next reference reads it again.
    EXPECT_EQ(resource->GetRoot(), nullptr);
    EXPECT_EQ(resource->FindNode("lamp_room"), nullptr);
    cResourceHandle<cSceneResource> again("lamp_room");
    ASSERT_NE(again->GetRoot(), nullptr);
    EXPECT_EQ(*again->GetRoot(), declared);
}

TEST_F(SceneTemplateDemoTest, DamagedPackEntryIsRefused)
{
    cResourceManager::GetInstance()->MountGroup("data");
    PackData();
    RemountFromPack();
    tResourceRegistry& packed = cResourceManager::GetInstance()->GetRegistry<cSceneResource>();
    auto* resource = static_cast<cSceneResource*>(packed["lamp_room"]);
    ASSERT_NE(resource, nullptr);
    cMemoryStream good;
    ASSERT_TRUE(resource->GetSource().ReadAll(&good));
    const std::string bytes(reinterpret_cast<const char*>(good.GetData()), good.GetSize());

    // The same entry, truncated and with a lying child count of the root.
    const size_t rootChildCount = 4 + 9 + 4 + 6 + 4 + 4 + 48 + 2;
    ASSERT_EQ(bytes.substr(rootChildCount, 4), U32(4));
    const std::string damaged[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, rootChildCount) +
                                                                          U32(0x00FFFFFFu) +
                                                                          bytes.substr(rootChildCount + 4)};
    for (const std::string& data : damaged)
    {
        cSceneResource copy("lamp_room", cResourceSource(cSharedPointer<cStream>(StreamOf(data)), ""));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(copy.Load());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(copy.GetRoot(), nullptr);
        EXPECT_EQ(copy.FindNode("lamp_room"), nullptr);
        // The refusal names the template, so a player's log says which pack entry is broken.
        EXPECT_NE(log.find("Scene template lamp_room is damaged and was refused"), std::string::npos) << log;
    }
}

// Type names are written through the scene manager's registry, so this runs with one.
TEST_F(SceneTemplateDemoTest, PackedTemplateLoadsUnloadsAndRefusesDamage)
{
    const std::string good = Chain(3);
    {
        cSceneResource packed("packed", cResourceSource(cSharedPointer<cStream>(StreamOf(good)), ""));
        EXPECT_EQ(packed.GetRoot(), nullptr);
        EXPECT_TRUE(packed.Load());
        ASSERT_NE(packed.GetRoot(), nullptr);
        EXPECT_NE(packed.FindNode("n/n/n"), nullptr);
        // Its tree goes with the last reference and comes back with the next.
        EXPECT_TRUE(packed.Unload());
        EXPECT_EQ(packed.GetRoot(), nullptr);
        EXPECT_EQ(packed.FindNode("n"), nullptr);
        EXPECT_TRUE(packed.Load());
        EXPECT_NE(packed.FindNode("n/n/n"), nullptr);
        // What a pack gets is what it gave.
        cMemoryStream written;
        ASSERT_TRUE(packed.WriteData(&written));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.GetData()), written.GetSize()), good);
    }

    const struct
    {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"lying child count", NodeHead("n", 9) + NodeTail()},
    };
    for (const auto& c : damaged)
    {
        cSceneResource packed("packed", cResourceSource(cSharedPointer<cStream>(StreamOf(c.bytes)), ""));
        EXPECT_FALSE(packed.Load()) << c.what;
        EXPECT_EQ(packed.GetRoot(), nullptr) << c.what;
        EXPECT_EQ(packed.FindNode("n"), nullptr) << c.what;
        // Not loaded, it is packed again with its stored bytes.
        cMemoryStream written;
        ASSERT_TRUE(packed.WriteData(&written)) << c.what;
        EXPECT_EQ(written.GetSize(), c.bytes.size()) << c.what;
    }

    // A source without data changes nothing.
    cSceneResource empty("empty", cResourceSource(cSharedPointer<cStream>(StreamOf("")), ""));
    EXPECT_TRUE(empty.Load());
    EXPECT_EQ(empty.GetRoot(), nullptr);
}

} // namespace
