/*
 * Checks two holders of game text: cTextManager, which reads phrases from XML documents and finds
 * them by a path of group, subgroup and id, and cTextResource, which keeps a table of chapters and
 * sections declared in XML or read from a compiled binary form. Manager tests register a document
 * with AddXml, load it by name and then query it. Resource tests fill a table through Configure or
 * from bytes wrapped by MemorySource, and compare it whole. The two readers treat nested groups
 * and literal carriage-return references differently, so expectations for one do not carry over to
 * the other. The last test follows a declared table through two packs.
 */
#include "ResourceFixture.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cTextResource.h"
#include "engine/resources/cXmlResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A source holding these bytes, as a pack entry stored without compression.
cResourceSource MemorySource(const std::string& bytes)
{
    // The stream is rewound after writing, so that reading starts at the first byte and not behind
    // the last one. The shared pointer takes over the raw pointer, so callers have nothing to
    // delete.
    auto* stream = new cMemoryStream();
    stream->Write(bytes.data(), u32(bytes.size()));
    stream->Seek(0, 0);
    return cResourceSource(cSharedPointer<cStream>(stream), "");
}

// The size is passed explicitly because compiled tables are full of zero bytes, which would end a
// string built from the pointer alone.
std::string Bytes(const cMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Gives each test a text manager of its own and keeps the hand-registered XML resources alive
// until that manager is gone.
class TextsTest : public cResourceFixture
{
protected:
    void SetUp() override
    {
        cResourceFixture::SetUp();
        m_texts = cTextManager::GetInstance();
    }

    void TearDown() override
    {
        // The manager is a singleton, so it is deleted here to keep one test's texts out of the
        // next test, several of which check exact table sizes. Deleting a null pointer does
        // nothing, so this also holds if no instance exists.
        delete cTextManager::PeekInstance();
        cResourceFixture::TearDown();
        // Registered by hand, so no group owns them; the manager is gone, nothing refers to them.
        m_resources.clear();
    }

    // Registers an XML resource with this text under name.
    void AddXml(const std::string& name, const std::string& text)
    {
        // The vector owns the resource before it is registered. Growing the vector moves only the
        // owning pointers, so a registered resource keeps its address when more are added.
        m_resources.emplace_back(new cXmlResource(name, MemorySource(text)));
        m_resources.back()->Register();
    }

    // The resource is looked up by name, so AddXml has to run first for a document that should be
    // read.
    void LoadTexts(const std::string& name) { m_texts->LoadTexts(cResourceHandle<cXmlResource>(name)); }

    // A document with one text set holding one group and one subgroup.
    static std::string Document(const std::string& group, const std::string& subgroup,
                                const std::string& phrases)
    {
        // The arguments are pasted in unescaped: names must already be valid attribute text, and
        // phrases must be complete elements. The outer unnamed group is the container that the
        // manager expects around its sets.
        return "<texts><group><set name=\"texts\"><group name=\"" + group + "\"><group name=\"" + subgroup +
               "\">" + phrases + "</group></group></set></group></texts>";
    }

    cTextManager* m_texts = nullptr;
    std::vector<std::unique_ptr<cResource>> m_resources;
};

TEST_F(TextsTest, DocumentLevelsDefaultsAndNesting)
{
    // Sets are chosen by their name attribute and not by their tag, so both "first" and "second"
    // count when named "texts". Only the first container group under the root is read. A missing
    // group or subgroup name becomes "default", and a missing phrase name or text becomes "def".
    // Groups nested below a subgroup add their phrases to that subgroup, whatever name they carry.
    AddXml("main", R"(<?xml version="1.0" encoding="utf-8"?>
<texts>
  <phrase name="outside" text="not in a set"/>
  <group>
    <first name="texts">
      <group>
        <group>
          <phrase name="game_title" text="The Lantern Keeper"/>
          <phrase text="no name"/>
          <phrase name="no_text"/>
          <note><phrase name="in_note" text="skipped"/></note>
          <group name="ignored_key">
            <phrase name="nested" text="from a nested group"/>
            <group><phrase name="deeper" text="two levels down"/></group>
          </group>
          <phrase name="after" text="after the nested group"/>
        </group>
        <phrase name="on_group_level" text="skipped"/>
      </group>
      <group name="menu">
        <group name="buttons"><phrase name="start" text="Start"/></group>
      </group>
    </first>
    <second name="other"><group><group><phrase name="other_set" text="skipped"/></group></group></second>
    <unnamed><group><group><phrase name="unnamed_set" text="skipped"/></group></group></unnamed>
    <second name="texts">
      <group name="menu">
        <group name="buttons"><phrase name="quit" text="Quit"/></group>
      </group>
    </second>
  </group>
  <group><set name="texts"><group><group><phrase name="second_container" text="skipped"/></group></group></set></group>
</texts>)");
    LoadTexts("main");

    // An empty expected text stands for a phrase that was not stored, since a failed lookup
    // returns an empty string.
    const struct
    {
        const char* path;
        std::u16string text;
    } cases[] = {
        {"game_title", u"The Lantern Keeper"},
        {"def", u"no name"},
        {"no_text", u"def"},
        {"nested", u"from a nested group"},
        {"deeper", u"two levels down"},
        {"after", u"after the nested group"},
        {"menu\\buttons\\start", u"Start"},
        {"menu\\buttons\\quit", u"Quit"}, // both sets named "texts" are read
        {"in_note", u""},
        {"ignored_key\\nested", u""},
        {"on_group_level", u""},
        {"other_set", u""},
        {"unnamed_set", u""},
        {"second_container", u""},
        {"outside", u""},
    };
    // The size checked after the loop is 2, for "default" and "menu", so neither the skipped sets
    // nor the failed lookups have added a group.
    for (const auto& c : cases)
        EXPECT_EQ(m_texts->GetText(c.path), c.text) << c.path;
    // Only the groups named in the document exist.
    EXPECT_EQ(m_texts->GetTable().size(), 2u);
}

// The phrases are raw strings, so \n in them is a backslash followed by the letter n, which the
// manager turns into a line break. A carriage return also becomes a line break, while a line feed
// from the document is dropped.
TEST_F(TextsTest, LineBreaksAndNonAsciiText)
{
    // "&amp;#xD;" reaches the text manager as the five characters "&#xD;" after the parser's
    // own unescaping, so both the parser's and the manager's replacements are covered.
    AddXml("lines", Document("default", "default",
                             R"(<phrase name="backslash" text="first\nsecond"/>)"
                             R"(<phrase name="cr" text="first&#xD;second"/>)"
                             R"(<phrase name="cr_literal" text="first&amp;#xD;second"/>)"
                             R"(<phrase name="lf" text="one&#xA;word"/>)"
                             R"(<phrase name="lf_literal" text="one&amp;#xA;word"/>)"
                             R"(<phrase name="crlf" text="first&#xD;&#xA;second"/>)"
                             R"(<phrase name="accents" text="Café für Ærøskøbing – ½"/>)"
                             R"(<phrase name="double_backslash" text="a\\nb"/>)"));
    LoadTexts("lines");

    EXPECT_EQ(m_texts->GetText("backslash"), u"first\nsecond");
    EXPECT_EQ(m_texts->GetText("cr"), u"first\nsecond");
    EXPECT_EQ(m_texts->GetText("cr_literal"), u"first\nsecond");
    // The line feed vanishes without leaving a space. That is what lets a carriage return plus
    // line feed give one break and not two.
    EXPECT_EQ(m_texts->GetText("lf"), u"oneword");
    EXPECT_EQ(m_texts->GetText("lf_literal"), u"oneword");
    EXPECT_EQ(m_texts->GetText("crlf"), u"first\nsecond");
    // The expected text is spelled with escapes to pin the UTF-16 units; each accented character
    // here is a single unit.
    EXPECT_EQ(m_texts->GetText("accents"), u"Caf\u00e9 f\u00fcr \u00c6r\u00f8sk\u00f8bing \u2013 \u00bd");
    // The input is a, two backslashes, n, b. The second backslash pairs with the n to make the
    // break and the first stays, so doubling the backslash does not escape it.
    EXPECT_EQ(m_texts->GetText("double_backslash"), u"a\\\nb");
}

TEST_F(TextsTest, TheTextReadLastWins)
{
    // "twice" repeats an id within one document, while "title" is repeated across two documents;
    // the later text wins in both cases.
    AddXml("base", Document("menu", "default",
                            R"(<phrase name="title" text="Old"/><phrase name="kept" text="Kept"/>)"
                            R"(<phrase name="twice" text="first"/><phrase name="twice" text="second"/>)"));
    AddXml("patch", Document("menu", "default", R"(<phrase name="title" text="New"/>)"));
    LoadTexts("base");

    // A reference taken now sees the text a later document stores under the same id.
    const std::u16string& title = m_texts->GetText("menu\\default\\title");
    EXPECT_EQ(title, u"Old");
    EXPECT_EQ(m_texts->GetText("menu\\default\\twice"), u"second");

    LoadTexts("patch");
    EXPECT_EQ(title, u"New");
    // The same address shows that the stored string is overwritten in place. Erasing and inserting
    // it again would leave references held by callers dangling.
    EXPECT_EQ(&m_texts->GetText("menu\\default\\title"), &title);
    // The second document is merged into the group and does not replace it, so phrases it leaves
    // out remain.
    EXPECT_EQ(m_texts->GetText("menu\\default\\kept"), u"Kept");
}

TEST_F(TextsTest, PathsSplitIntoGroupSubgroupAndId)
{
    // An absent name and an empty one differ: the first falls back to "default", the second is a
    // key of its own. The backslash in "a\b" is literal, giving a group name that contains the
    // path separator.
    AddXml("paths", R"(<t><group><s name="texts">
        <group><group><phrase name="id" text="default/default"/></group></group>
        <group><group name="sub"><phrase name="id" text="default/sub"/></group></group>
        <group name="g"><group name="sub"><phrase name="id" text="g/sub"/></group></group>
        <group name="a\b"><group name="c"><phrase name="d" text="a\b/c"/></group></group>
        <group><group name=""><phrase name="id" text="default/empty"/></group></group>
        <group name=""><group name=""><phrase name="" text="all empty"/></group></group>
    </s></group></t>)");
    LoadTexts("paths");

    // Paths are split from the right: the last part is the id, the one before it the subgroup, and
    // all that remains the group. So a\b\c\d gives group a\b, subgroup c and id d, while g\id
    // means subgroup g of the default group, which does not exist. Two backslashes alone give
    // three empty keys.
    const struct
    {
        const char* path;
        std::u16string text;
    } cases[] = {
        {"id", u"default/default"},
        {"sub\\id", u"default/sub"},
        {"g\\sub\\id", u"g/sub"},
        {"a\\b\\c\\d", u"a\\b/c"},
        {"\\id", u"default/empty"},
        {"\\\\", u"all empty"},
        {"", u""},
        {"g\\id", u""},
        {"G\\sub\\id", u""}, // keys are case-sensitive
        {"default\\default\\id", u"default/default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_texts->GetText(c.path), c.text) << c.path;
}

TEST_F(TextsTest, MissingTextsAreEmptyAndCreateNothing)
{
    AddXml("one", Document("menu", "buttons", R"(<phrase name="start" text="Start"/>)"));
    LoadTexts("one");
    // The sizes are noted before the failed lookups, because a lookup that inserted missing keys
    // would return the same empty texts and show only as growth.
    const size_t groups = m_texts->GetTable().size();
    const size_t subgroups = m_texts->GetTable().at("menu").size();

    // Everything up to GetCapturedStderr is captured: a missing text is an ordinary result and
    // logs nothing.
    CaptureStderr();
    EXPECT_TRUE(m_texts->FindText("nowhere", "buttons", "start").empty());
    EXPECT_TRUE(m_texts->FindText("menu", "nowhere", "start").empty());
    EXPECT_TRUE(m_texts->FindText("menu", "buttons", "nowhere").empty());
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(m_texts->GetTable().size(), groups);
    EXPECT_EQ(m_texts->GetTable().at("menu").size(), subgroups);
    EXPECT_EQ(m_texts->GetTable().at("menu").at("buttons").size(), 1u);
    EXPECT_EQ(m_texts->FindText("menu", "buttons", "start"), u"Start");
}

TEST_F(TextsTest, DocumentsWithoutTextsAreSkipped)
{
    // The set stands directly under the root, without the container group. Such a document is well
    // formed but holds no texts, and is reported by name.
    AddXml(
        "no_container",
        R"(<texts><set name="texts"><group><group><phrase name="x" text="y"/></group></group></set></texts>)");
    // The closing tag matches no open element, so the parser has to reject the document.
    AddXml("broken", R"(<texts><group><set name="texts"></wrong></texts>)");
    AddXml("empty", "");

    CaptureStderr();
    LoadTexts("no_container");
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("no_container"), std::string::npos) << log;
    LoadTexts("broken");
    LoadTexts("empty");
    LoadTexts("not_registered");
    // A handle built without a name must be accepted just like one whose name is unknown.
    m_texts->LoadTexts(cResourceHandle<cXmlResource>());
    EXPECT_TRUE(m_texts->GetTable().empty());
}

TEST_F(TextsTest, TheManagerRegistersTheTextResourceType)
{
    // The test registers no type itself; the text manager created in SetUp has done so. The caller
    // owns the created resource, hence the unique_ptr.
    std::unique_ptr<cResource> resource(
        Manager()->CreateResource("text_resource", "table", cResourceSource()));
    ASSERT_NE(resource, nullptr);
    EXPECT_STREQ(resource->GetTypeName(), "text_resource");
    EXPECT_NE(dynamic_cast<cTextResource*>(resource.get()), nullptr);
    EXPECT_TRUE(resource->IsCompressible());
}

// A declared table, as a resource list gives it.
cTextResource::tChapterTable Configured(const std::string& element)
{
    // The table is returned by value because both the document and the resource end with this
    // function. EXPECT_TRUE is used since the ASSERT macros need a function returning void.
    cXmlDocument document;
    EXPECT_TRUE(document.Parse(element));
    cTextResource resource("declared", cResourceSource());
    resource.Configure(&document.GetRoot());
    return resource.GetTable();
}

TEST_F(TextsTest, TextResourceReadsChaptersFromItsElement)
{
    // Chapters of the same name are merged, and a repeated phrase keeps its last text, so "hello"
    // ends as "Hello again". Unlike the manager, this reader skips groups inside a section and
    // leaves a literal "&#xD;" as it is.
    const cTextResource::tChapterTable table = Configured(R"(<resource name="story" type="text_resource">
        <chapter name="intro">
            <section name="lines">
                <phrase name="hello" text="Hello\nthere"/>
                <phrase name="literal" text="a&amp;#xD;b"/>
                <phrase name="hello" text="Hello again"/>
                <group><phrase name="nested" text="not read"/></group>
            </section>
            <phrase name="loose" text="not read"/>
        </chapter>
        <chapter>
            <section><phrase/></section>
        </chapter>
        <chapter name="intro">
            <section name="lines"><phrase name="merged" text="Merged"/></section>
            <section name="more"><phrase name="ünï" text="Žluťoučký"/></section>
        </chapter>
        <other name="x"><section><phrase name="y" text="z"/></section></other>
    </resource>)");

    // Keys stay UTF-8 while texts are UTF-16, so the same kind of accented letter is two bytes in
    // a key and one unit in a text.
    const cTextResource::tChapterTable expected = {
        {"default", {{"default", {{"def", u"def"}}}}},
        {"intro",
         {{"lines", {{"hello", u"Hello again"}, {"literal", u"a&#xD;b"}, {"merged", u"Merged"}}},
          {"more", {{"\xc3\xbcn\xc3\xaf", u"\u017dlu\u0165ou\u010dk\u00fd"}}}}},
    };
    EXPECT_EQ(table, expected);
}

// Every shape of table: empty levels, empty names and texts, non-ASCII units.
const cTextResource::tChapterTable kSampleTable = {
    {"", {}},
    {"chapter_one",
     {{"", {{"", u""}}},
      {"lines", {{"hello", u"Hello\nthere"}, {"umlaut", u"\u00fcber \u2603 \U0001F600"}}},
      {"empty", {}}}},
    {"chapter_two", {{"only", {{"x", u"y"}}}}},
};

std::string CompiledSample()
{
    cMemoryStream out;
    EXPECT_TRUE(cTextResource::WriteTable(&out, kSampleTable));
    return Bytes(out);
}

TEST_F(TextsTest, TextResourceRoundTripsItsCompiledTable)
{
    cMemoryStream written;
    ASSERT_TRUE(cTextResource::WriteTable(&written, kSampleTable));

    // The layout, field by field, for a one-phrase table.
    cMemoryStream small;
    ASSERT_TRUE(cTextResource::WriteTable(&small, {{"c", {{"s", {{"p", u"\u00e9"}}}}}}));
    // Counts and lengths are 32-bit, low byte first: chapter count, chapter name, section count,
    // section name, phrase count, phrase name, text. A text's length counts UTF-16 units and not
    // bytes, so the single é is length 1 followed by the two bytes e9 00. Each piece is given its
    // size because the literals contain zeros.
    const std::string expectedBytes = std::string("\x01\0\0\0", 4) + std::string("\x01\0\0\0c", 5) +
                                      std::string("\x01\0\0\0", 4) + std::string("\x01\0\0\0s", 5) +
                                      std::string("\x01\0\0\0", 4) + std::string("\x01\0\0\0p", 5) +
                                      std::string("\x01\0\0\0\xe9\0", 6);
    EXPECT_EQ(Bytes(small), expectedBytes);

    // The name plays no part in the compiled form; only the table is written, so any name could
    // read it back.
    cTextResource packed("story", MemorySource(Bytes(written)));
    EXPECT_TRUE(packed.Load());
    EXPECT_EQ(packed.GetTable(), kSampleTable);

    // WriteData gives the same bytes again, and unloading keeps the table.
    cMemoryStream rewritten;
    EXPECT_TRUE(packed.WriteData(&rewritten));
    EXPECT_EQ(Bytes(rewritten), Bytes(written));
    EXPECT_TRUE(packed.Unload());
    EXPECT_EQ(packed.GetTable(), kSampleTable);
}

TEST_F(TextsTest, TextResourceKeepsADeclaredTableAndFirstDuplicates)
{
    // A declared table is never replaced by its source.
    cTextResource declared("story", MemorySource(CompiledSample()));
    cXmlDocument document;
    // The source holds the three chapters of the sample table, so a final size of 1 rules out both
    // replacing the declared table and merging into it.
    ASSERT_TRUE(document.Parse(
        R"(<r><chapter name="mine"><section><phrase name="a" text="b"/></section></chapter></r>)"));
    declared.Configure(&document.GetRoot());
    EXPECT_TRUE(declared.Load());
    EXPECT_EQ(declared.GetTable().size(), 1u);
    EXPECT_EQ(declared.GetTable().count("mine"), 1u);

    // A chapter and a section stored twice keep their first occurrence.
    cMemoryStream bytes;
    // The stream is written field by field so that it can repeat names: two chapters "c", each
    // with two sections "s".
    WriteU32(bytes, 2);
    for (const char* text : {"first", "second"})
    {
        WriteString(bytes, "c");
        WriteU32(bytes, 2);
        for (int section = 0; section < 2; ++section)
        {
            WriteString(bytes, "s");
            const std::map<std::string, std::u16string> phrases = {{"p", ToUtf16(text)}};
            WriteStringWStringMap(&bytes, &phrases);
        }
    }
    cTextResource twice("twice", MemorySource(Bytes(bytes)));
    EXPECT_TRUE(twice.Load());
    // In compiled data the first occurrence wins, the reverse of the XML readers, where a later
    // phrase replaces an earlier one.
    const cTextResource::tChapterTable expected = {{"c", {{"s", {{"p", u"first"}}}}}};
    EXPECT_EQ(twice.GetTable(), expected);
}

TEST_F(TextsTest, DamagedCompiledTablesLeaveTheTableEmpty)
{
    const std::string good = CompiledSample();
    // Every cut of a valid table is short somewhere.
    for (size_t length = 0; length < good.size(); ++length)
    {
        cTextResource resource("cut", MemorySource(good.substr(0, length)));
        // Only one stderr capture may be open at a time, so each pass has to end its own before
        // the next begins.
        CaptureStderr();
        EXPECT_FALSE(resource.Load()) << length;
        const std::string log = GetCapturedStderr();
        // A cut near the end comes after whole chapters have been read, so this shows that a
        // failed load keeps no partial result.
        EXPECT_TRUE(resource.GetTable().empty()) << length;
        EXPECT_NE(log.find("Text resource cut"), std::string::npos) << length << ": " << log;
    }

    // Counts and lengths far beyond the data must be refused before anything is allocated.
    const auto u32Bytes = [](u32 value) {
        // Writes the low byte first, as the compiled format does: 1 becomes 01 00 00 00.
        return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    };
    const std::string one = u32Bytes(1);
    // This is 4294967280, so near the top of the range that adding 16 in 32 bits wraps to 0. A
    // bounds check that adds before comparing could therefore be fooled by it.
    const std::string huge = u32Bytes(0xFFFFFFF0u);
    // A complete one-letter name, length first, which serves for chapter, section and phrase
    // alike.
    const std::string name = one + "c";
    // Each row is valid up to the field it is named after, so the reader gets that far before it
    // must refuse. In the last row the length 1 asks for two bytes but only one follows.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"chapter count", huge + name + u32Bytes(0)},
        {"chapter name length", one + huge + "c" + u32Bytes(0)},
        {"section count", one + name + huge + name + u32Bytes(0)},
        {"phrase count", one + name + one + name + huge + name + u32Bytes(0)},
        {"phrase text length", one + name + one + name + one + name + huge + "ab"},
        {"odd text bytes", one + name + one + name + one + name + u32Bytes(1) + "a"},
    };
    for (const auto& c : cases)
    {
        cTextResource resource("corrupt", MemorySource(c.bytes));
        CaptureStderr();
        EXPECT_FALSE(resource.Load()) << c.what;
        // The text is thrown away, but the call is needed to end the capture.
        GetCapturedStderr();
        EXPECT_TRUE(resource.GetTable().empty()) << c.what;
    }

    // Trailing bytes after a complete table do not matter.
    cTextResource trailing("trailing", MemorySource(good + "junk"));
    // The counts decide where the table ends, not the size of the source.
    EXPECT_TRUE(trailing.Load());
    EXPECT_EQ(trailing.GetTable(), kSampleTable);
}

TEST_F(TextsTest, DeclaredTextResourceRoundTripsThroughAPack)
{
    WriteFile("data/story.resource", R"(<resources>
        <resource name="story" type="text_resource">
            <chapter name="intro"><section name="lines"><phrase name="hello" text="Hello\nthere"/></section></chapter>
            <chapter name="end"><section><phrase name="bye" text="Adiós"/></section></chapter>
        </resource>
    </resources>)");
    Manager()->MountGroup("data");
    cTextResource* declared = nullptr;
    {
        // The reference lives in its own block because the name is used again below for the
        // registry after the pack is mounted.
        tResourceRegistry& registry = Manager()->GetRegistry<cTextResource>();
        ASSERT_EQ(registry.count("story"), 1u);
        declared = static_cast<cTextResource*>(registry.at("story"));
    }
    const cTextResource::tChapterTable expected = {
        {"end", {{"default", {{"bye", u"Adi\u00f3s"}}}}},
        {"intro", {{"lines", {{"hello", u"Hello\nthere"}}}}},
    };
    // A declared table is complete as soon as its group is mounted, with no reference taken.
    EXPECT_EQ(declared->GetTable(), expected);

    {
        // The block ends the stream's life before the pack is mounted from the same path.
        cFileStream pack("packed", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                         cFileStream::kShareRead);
        ASSERT_TRUE(pack.IsOpen());
        ASSERT_TRUE(Manager()->PackGroup("data", &pack, 0));
    }
    Manager()->MountGroup("packed");
    cResourceGroup* group = Manager()->FindGroup("packed");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsPack());
    tResourceRegistry& registry = Manager()->GetRegistry<cTextResource>();
    ASSERT_EQ(registry.count("story"), 1u);
    auto* unpacked = static_cast<cTextResource*>(registry.at("story"));
    // Mounting the pack puts a new object under the same name, so the registry now yields the
    // pack's entry and not the declared one.
    EXPECT_NE(unpacked, declared);
    EXPECT_TRUE(unpacked->GetTable().empty()); // read on the first reference

    // Packing the pack-mounted group again writes the table it has not read yet, and takes
    // no reference.
    {
        cFileStream pack("repacked", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                         cFileStream::kShareRead);
        ASSERT_TRUE(pack.IsOpen());
        ASSERT_TRUE(Manager()->PackGroup("packed", &pack, 0));
    }
    // Packing had to get at the table's data, yet the count is still zero, so the resource's life
    // stays with its users.
    EXPECT_EQ(unpacked->GetReferenceCount(), 0);
    Manager()->MountGroup("repacked");
    cResourceGroup* repacked = Manager()->FindGroup("repacked");
    ASSERT_NE(repacked, nullptr);
    ASSERT_EQ(repacked->GetResources().size(), 1u);
    // Taken from the group's own list and not from the registry, which ties the object to the
    // "repacked" mount.
    auto* again = static_cast<cTextResource*>(repacked->GetResources()[0]);
    // The first reference, from 0 to 1, is what loads the table.
    EXPECT_EQ(again->AddRef(), 1);
    EXPECT_EQ(again->GetTable(), expected);
    EXPECT_EQ(again->Release(), 0);

    // The entry from the first pack can still load from its own source after another pack with the
    // same name has been mounted.
    EXPECT_EQ(unpacked->AddRef(), 1);
    EXPECT_EQ(unpacked->GetTable(), expected);
    EXPECT_EQ(unpacked->Release(), 0);
    // Dropping the last reference does not clear the table, in line with Unload keeping it.
    EXPECT_EQ(unpacked->GetTable(), expected);
}
} // namespace
