/*
 * Exercises the XML code from single nodes to saved files and back: trees are built by hand or
 * parsed from text, then compared as formatted text, as lists of sibling names or as exact node
 * pointers. Format turns a tree into one string, so a parser case can state its expected tree as a
 * literal. Memory streams take the place of files in most tests, while two fake streams make reads
 * and writes fail. Tests that check the wording of a rejection capture stderr around the parse,
 * because the parser reports its errors there.
 */
#include "engine/core/XmlAttributes.h"
#include "engine/core/XmlWriter.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cStreamWindow.h"
#include "engine/core/cXmlDispatcher.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/core/cXmlParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Gives the node alone, without the XML declaration that cXmlDocument::Format puts in front of its
// root.
std::string Format(const cXmlNode& node)
{
    std::string text;
    FormatXmlNode(text, node, std::string());
    return text;
}

// Takes the stored bytes from the first to the last whatever the current position, so it can be
// called right after Save. Built from pointer and size, so the buffer needs no closing zero.
std::string StreamText(cMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Meant for a fresh stream, since it does not cut off what was there before. The write leaves the
// position behind the text, so the stream is rewound for readers that start where it stands.
void Fill(cMemoryStream& stream, std::string_view text)
{
    stream.Write(text.data(), u32(text.size()));
    stream.Seek(0, 0);
}

std::vector<std::string> NamesForward(const cXmlNode* first)
{
    std::vector<std::string> names;
    for (const cXmlNode* node = first; node; node = node->GetNext())
        names.push_back(node->GetName());
    return names;
}

// Walks to the last node, then back through GetPrevious, inserting at the front so that the result
// has the same order as NamesForward and both can be compared with one list. It goes back until
// null and not until first, so a stale link in front of the first node would show as an extra
// name. A null first gives an empty list.
std::vector<std::string> NamesBackward(const cXmlNode* first)
{
    const cXmlNode* last = first;
    while (last && last->GetNext())
        last = last->GetNext();
    std::vector<std::string> names;
    for (const cXmlNode* node = last; node; node = node->GetPrevious())
        names.insert(names.begin(), node->GetName());
    return names;
}

// A stream that claims more bytes than it can deliver, like a failing disk.
class cShortReadStream : public cStream
{
public:
    u32 GetSize() const override { return 100; }
    bool SetSize(u32) override { return false; }
    u32 Read(void* buffer, u32 n) override
    {
        // At most 4 of the claimed 100 bytes arrive, and those four are a complete document by
        // themselves: a loader that ignored the returned count could take the read for a success.
        const u32 got = n < 4 ? n : 4;
        std::memcpy(buffer, "<a/>", got);
        return got;
    }
    u32 Write(const void*, u32) override { return 0; }
    u32 Seek(i32, u32) override { return 0; }
};

// A stream that refuses to store anything, like a full disk.
class cRefusingStream : public cStream
{
public:
    // Picks the step that fails: with false the stream already refuses to be resized, with true
    // the resize succeeds and the first write comes up short.
    explicit cRefusingStream(bool canTruncate) : m_canTruncate(canTruncate) {}
    u32 GetSize() const override { return 0; }
    bool SetSize(u32) override { return m_canTruncate; }
    u32 Read(void*, u32) override { return 0; }
    // Reports half of what was asked, such as 5 for 10 bytes, so a caller has to compare the count
    // with the request; testing for zero would miss it.
    u32 Write(const void*, u32 n) override { return n / 2; }
    u32 Seek(i32, u32) override { return 0; }

private:
    bool m_canTruncate;
};
} // namespace

// ---- Tree -------------------------------------------------------------------------

TEST(XmlNode, FindChildFollowsFirstMatchAtEachLevel)
{
    cXmlNode root("root");
    // A backslash separates levels: this makes "a" under the root and "b" under that, and returns
    // the "b".
    cXmlNode* firstB = root.AddChild("a\\b");
    cXmlNode* secondB = new cXmlNode("b");
    // The second "b" is placed behind the first in the same list, and only it receives a "c",
    // which sets the trap for the path search below.
    root.FindChild("a")->AppendChild(secondB);
    cXmlNode* c = secondB->AddChild("c");

    // An empty path gives the first child whatever its name. A trailing backslash adds no level,
    // so the next search returns "a" itself and not the first child of "a".
    EXPECT_EQ(root.FindChild(""), root.GetFirstChild());
    EXPECT_EQ(root.FindChild("a\\"), root.FindChild("a"));
    EXPECT_EQ(root.FindChild("a\\b"), firstB);
    // Only the first "b" is searched, and it has no "c".
    EXPECT_EQ(root.FindChild("a\\b\\c"), nullptr);
    EXPECT_EQ(secondB->FindChild("c"), c);
    // A level missing in the middle ends the search; it is not skipped to reach the "b" that does
    // exist under "a".
    EXPECT_EQ(root.FindChild("a\\x\\b"), nullptr);
    EXPECT_EQ(root.FindChild("A"), nullptr);
    cXmlNode empty("e");
    EXPECT_EQ(empty.FindChild(""), nullptr);
}

TEST(XmlNode, AddChildReusesIntermediateLevelsAndAlwaysAddsTheLast)
{
    cXmlNode root("root");
    cXmlNode* first = root.AddChild("config\\item");
    // The same path again: "config" is found and reused, while "item" is added a second time.
    // Callers rely on this to append several entries under one parent.
    cXmlNode* second = root.AddChild("config\\item");
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetParent(), second->GetParent());
    EXPECT_EQ(NamesForward(root.GetFirstChild()), std::vector<std::string>{"config"});
    EXPECT_EQ(NamesForward(root.FindChild("config")->GetFirstChild()),
              (std::vector<std::string>{"item", "item"}));
    // With two nodes of the same name, lookup gives the one added first; the second is reached
    // through its sibling link.
    EXPECT_EQ(root.FindChild("config\\item"), first);

    // Attributes may repeat a name as well, and here too the first one is found.
    cXmlNode* id1 = first->AddAttribute("id");
    cXmlNode* id2 = first->AddAttribute("id");
    id1->SetValue("1");
    id2->SetValue("2");
    EXPECT_EQ(first->FindAttribute("id"), id1);
    EXPECT_EQ(id2->GetParent(), first);
    // The whole name has to match: neither a prefix of "id" nor a longer name that begins with it
    // is accepted.
    EXPECT_EQ(first->FindAttribute("i"), nullptr);
    EXPECT_EQ(first->FindAttribute("idx"), nullptr);
}

TEST(XmlNode, UnlinkKeepsBothDirectionsConsistent)
{
    struct sCase
    {
        const char* victim;
        std::vector<std::string> left;
    };
    // The victims are the first, a middle and the last child, because each position has different
    // links to mend: the parent's first child, both neighbours, or the end of the list.
    const sCase cases[] = {
        {"a", {"b", "c", "d"}},
        {"b", {"a", "c", "d"}},
        {"d", {"a", "b", "c"}},
    };
    for (const sCase& test : cases)
    {
        cXmlNode root("root");
        for (const char* name : {"a", "b", "c", "d"})
            root.AddChild(name);
        cXmlNode* victim = root.FindChild(test.victim);
        ASSERT_TRUE(root.UnlinkChild(victim)) << test.victim;
        // After a successful unlink the parent no longer owns the node, so the test has to delete
        // it.
        std::unique_ptr<cXmlNode> owned(victim);
        // The node's own links must be cleared too, or it would still lead into the list it has
        // left.
        EXPECT_EQ(victim->GetParent(), nullptr);
        EXPECT_EQ(victim->GetNext(), nullptr);
        EXPECT_EQ(victim->GetPrevious(), nullptr);
        EXPECT_EQ(NamesForward(root.GetFirstChild()), test.left) << test.victim;
        EXPECT_EQ(NamesBackward(root.GetFirstChild()), test.left) << test.victim;
        EXPECT_EQ(root.GetFirstChild()->GetPrevious(), nullptr);
    }
}

TEST(XmlNode, UnlinkOfAForeignNodeChangesNothing)
{
    cXmlNode root("root");
    cXmlNode* attribute = root.AddAttribute("x");
    // The attribute does have root as its parent, so comparing parents would not be enough to
    // refuse it. It hangs in the attribute list, and UnlinkChild deals with children.
    EXPECT_FALSE(root.UnlinkChild(attribute));
    EXPECT_EQ(attribute->GetParent(), &root);
    EXPECT_EQ(root.GetFirstAttribute(), attribute);
}

TEST(XmlNode, AdoptMovesChildrenAndAttributesAndRefusesCycles)
{
    cXmlNode a("a");
    cXmlNode b("b");
    cXmlNode* child = a.AddChild("child");
    cXmlNode* attribute = a.AddAttribute("attr");
    // Stays behind in a, so that the test can see the list close up after its first child has
    // gone.
    a.AddChild("other");

    // Adopt takes the node out of its old parent before adding it to the new one, so the caller
    // needs no UnlinkChild first.
    EXPECT_TRUE(b.Adopt(child));
    EXPECT_EQ(child->GetParent(), &b);
    EXPECT_EQ(NamesForward(a.GetFirstChild()), std::vector<std::string>{"other"});

    // An attribute leaves its attribute list rather than ending up in two lists.
    EXPECT_TRUE(b.Adopt(attribute));
    EXPECT_EQ(a.GetFirstAttribute(), nullptr);
    // The adopted attribute is an ordinary child from now on, placed behind the child adopted
    // before it.
    EXPECT_EQ(NamesForward(b.GetFirstChild()), (std::vector<std::string>{"child", "attr"}));
    EXPECT_EQ(NamesBackward(b.GetFirstChild()), (std::vector<std::string>{"child", "attr"}));

    cXmlNode* grandchild = child->AddChild("grandchild");
    // Putting a node under its own descendant, or under itself, would cut a ring off from the
    // tree. Both calls must return false and leave the existing parents as they were.
    EXPECT_FALSE(grandchild->Adopt(child));
    EXPECT_FALSE(child->Adopt(child));
    EXPECT_EQ(child->GetParent(), &b);
    EXPECT_EQ(grandchild->GetParent(), child);
}

TEST(XmlNode, SwapMovesContentsAndReparents)
{
    cXmlNode holder("holder");
    cXmlNode* a = holder.AddChild("a");
    a->SetValue("va");
    cXmlNode* ax = a->AddAttribute("x");
    cXmlNode* ac = a->AddChild("ac");
    cXmlNode b("b");
    cXmlNode* bc = b.AddChild("bc");

    // Name, value, children and attributes change places, but the position in the tree does not: a
    // stays the child of holder with the contents of b, and b stays without a parent.
    a->Swap(b);
    EXPECT_EQ(a->GetName(), "b");
    EXPECT_EQ(a->GetValue(), "");
    EXPECT_EQ(a->GetParent(), &holder);
    EXPECT_EQ(a->GetFirstChild(), bc);
    EXPECT_EQ(bc->GetParent(), a);
    EXPECT_EQ(a->GetFirstAttribute(), nullptr);
    EXPECT_EQ(b.GetName(), "a");
    EXPECT_EQ(b.GetValue(), "va");
    EXPECT_EQ(b.GetParent(), nullptr);
    // The moved children and attributes must point at their new owner. If ac kept a as its parent,
    // a later unlink or adopt would work on the wrong list.
    EXPECT_EQ(ac->GetParent(), &b);
    EXPECT_EQ(ax->GetParent(), &b);
}

TEST(XmlNode, DeeplyNestedTreeIsDestroyedWithoutRecursion)
{
    // Deep enough that one stack frame per level would overflow the stack.
    const int depth = 300000;
    auto root = std::make_unique<cXmlNode>("root");
    cXmlNode* level = root.get();
    for (int i = 0; i < depth; ++i)
    {
        // Every 1000th level, 300 of them in all, also carries an attribute, so that the teardown
        // meets attribute lists on its way down.
        if (i % 1000 == 0)
            level->AddAttribute("x");
        level = level->AddChild("n");
    }
    root.reset();
    // Getting here is the result, since a stack overflow in the line before would have ended the
    // process.
    SUCCEED();
}

// ---- Writer -----------------------------------------------------------------------

TEST(XmlWriter, EscapeTable)
{
    struct sCase
    {
        std::string in;
        std::string out;
    };
    // A line feed becomes the pair &#xD;&#xA;, and a carriage return already in front of it is not
    // doubled: "a\nb" and "a\r\nb" both give "a&#xD;&#xA;b". Text that looks escaped is escaped
    // again, which lets the reader restore it exactly. Apostrophes, angle brackets and bytes above
    // ASCII pass through unchanged.
    const sCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\"&\r\n", "&quot;&amp;&#xD;&#xA;"},
        {"&amp;", "&amp;amp;"},
        {"a\nb\nc", "a&#xD;&#xA;b&#xD;&#xA;c"},
        {"a\r\nb", "a&#xD;&#xA;b"},
        {"<tag attr='x'>", "<tag attr='x'>"},
        {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const sCase& test : cases)
        EXPECT_EQ(EscapeXml(test.in), test.out) << test.in;
}

TEST(XmlWriter, ConfigurationDocumentIsByteExact)
{
    cXmlDocument document("config");
    for (auto [id, value] : {std::pair{"video.width", "1024"}, {"music_volume", "1.0"}})
    {
        // The path starts below the root, which is itself called "config", so the output nests one
        // config in another. The second round reuses the inner one and adds another item to it.
        cXmlNode* item = document.GetRoot().AddChild("config\\item");
        item->AddAttribute("id")->SetValue(id);
        item->AddAttribute("value")->SetValue(value);
    }
    cMemoryStream stream;
    Fill(stream, std::string(5000, 'x')); // old, longer content must go
    ASSERT_TRUE(document.Save(stream));
    // Each level is indented by one tab, attributes keep the order in which they were added, and
    // nothing follows the last closing tag, not even a line break.
    EXPECT_EQ(StreamText(stream), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<config>\n"
                                  "\t<config>\n"
                                  "\t\t<item id=\"video.width\" value=\"1024\"/>\n"
                                  "\t\t<item id=\"music_volume\" value=\"1.0\"/>\n"
                                  "\t</config>\n"
                                  "</config>");
}

TEST(XmlWriter, ElementForms)
{
    cXmlNode empty("e");
    empty.AddAttribute("a")->SetValue("1");
    EXPECT_EQ(Format(empty), "<e a=\"1\"/>");

    cXmlNode text("t");
    text.SetValue("say \"hi\" & go");
    EXPECT_EQ(Format(text), "<t>say &quot;hi&quot; &amp; go</t>");

    // Text stays directly behind the start tag, while children begin on lines of their own. An
    // element with text alone, such as the "c" here, is kept on one line.
    cXmlNode both("p");
    both.SetValue("text");
    both.AddChild("c")->SetValue("x");
    both.AddChild("d")->AddChild("e");
    EXPECT_EQ(Format(both), "<p>text\n\t<c>x</c>\n\t<d>\n\t\t<e/>\n\t</d>\n</p>");

    // Longer than any fixed formatting buffer would hold.
    cXmlNode large("l");
    large.AddAttribute("v")->SetValue(std::string(10000, 'q'));
    EXPECT_EQ(Format(large), "<l v=\"" + std::string(10000, 'q') + "\"/>");
}

// What reads as no element at all writes as no element: a nameless element would come out as
// "</>", which no reader takes back.
TEST(XmlWriter, DocumentsWithoutAnElementWriteNoneAndReadBack)
{
    for (const char* text :
         {"", " \n\t", "\xEF\xBB\xBF", "<?xml version=\"1.0\"?>", "<!-- only a comment -->"})
    {
        cXmlDocument document;
        // Finding no element is not an error: the parse succeeds and leaves a root with an empty
        // name.
        ASSERT_TRUE(document.Parse(std::string_view(text), "empty.xml")) << text;
        const std::string written = document.Format();
        // The declaration is still written, so the saved text is not empty and can be parsed
        // again, which the next lines do.
        EXPECT_EQ(written, kXmlDeclaration) << text;
        cXmlDocument again;
        EXPECT_TRUE(again.Parse(written, "again.xml")) << text;
        EXPECT_EQ(again.GetRoot().GetName(), "") << text;
        EXPECT_EQ(again.GetRoot().GetFirstChild(), nullptr) << text;
    }

    // A nameless element built in memory is left out with what it holds; its siblings stay.
    cXmlDocument built("root");
    // An empty name does create a child here. The writer then drops it together with "inner", so
    // that loading the result loses both.
    built.GetRoot().AddChild("")->AddChild("inner");
    built.GetRoot().AddChild("kept");
    EXPECT_EQ(built.Format(), std::string(kXmlDeclaration) + "<root>\n\t<kept/>\n</root>");
    cXmlDocument reread;
    EXPECT_TRUE(reread.Parse(built.Format()));
}

TEST(XmlWriter, FailedWritesAreReported)
{
    cXmlDocument document("config");
    document.GetRoot().AddChild("item");
    cRefusingStream shortWrites(true);
    EXPECT_FALSE(document.Save(shortWrites));
    // Called directly as well, so that the short write is seen to be reported by the node writer
    // itself and not just by Save.
    EXPECT_FALSE(WriteXmlNode(shortWrites, document.GetRoot(), ""));
    cRefusingStream noTruncate(false);
    EXPECT_FALSE(document.Save(noTruncate));
}

TEST(XmlWriter, SaveToPathReplacesTheFileWhole)
{
    // A random number in the folder name keeps test runs at the same time from sharing, and
    // deleting, each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv2_xml_test_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "saved.xml").string();
    {
        // The inner scope closes the old file before Save opens the path. Its 4000 bytes are
        // longer than the new document, so a leftover tail would show in the comparison below.
        std::ofstream old(path, std::ios::binary);
        old << std::string(4000, 'o');
    }
    cXmlDocument document("root");
    document.GetRoot().AddAttribute("k")->SetValue("v");
    ASSERT_TRUE(document.Save(path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string(kXmlDeclaration) + "<root k=\"v\"/>");

    // A missing parent folder makes Save return false; it is not created on the way.
    EXPECT_FALSE(document.Save((folder / "missing" / "x.xml").string()));
    std::filesystem::remove_all(folder);
}

// ---- Parser -----------------------------------------------------------------------

TEST(XmlParser, AcceptedDocumentsGiveTheseTrees)
{
    struct sCase
    {
        const char* what;
        std::string in;
        std::string tree;
        // Says whether the input ended with an element or a comment still open. A tree is returned
        // in that case too, holding what was read so far.
        bool truncated;
    };
    // Expected trees are in the writer's form, so single quotes come back as double ones and
    // blanks inside tags disappear. When a second top-level element follows, the root takes its
    // name and gathers the attributes and children of both: a with x and c, then b with y and d,
    // gives one b with x, y, c and d. The "<?xml-x?>" case counts as truncated because that
    // element is never closed.
    const sCase cases[] = {
        {"signature", "\xEF\xBB\xBF<a x=\"1\"/>", "<a x=\"1\"/>", false},
        {"signature between tags", "<a><b/>\n\xEF\xBB\xBF<c/></a>", "<a>\n\t<b/>\n\t<c/>\n</a>", false},
        {"signature glued to a word", "\xEF\xBB\xBFjunk <a/>", "<a/>", false},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", "<a/>", false},
        {"self-closing root at the end", "<a/>", "<a/>", false},
        {"blanks inside tags", "< a  x = \"1\" / >", "<a x=\"1\"/>", false},
        {"close tag with blanks", "<a><b></ b ></a\n>", "<a>\n\t<b/>\n</a>", false},
        {"comment with blanks", "<a><!-- c --><b/></a>", "<a>\n\t<b/>\n</a>", false},
        {"comment without blanks", "<!--x--><a><!--c--><b/><!--d--><c/></a>", "<a>\n\t<b/>\n\t<c/>\n</a>",
         false},
        {"dashes inside a comment", "<a><!-- a--b - -><c/> --><b/></a>", "<a>\n\t<b/>\n</a>", false},
        {"start tag over lines", "<item\nid=\"1\"\r\nvalue\n=\"2\"/>", "<item id=\"1\" value=\"2\"/>", false},
        {"name ends at line break", "<a\n></a>", "<a/>", false},
        {"text trimmed", "<a>\n\t  hello  world \r\n</a>", "<a>hello  world</a>", false},
        {"non-ASCII text ends survive", "<a>\xC3\xA9t\xC3\xA9</a>", "<a>\xC3\xA9t\xC3\xA9</a>", false},
        {"text then children", "<a>hi<b/></a>", "<a>hi\n\t<b/>\n</a>", false},
        {"later top-level element merges", "<a x=\"1\"><c/></a>\n<b y=\"2\"><d/></b>",
         "<b x=\"1\" y=\"2\">\n\t<c/>\n\t<d/>\n</b>", false},
        {"other processing instruction is an element", "<?xml-x?><a/>", "<?xml-x?>\n\t<a/>\n</?xml-x?>",
         true},
        {"unclosed elements", "<a><b x=\"1\">text", "<a>\n\t<b x=\"1\">text</b>\n</a>", true},
        {"single quotes", "<root><a x='1'/><b y=\"2\"/><c/></root>",
         "<root>\n\t<a x=\"1\"/>\n\t<b y=\"2\"/>\n\t<c/>\n</root>", false},
        {"each quote inside the other", "<a x='say \"hi\"' y=\"it's\" z = '&amp;&quot;'/>",
         "<a x=\"say &quot;hi&quot;\" y=\"it's\" z=\"&amp;&quot;\"/>", false},
        {"unfinished comment", "<a><b/><!-- <c/>", "<a>\n\t<b/>\n</a>", true},
    };
    for (const sCase& test : cases)
    {
        cXmlParser parser(test.in);
        std::unique_ptr<cXmlNode> root = parser.Parse();
        ASSERT_TRUE(root) << test.what;
        EXPECT_EQ(Format(*root), test.tree) << test.what;
        EXPECT_EQ(parser.WasTruncated(), test.truncated) << test.what;
    }
}

TEST(XmlParser, EntitiesAreDecodedOnce)
{
    // A single pass: "&amp;quot;" becomes "&quot;" and must not go on to become a quote. The pair
    // &#xD;&#xA; turns back into one line feed, the reverse of what the writer does. The other
    // entities used here, such as &lt; and &#x41;, stay as written, and so does a lone ampersand.
    cXmlParser parser("<a v=\"&amp;quot; &amp;amp; &quot;q&quot; l1&#xD;&#xA;l2 &lt;&gt;&apos;&#x41; &\">"
                      "&amp;quot; t1&#xD;&#xA;t2 &lt;b&gt;</a>");
    std::unique_ptr<cXmlNode> root = parser.Parse();
    ASSERT_TRUE(root);
    // The default "?" would show up if the attribute were missing, which an empty default could
    // hide.
    EXPECT_EQ(GetXmlAttribute(root.get(), "v", "?"), "&quot; &amp; \"q\" l1\nl2 &lt;&gt;&apos;&#x41; &");
    EXPECT_EQ(root->GetValue(), "&quot; t1\nt2 &lt;b&gt;");
}

TEST(XmlParser, EmptyAndBlankDocumentsGiveAnEmptyRoot)
{
    for (const char* text : {"", " \t\r\n", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n ", "<?xml version=\"1.0\"?>\n"})
    {
        cXmlParser parser(text);
        std::unique_ptr<cXmlNode> root = parser.Parse();
        // Callers get a real node to work with, unlike the null that stands for a rejected
        // document.
        ASSERT_TRUE(root) << text;
        EXPECT_EQ(root->GetName(), "");
        EXPECT_EQ(root->GetFirstChild(), nullptr);
        EXPECT_EQ(root->GetFirstAttribute(), nullptr);
        EXPECT_FALSE(parser.WasTruncated());
    }
}

TEST(XmlParser, MalformedDocumentsAreRejected)
{
    const char* cases[] = {
        // text where a tag must start
        "hello",
        "<a><b/>text</a>",
        "<a/>junk",
        // close tag that does not match, or closes nothing
        "<a></b>",
        "</a>",
        "<a/></a>",
        "<a><b></a></b>",
        // "/" in a start tag not followed by ">"
        "<a/ x>",
        "<a><b / c=\"1\"></a>",
        // attribute without "="
        "<a b>",
        "<a b c=\"1\"/>",
        // attribute value without quotes: the next quote in the document must not open it
        "<a x=1 y=\"2\"/>",
        "<a x=/><b y=\"2\"/>",
    };
    for (const char* text : cases)
    {
        cXmlParser parser(text, "broken.xml");
        // A capture must be ended by GetCapturedStderr before the next one begins, so each case
        // opens and closes its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(parser.Parse(), nullptr) << text;
        const std::string log = testing::internal::GetCapturedStderr();
        // The name given to the constructor serves the messages: it tells a reader of the log
        // which document was refused.
        EXPECT_NE(log.find("broken.xml"), std::string::npos) << text << ": " << log;
        EXPECT_NE(log.find("Error"), std::string::npos) << text << ": " << log;
    }
}

// A document cut inside a tag, or inside an attribute of one, is refused: what the tag would have
// said is unknown (a settings file cut at "<item id=\"video.window\" val" would read as a shorter
// one). Cut between tags, the elements read so far stand.
TEST(XmlParser, ADocumentCutInsideATagIsRefused)
{
    const std::string whole = "<?xml version=\"1.0\"?>\n<config>\n\t<item id=\"video.window\" value=\"1\"/>"
                              "\n\t<item id='a' value='b'/>\n</config>";
    const std::pair<const char*, std::string> cases[] = {
        {"after '<'", "<a><"},
        {"after '< '", "<a>< "},
        {"in a start tag's name", "<a><b"},
        {"after a start tag's name", "<a><b "},
        {"in an attribute's name", "<config><item id=\"video.window\" val"},
        {"before '='", "<config><item id=\"video.window\" value "},
        {"after '='", "<config><item id=\"video.window\" value="},
        {"in a double-quoted value", "<a x=\"12"},
        {"in a single-quoted value", "<a x='1\"/><b/>"},
        {"after '/' of an empty element", "<a><b x=\"1\" /"},
        {"in an end tag", "<a><b/></a"},
        {"after '</'", "<a><b/></"},
        {"in a declaration", "<?xml version="},
    };
    for (const auto& [what, text] : cases)
    {
        cXmlParser parser(text, "kv2.xml");
        testing::internal::CaptureStderr();
        EXPECT_EQ(parser.Parse(), nullptr) << what;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("kv2.xml: line 1: XML document ends inside a tag; it was cut short"),
                  std::string::npos)
            << what << ": " << log;
    }
    // Every cut of a settings file either stops between tags (kept, said as cut) or inside a tag
    // (refused); the whole one is read as it stands.
    for (size_t cut = 1; cut <= whole.size(); ++cut)
    {
        const std::string text = whole.substr(0, cut);
        cXmlParser parser(text);
        testing::internal::CaptureStderr();
        std::unique_ptr<cXmlNode> root = parser.Parse();
        // Ends the capture and drops the text; whether these cuts log anything is not checked.
        testing::internal::GetCapturedStderr();
        if (cut == whole.size())
        {
            ASSERT_TRUE(root);
            EXPECT_FALSE(parser.WasTruncated());
            continue;
        }
        // In this text '>', line feed and tab occur only at the end of a tag or between tags, so
        // the last character alone tells where the cut fell. A text with '>' inside a value would
        // break this shortcut.
        const char last = text.back();
        const bool betweenTags = last == '>' || last == '\n' || last == '\t';
        EXPECT_EQ(root != nullptr, betweenTags) << text;
        // Only the declaration read: an empty document, not a cut one.
        const bool elementStarted = text.find("<config") != std::string::npos;
        // Cuts after 21 and 22 characters leave the declaration, without and with its line break:
        // a root exists and nothing is open. From the complete "<config>" onwards an element is
        // open, so even a cut between tags counts as truncated.
        EXPECT_EQ(parser.WasTruncated(), elementStarted || !betweenTags) << text;
    }
}

// A binary or run-together file puts at most one short, escaped line into the log, whatever
// the size of the word the parser stopped at.
TEST(XmlParser, TheQuotedBadTokenIsCutAndEscaped)
{
    // 3 << 20 is 3145728 characters, far more than a log line should ever carry.
    const std::string huge(3 << 20, 'x');
    struct Case
    {
        std::string text;
        std::string quoted;
    };
    // The limit is 80 characters of the word, counted before escaping: two control bytes and 78
    // times x make 80, although the escaped bytes take up eight characters in the log. Dots mark
    // that something was cut off.
    const Case cases[] = {
        {"\x01\x02" + huge, "found :\\x01\\x02" + std::string(78, 'x') + "...\n"},
        {"<a><b/>" + huge + "</a>", "found :" + std::string(80, 'x') + "...\n"},
        {"<" + huge + "></b>", "Looking for name " + std::string(80, 'x') + "... but found b\n"},
        {"<a b\x01\x02 c=\"1\"/>", "Expected '=' but found c\n"},
    };
    for (const Case& c : cases)
    {
        cXmlParser parser(c.text, "broken.xml");
        testing::internal::CaptureStderr();
        EXPECT_EQ(parser.Parse(), nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        // Bounds the whole message, not just the quoted word. The failure text is cut as well, or
        // a failing test would itself print megabytes.
        EXPECT_LT(log.size(), 400u) << log.substr(0, 400);
        EXPECT_NE(log.find(c.quoted), std::string::npos) << c.quoted << "\n" << log.substr(0, 400);
    }
}

// An error names the line where the parser stopped, so the file can be mended.
TEST(XmlParser, ErrorsNameTheLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a>\n<b x=1/>\n</a>", "broken.xml: line 2: Xml::Expected a quoted value for x but found 1"},
        {"<a>\n\n<b>\n</c>", "broken.xml: line 4: Xml::Looking for name b but found c"},
        {"<a>\r\n<b/>\r\ntext</a>", "broken.xml: line 3: XmlError::Open tag waiting"},
        {"<a\n\n\n/ y>", "broken.xml: line 4: Xml::Missed close branch in node a"},
        {"<a\n b c=\"1\"/>", "broken.xml: line 2: Xml::Expected '=' but found c"},
    };
    for (const auto& [text, expected] : cases)
    {
        cXmlParser parser(text, "broken.xml");
        testing::internal::CaptureStderr();
        EXPECT_EQ(parser.Parse(), nullptr) << text;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
}

TEST(XmlParser, DeepNestingDoesNotExhaustTheStack)
{
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "<n>";
    cXmlParser parser(text);
    std::unique_ptr<cXmlNode> root = parser.Parse();
    ASSERT_TRUE(root);
    // None of the elements is closed, so the tree is kept but reported as cut short.
    EXPECT_TRUE(parser.WasTruncated());
    // Looks at the top levels only; destroying root at the end of the test then goes through the
    // full depth once more.
    EXPECT_NE(root->FindChild("n\\n\\n\\n"), nullptr);
}

TEST(XmlParser, ReadsAMemoryStreamFromItsPosition)
{
    cMemoryStream stream;
    Fill(stream, "junk<a x=\"1\"/>");
    // Skips the four characters of "junk". From the start, that word would stand where a tag must
    // begin and the document would be refused.
    stream.Seek(4, 0);
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(stream));
    EXPECT_EQ(Format(document.GetRoot()), "<a x=\"1\"/>");
}

// ---- Document ---------------------------------------------------------------------

TEST(XmlDocument, RejectedDocumentKeepsRootNameAndValueOnly)
{
    cXmlDocument document("config");
    document.GetRoot().SetValue("old");
    document.GetRoot().AddChild("child");
    document.GetRoot().AddAttribute("attr");
    cMemoryStream stream;
    Fill(stream, "<a><b></c></a>");
    // The "</c>" does not match the open "b". A failed load does not restore the old tree: the
    // children and attributes are gone afterwards, while the root's name and value remain.
    EXPECT_FALSE(document.Load(stream));
    EXPECT_EQ(document.GetRoot().GetName(), "config");
    EXPECT_EQ(document.GetRoot().GetValue(), "old");
    EXPECT_EQ(document.GetRoot().GetFirstChild(), nullptr);
    EXPECT_EQ(document.GetRoot().GetFirstAttribute(), nullptr);
}

TEST(XmlDocument, LoadReplacesTheRoot)
{
    cXmlDocument document("config");
    document.GetRoot().AddChild("stale");
    cMemoryStream stream;
    Fill(stream, "<res><item name=\"a\"/><item name=\"b\"/></res>");
    stream.Seek(0, 2); // Load reads from the start whatever the position
    ASSERT_TRUE(document.Load(stream));
    const cXmlNode& root = document.GetRoot();
    EXPECT_EQ(root.GetName(), "res");
    EXPECT_EQ(root.GetParent(), nullptr);
    ASSERT_NE(root.GetFirstChild(), nullptr);
    // The parent must be the very node that GetRoot returns, so that walking up from a child ends
    // at the document's root.
    EXPECT_EQ(root.GetFirstChild()->GetParent(), &root);
    EXPECT_EQ(NamesForward(root.GetFirstChild()), (std::vector<std::string>{"item", "item"}));
    EXPECT_EQ(GetXmlAttribute(root.GetFirstChild()->GetNext(), "name", ""), "b");

    cMemoryStream empty;
    // Constructing from an empty stream is allowed and gives the nameless root.
    cXmlDocument fromEmpty(empty);
    EXPECT_EQ(fromEmpty.GetRoot().GetName(), "");
}

TEST(XmlDocument, RoundTripsThroughWriterAndReader)
{
    cXmlDocument document("scene");
    cXmlNode& root = document.GetRoot();
    // Quote and ampersand are escaped when saved, while the angle brackets and the apostrophe go
    // out as they are and still have to be read back inside a quoted value.
    root.AddAttribute("title")->SetValue("quote \" amp & lt < gt > apos ' \xE2\x82\xAC");
    root.AddAttribute("lines")->SetValue("one\ntwo\n\nthree");
    // Text that only looks like entities: "&amp;" is saved as "&amp;amp;", and decoding it once
    // brings back the original.
    root.AddAttribute("entity")->SetValue("&amp; &quot; &#xD;");
    root.AddAttribute("empty");
    cXmlNode* text = root.AddChild("text");
    text->SetValue("first line\nsecond \"line\" & more \xC3\xA9");
    cXmlNode* nested = root.AddChild("group\\command");
    nested->AddAttribute("result")->SetValue("ok");
    nested->AddChild("sound")->AddAttribute("name")->SetValue("journal_page");
    // A second command joins the existing group, so the saved text has two siblings of the same
    // name, one with attributes and children and one with text.
    root.AddChild("group\\command")->SetValue("x");

    cMemoryStream stream;
    ASSERT_TRUE(document.Save(stream));
    const std::string saved = StreamText(stream);

    cXmlDocument loaded;
    // No rewind is needed after Save, because Load goes to the start of the stream by itself.
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(GetXmlAttribute(&loaded.GetRoot(), "title", ""), root.FindAttribute("title")->GetValue());
    EXPECT_EQ(GetXmlAttribute(&loaded.GetRoot(), "lines", ""), "one\ntwo\n\nthree");
    EXPECT_EQ(GetXmlAttribute(&loaded.GetRoot(), "entity", ""), "&amp; &quot; &#xD;");
    EXPECT_EQ(loaded.GetRoot().FindChild("text")->GetValue(), text->GetValue());
    cMemoryStream again;
    ASSERT_TRUE(loaded.Save(again));
    // Saving what was loaded must give the same bytes. This also covers what is not compared one
    // by one, such as the attribute without a value and both commands.
    EXPECT_EQ(StreamText(again), saved);
}

TEST(XmlDocument, LoadsAnyStreamAndReportsShortReads)
{
    // A window is not a memory stream: the bytes are copied before parsing.
    cMemoryStream pack;
    Fill(pack, "header<a x=\"1\"><b/></a>trailer");
    // Offset 6 skips "header", and the 17 bytes are the 9 of the start tag, 4 for "<b/>" and 4 for
    // "</a>". The trailer has to stay out of reach, since text after the root is refused.
    cStreamWindow window(&pack, 6, 17);
    cXmlDocument document;
    ASSERT_TRUE(document.Load(window));
    EXPECT_EQ(Format(document.GetRoot()), "<a x=\"1\">\n\t<b/>\n</a>");

    // The parser reads from the position on.
    window.Seek(9, 0);
    cXmlParser rejecting(&window);
    EXPECT_EQ(rejecting.Parse(), nullptr); // "<b/></a>": the close tag closes nothing
    // Four bytes fewer than before, so the window ends in front of "</a>": a cut between tags,
    // which keeps the tree and sets the truncated flag.
    cStreamWindow cut(&pack, 6, 13);
    cXmlParser parser(&cut);
    std::unique_ptr<cXmlNode> root = parser.Parse();
    ASSERT_TRUE(root);
    EXPECT_EQ(Format(*root), "<a x=\"1\">\n\t<b/>\n</a>");
    EXPECT_TRUE(parser.WasTruncated());

    cShortReadStream failing;
    document.GetRoot().AddChild("kept\not");
    // The stream promises 100 bytes and gives 4, so the load fails although those 4 would parse.
    // The root then keeps the name "a" from the last good load and loses its children, as with any
    // rejected document.
    EXPECT_FALSE(document.Load(failing));
    EXPECT_EQ(document.GetRoot().GetName(), "a");
    EXPECT_EQ(document.GetRoot().GetFirstChild(), nullptr);
    // The parser notices the short read by itself too and returns null, without a document around
    // it.
    cXmlParser failingParser(&failing);
    EXPECT_EQ(failingParser.Parse(), nullptr);
}

TEST(XmlDocument, NodesMovedOrTakenOutOfDocumentsStayValid)
{
    // Texts longer than a string keeps in place, so that a lost or doubly freed one shows.
    const std::string longText = "a value much longer than any short string buffer";
    const std::string text = "<root a=\"" + longText + "\"><keep v=\"" + longText + "\"><inner w=\"" +
                             longText + "\"/></keep><stay>" + longText + "</stay></root>";
    auto first = std::make_unique<cXmlDocument>();
    ASSERT_TRUE(first->Parse(std::string_view(text)));
    auto second = std::make_unique<cXmlDocument>();
    ASSERT_TRUE(second->Parse(std::string_view(text)));

    // Taken out of the first document, kept after it.
    cXmlNode* keep = first->GetRoot().FindChild("keep");
    ASSERT_TRUE(first->GetRoot().UnlinkChild(keep));
    // The unlinked node belongs to the test now and is freed after its document, at owned.reset().
    std::unique_ptr<cXmlNode> owned(keep);
    // A node of the second document moves into the first, a node of the heap too.
    cXmlNode* moved = second->GetRoot().FindChild("stay");
    ASSERT_TRUE(first->GetRoot().Adopt(moved));
    first->GetRoot().AppendChild(new cXmlNode("heap"));
    first->GetRoot().FindChild("heap")->SetValue(longText);
    // Children added to a node taken out come from its document's memory as well.
    keep->AddChild("added")->SetValue(longText);

    // Destroys the first document with the node adopted from the second and the one made by new.
    // The node taken out before must survive with its attributes and children, as the next lines
    // read them.
    first.reset();
    EXPECT_EQ(keep->FindAttribute("v")->GetValue(), longText);
    EXPECT_EQ(keep->FindChild("inner")->FindAttribute("w")->GetValue(), longText);
    EXPECT_EQ(keep->FindChild("added")->GetValue(), longText);
    owned.reset();

    // The second document lost a node and still reads and reloads.
    EXPECT_EQ(second->GetRoot().FindChild("stay"), nullptr);
    EXPECT_EQ(second->GetRoot().FindAttribute("a")->GetValue(), longText);
    second->GetRoot().FindChild("keep")->SetValue(longText + longText);
    second->GetRoot().DeleteChildren();
    // Parses into a document that has lost a node, had a value replaced and its children deleted.
    // The full text is read again, so "stay" is back.
    ASSERT_TRUE(second->Parse(std::string_view(text)));
    EXPECT_EQ(second->GetRoot().FindChild("stay")->GetValue(), longText);
    second->GetRoot().FindChild("keep")->SetName(longText);
    // A refused parse has to drop the current children as well, among them the one just given a
    // long name.
    EXPECT_FALSE(second->Parse(std::string_view("<a></b>")));
    EXPECT_EQ(second->GetRoot().GetFirstChild(), nullptr);
}

// The nodes of a parsed document share one copy of each name, and elements without text share an
// empty value: renaming a node, naming an attribute anew, giving an element text or swapping a node
// with one of the heap changes that node alone.
TEST(XmlDocument, ChangingOneNodeLeavesItsNamesakes)
{
    const std::string longText = "a value much longer than any short string buffer";
    cXmlDocument document;
    // Four elements named "a": two have attributes, two have neither attributes nor text. Each is
    // changed in a different way below.
    ASSERT_TRUE(document.Parse(std::string_view("<root><a x=\"1\" z=\"3\"/><a x=\"2\"/><a/><a/></root>")));
    cXmlNode* first = document.GetRoot().GetFirstChild();
    ASSERT_NE(first, nullptr);
    cXmlNode* second = first->GetNext();
    cXmlNode* third = second->GetNext();
    cXmlNode* fourth = third->GetNext();

    first->SetName("renamed");
    second->FindAttribute("x")->SetName("y");
    third->SetValue(longText);
    cXmlNode heap("heap");
    heap.SetValue("from the heap");
    heap.AddAttribute("h")->SetValue(longText);
    // Exchanges contents between a node of the document and one on the stack. Afterwards heap
    // holds the bare "a" and the document's node holds the long attribute, which it must keep once
    // it is its own.
    fourth->Swap(heap);

    EXPECT_EQ(NamesForward(document.GetRoot().GetFirstChild()),
              (std::vector<std::string>{"renamed", "a", "a", "heap"}));
    EXPECT_EQ(NamesBackward(document.GetRoot().GetFirstChild()),
              NamesForward(document.GetRoot().GetFirstChild()));
    EXPECT_EQ(NamesBackward(first->GetFirstAttribute()), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(GetXmlAttribute(first, "x", "-"), "1");
    // The "-" is the default for a missing attribute: the second element's "x" is now called "y",
    // while the first element still has its own "x".
    EXPECT_EQ(GetXmlAttribute(second, "x", "-"), "-");
    EXPECT_EQ(GetXmlAttribute(second, "y", "-"), "2");
    EXPECT_EQ(second->GetValue(), "");
    EXPECT_EQ(third->GetValue(), longText);
    EXPECT_EQ(fourth->GetValue(), "from the heap");
    EXPECT_EQ(GetXmlAttribute(fourth, "h", "-"), longText);
    EXPECT_EQ(heap.GetName(), "a");
    EXPECT_EQ(heap.GetValue(), "");
    EXPECT_EQ(heap.GetFirstAttribute(), nullptr);

    // What was changed is what is written.
    cXmlDocument again;
    ASSERT_TRUE(again.Parse(document.Format()));
    EXPECT_EQ(NamesForward(again.GetRoot().GetFirstChild()),
              (std::vector<std::string>{"renamed", "a", "a", "heap"}));
    // The first remaining "a" is the second element, since the first was renamed; the one after it
    // is the third, which received the long text.
    EXPECT_EQ(again.GetRoot().FindChild("a")->GetNext()->GetValue(), longText);
}

// ---- Attributes and dispatcher ----------------------------------------------------

TEST(XmlAttributes, ExactNameWithDefault)
{
    cXmlNode node("n");
    // Five bytes of UTF-8 for two characters, which the wide getter below returns as two UTF-16
    // units.
    node.AddAttribute("id")->SetValue("\xC3\xA9\xE2\x82\xAC");
    node.AddAttribute("Name")->SetValue("upper");
    EXPECT_EQ(GetXmlAttribute(&node, "id", "d"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(GetXmlAttribute(&node, "name", "d"), "d");
    EXPECT_EQ(GetXmlAttribute(&node, "i", "d"), "d");
    // A null node counts as a missing attribute and gives the default, so the result of a failed
    // FindChild can be passed on unchecked.
    EXPECT_EQ(GetXmlAttribute(nullptr, "id", "d"), "d");
    EXPECT_EQ(GetXmlAttributeW(&node, "id", u"d"), u"\u00E9\u20AC");
    EXPECT_EQ(GetXmlAttributeW(&node, "ids", u"d"), u"d");
    EXPECT_EQ(GetXmlAttributeW(nullptr, "id", u"d"), u"d");
}

namespace
{
// Each handler notes its own label and the element's "n" attribute, so calls shows which handler
// ran for which element and in what order.
class cRecorder
{
public:
    void OnFirst(cXmlNode* node) { calls.push_back("first:" + GetXmlAttribute(node, "n", "")); }
    void OnSecond(cXmlNode* node) { calls.push_back("second:" + GetXmlAttribute(node, "n", "")); }
    void OnSelfReplacing(cXmlNode* node)
    {
        calls.push_back("self:" + GetXmlAttribute(node, "n", ""));
        // Replaces the delegate registered for this element's name while that delegate is being
        // run, so the dispatcher must not depend on the old entry after the call. The dispatcher
        // pointer has to be set beforehand.
        dispatcher->Register(node->GetName(), MakeMemberDelegate(this, &cRecorder::OnSecond));
    }
    std::vector<std::string> calls;
    cXmlDispatcher* dispatcher = nullptr;
};
} // namespace

TEST(XmlDispatcher, LaterRegistrationReplacesAndUnknownNamesAreIgnored)
{
    cXmlDocument document;
    ASSERT_TRUE(document.Parse("<list><a n=\"1\"/><skip n=\"2\"/><b n=\"3\"/><a n=\"4\"/></list>"));
    cRecorder recorder;
    cXmlDispatcher dispatcher;
    recorder.dispatcher = &dispatcher;
    dispatcher.Register("a", MakeMemberDelegate(&recorder, &cRecorder::OnSecond));
    dispatcher.Register("a", MakeMemberDelegate(&recorder, &cRecorder::OnFirst));
    dispatcher.Register("b", MakeMemberDelegate(&recorder, &cRecorder::OnSecond));
    // The "skip" element has no handler and leaves no trace: the record goes from 1 to 3 without
    // any error.
    dispatcher.DispatchChildren(document);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"first:1", "second:3", "first:4"}));

    recorder.calls.clear();
    // Starts at the given node and goes on through its later siblings. Two steps from the first
    // child lead to "b", so elements 1 and 2 are left out.
    dispatcher.DispatchList(document.GetRoot().GetFirstChild()->GetNext()->GetNext());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"second:3", "first:4"}));

    // A handler may replace itself while it runs; the next element gets the new one.
    recorder.calls.clear();
    dispatcher.Register("a", MakeMemberDelegate(&recorder, &cRecorder::OnSelfReplacing));
    dispatcher.DispatchChildren(document);
    // The first "a" still runs the old handler to its end, and the second "a", number 4, already
    // reaches the new one.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"self:1", "second:3", "second:4"}));

    dispatcher.Dispatch(nullptr);
}

// Long names and values of dropped documents are handed to the next documents read on the same
// thread: each document must still read exactly its own texts, shorter or longer than before, with
// entities and element text too, and a document dropped on another thread than it was read on too.
TEST(XmlDocument, LongTextsOfDroppedDocumentsDoNotLeakIntoLaterOnes)
{
    // Lengths run from 16 to 55 characters and letters change with round and index, so that a
    // leftover from another document would show. For round 1 and index 3 this gives 16 + 46 % 40 =
    // 22 times the letter 'e'.
    auto text = [](int round, int i)
    { return std::string(size_t(16 + (round * 7 + i * 13) % 40), char('a' + (round + i) % 26)); };
    // The attribute ends in an entity, so its value has to be decoded rather than taken over as it
    // stands; check expects a plain "&" there.
    auto script = [&](int round)
    {
        std::string xml = "<root>";
        for (int i = 0; i < 50; ++i)
            xml += "<long_element_name_" + std::to_string(i) + " value=\"" + text(round, i) + "&amp;" +
                   "\">" + text(round + 1, i) + "</long_element_name_" + std::to_string(i) + ">";
        return xml + "</root>";
    };
    auto check = [&](const cXmlDocument& document, int round)
    {
        int i = 0;
        for (const cXmlNode* node = document.GetRoot().GetFirstChild(); node; node = node->GetNext(), ++i)
        {
            EXPECT_EQ(node->GetName(), "long_element_name_" + std::to_string(i));
            EXPECT_EQ(GetXmlAttribute(node, "value", ""), text(round, i) + "&");
            EXPECT_EQ(node->GetValue(), text(round + 1, i));
        }
        // Also catches a list that ends early, for which the loop above would simply compare fewer
        // nodes.
        EXPECT_EQ(i, 50);
    };
    for (int round = 0; round < 4; ++round)
    {
        // Declared inside the loop, so each document is dropped before the next one is read on
        // this thread.
        cXmlDocument document;
        ASSERT_TRUE(document.Parse(script(round)));
        check(document, round);
    }
    // Read here, dropped on another thread, and the other way round.
    auto here = std::make_unique<cXmlDocument>();
    ASSERT_TRUE(here->Parse(script(5)));
    std::thread(
        [&]()
        {
            here.reset();
            cXmlDocument there;
            // A failed ASSERT_TRUE leaves just the lambda; the test itself goes on after the join.
            // Joining at once also keeps the captured references valid while the thread runs.
            ASSERT_TRUE(there.Parse(script(6)));
            check(there, 6);
        })
        .join();
    // Reads once more on the first thread, after its earlier document was dropped on the other
    // one.
    cXmlDocument after;
    ASSERT_TRUE(after.Parse(script(7)));
    check(after, 7);
}
