#include "ScriptTestSupport.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/cMemoryStream.h"
#include "game/scenario/cCommandText.h"
#include "game/scenario/commands/cNameListCommand.h"
#include "game/scenario/sHintContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using Log = std::vector<std::string>;

std::string Script(const std::string& startup)
{
    return "<script><state name=\"startup\">" + startup + "</state></script>";
}

// Each case runs the state "startup" for some frames and compares what the fake commands did.
TEST(ScenarioEngine, StepAndRunRules)
{
    struct Case
    {
        const char* name;
        std::string startup;
        int frames;
        Log log;
        // The fake command resumed after the last frame; empty for the state itself.
        std::string resume;
    };
    const Case cases[] = {
        {"an empty state finishes at once every frame", "", 3, {}, ""},
        {"only the first matching child that is taken runs",
         "<t id='a'/><t id='b'/>",
         1,
         {"start a", "poll a"},
         ""},
        {"the next matching child runs when the first is not taken",
         "<t id='a' poll='2'/><t id='b'/><t id='c'/>",
         1,
         {"start a", "poll a", "start b", "poll b"},
         ""},
        {"if: the condition's branch runs and the else is not tried",
         "<t id='if' outcome='true'><t id='yes' result='true'/></t><t id='else'/>",
         1,
         {"start if", "poll if", "start yes", "poll yes"},
         ""},
        {"else: a condition without a branch for its value is not taken",
         "<t id='if' outcome='false'><t id='yes' result='true'/></t><t id='else'/>",
         1,
         {"start if", "poll if", "start else", "poll else"},
         ""},
        {"a waiting command is resumed and starts once; the other branches wait",
         "<t id='click' outcome='door'><t id='delay' result='door' poll='0,0,1,0'><t id='after'/></t></t>"
         "<t id='other'/>",
         4,
         {"start click", "poll click", "start delay", "poll delay", "poll delay", "poll delay", "start after",
          "poll after", "start click", "poll click", "start delay", "poll delay"},
         "delay"},
        {"a command done in its Start frame starts again next time",
         "<t id='a'/>",
         2,
         {"start a", "poll a", "start a", "poll a"},
         ""},
        {"finished climbs to the top and ends the frame",
         "<t id='a'><t id='s' poll='3'/></t><t id='b'/>",
         1,
         {"start a", "poll a", "start s", "poll s"},
         ""},
        {"unknown tags are skipped with their subtree",
         "<unknown><t id='inner'/></unknown><T id='upper'/><t id='b'/>",
         1,
         {"start b", "poll b"},
         ""},
        {"children only run for the matching result",
         "<t id='a' outcome='x'><t id='no'/><t id='yes' result='x'/></t>",
         1,
         {"start a", "poll a", "start yes", "poll yes"},
         ""},
    };
    for (const Case& c : cases)
    {
        ScriptLog().clear();
        cFakeOwner owner;
        owner.Load(Script(c.startup));
        for (int frame = 0; frame < c.frames; ++frame)
            owner.RunScript();
        EXPECT_EQ(ScriptLog(), c.log) << c.name;
        cCommand* expected =
            c.resume.empty() ? static_cast<cCommand*>(owner.GetState("startup")) : owner.FindFake(c.resume);
        EXPECT_EQ(owner.GetResumeCommand(), expected) << c.name;
        EXPECT_EQ(owner.GetCurrentStateName(), "startup") << c.name;
    }
}

// States that switch to one another run after run, with nothing to wait for, leave the location
// dead: the cycle is logged once, naming the script, the states and where it stands.
TEST(ScenarioEngine, StatesThatSwitchInACycleAreLoggedOnce)
{
    const std::string kWaitEveryOtherRun = "0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1";
    const struct
    {
        const char* what;
        std::string script;
        const char* logged; // null: nothing
    } cases[] = {
        {"two states",
         "<script><state name='startup'><state name='a'/></state><state name='a'><state "
         "name='startup'/></state></script>",
         "States switch in a cycle with nothing to wait for: a -> startup -> a (state 'a')"},
        {"a state switching to itself",
         "<script><state name='startup'><state name='startup'/></state></script>",
         "startup -> startup (state 'startup')"},
        {"a cycle after a way in",
         "<script><state name='startup'><state name='b'/></state><state name='b'><t id='x'><state "
         "name='c'/></t></state>"
         "<state name='c'><state name='d'/></state><state name='d'><state name='b'/></state></script>",
         "b -> c -> d -> b (state 'b')"},
        {"a cycle that waits once a lap",
         "<script><state name='startup'><t id='w' poll='" + kWaitEveryOtherRun +
             "'><state name='a'/></t></state>"
             "<state name='a'><state name='startup'/></state></script>",
         nullptr},
        {"a state that only tries its alternatives",
         "<script><state name='startup'><t poll='2'/></state></script>", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cFakeOwner owner;
        owner.Load(c.script);
        CaptureStderr();
        for (int run = 0; run < 30; ++run)
            owner.RunScript();
        const std::string log = GetCapturedStderr();
        const std::string error = "Location 'test_location' error. States switch in a cycle";
        if (!c.logged)
        {
            EXPECT_EQ(log.find(error), std::string::npos) << log;
            continue;
        }
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find(error), log.rfind(error)) << "logged more than once: " << log;
    }
}

TEST(ScenarioEngine, ResetClearsEveryStartedFlag)
{
    cFakeOwner owner;
    owner.Load(Script("<t id='a' poll='1'><t id='b' poll='0'/></t>"));
    owner.RunScript();
    ASSERT_TRUE(owner.FindFake("b")->IsStarted());
    owner.GetState("startup")->Reset();
    EXPECT_FALSE(owner.FindFake("b")->IsStarted());
}

TEST(ScenarioEngine, StatesAreTheChildrenOfTheRoot)
{
    cFakeOwner owner;
    owner.Load(ReadFixture("scripts/states.xml"));
    const auto& states = owner.GetStates();
    ASSERT_EQ(states.size(), 3u);
    // The unknown "Show" and the unknown wrapper build nothing: only the last "hide" is left.
    const auto& startup = states.at("startup")->GetChildren();
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_STREQ(startup[0]->GetTypeName(), "hide");
    EXPECT_TRUE(states.at("empty")->GetChildren().empty());
    // A later state of the same name replaces the earlier one.
    ASSERT_EQ(states.at("twice")->GetChildren().size(), 1u);
    EXPECT_STREQ(states.at("twice")->GetChildren()[0]->GetTypeName(), "hide");

    CaptureStderr();
    EXPECT_EQ(owner.GetState("missing"), nullptr);
    owner.SetCurrentState("missing");
    EXPECT_EQ(owner.GetState(""), nullptr);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Location 'test_location' error. State 'missing' not found."), std::string::npos)
        << log;
}

TEST(ScenarioEngine, TooDeepAStateIsRefusedAndTheOthersAreBuilt)
{
    auto nested = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<t id='n'>";
        for (int i = 0; i < depth; ++i)
            text += "</t>";
        return text;
    };
    cFakeOwner owner;
    CaptureStderr();
    owner.Load("<script><state name='deep'>" + nested(cScriptOwner::kMaxDepth + 1) +
               "</state><state name='ok'>" + nested(cScriptOwner::kMaxDepth) +
               "</state><state name='startup'/></script>");
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(owner.GetStates().count("deep"), 0u);
    EXPECT_EQ(owner.GetStates().count("ok"), 1u);
    EXPECT_NE(log.find("Location 'test_location' error. State 'deep'"), std::string::npos) << log;
    // The deepest accepted chain runs and stores like any other.
    owner.Start("ok");
    owner.RunScript();
    cMemoryStream stored;
    owner.GetState("ok")->Save(stored);
    stored.Seek(0, 0);
    EXPECT_TRUE(owner.GetState("ok")->Load(stored));
}

// Counts its instances. With a pad of 20,000 bytes it is too big for a chunk of a script's arena and
// gets a block of its own, so the script is taken down tree by tree instead of in the order it was
// read.
template <size_t Pad> class cCountedCommand : public cFakeCommand
{
public:
    cCountedCommand(const char* kind, cScriptOwner* owner) : cFakeCommand(kind, owner) { ++Live(); }
    ~cCountedCommand() override { --Live(); }
    static cCommand* Create(const char* kind, cScriptOwner* owner)
    {
        return new cCountedCommand(kind, owner);
    }
    static int& Live()
    {
        static int live = 0;
        return live;
    }

private:
    char m_pad[Pad] = {};
};

// Every command a script was read into goes with the script: the ones of a state read twice, of a
// state nested too deeply, of the script read before, and the rest when the owner goes; the ones
// that stay run as before.
TEST(ScenarioEngine, EveryCommandOfAScriptGoesWithIt)
{
    using cSmall = cCountedCommand<8>;
    using cBig = cCountedCommand<20000>;
    cCommandFactory::GetInstance()->GetRegistry().Register("small", &cSmall::Create);
    cCommandFactory::GetInstance()->GetRegistry().Register("big", &cBig::Create);
    std::string deep;
    for (int i = 0; i <= cScriptOwner::kMaxDepth; ++i)
        deep += "<small id='n'>";
    for (int i = 0; i <= cScriptOwner::kMaxDepth; ++i)
        deep += "</small>";
    for (const std::string inner : {"small", "big"})
    {
        {
            cFakeOwner owner;
            CaptureStderr();
            owner.Load("<script><state name='twice'><small id='x'><small id='y'/></small></state>"
                       "<state name='startup'><small id='a' outcome='go'><small id='b' result='go'/><" +
                       inner + " id='c' result='go'><small id='d'/></" + inner +
                       "></small></state><state name='deep'>" + deep +
                       "</state><state name='twice'><small id='z'/></state></script>");
            GetCapturedStderr();
            EXPECT_EQ(cSmall::Live() + cBig::Live(), 5) << inner;
            ScriptLog().clear();
            owner.Start("startup");
            owner.RunScript();
            EXPECT_EQ(ScriptLog(), (Log{"start a", "poll a", "start b", "poll b"})) << inner;
            owner.Load(Script("<small id='e'/><" + inner + " id='f'/>"));
            EXPECT_EQ(cSmall::Live() + cBig::Live(), 2) << inner;
        }
        EXPECT_EQ(cSmall::Live(), 0) << inner;
        EXPECT_EQ(cBig::Live(), 0) << inner;
    }
}

// The ids of a command's tree, parent before children, read through the children's range both by
// walking it and by index.
void CollectIds(const cCommand* command, std::vector<std::string>& walked, std::vector<std::string>& indexed)
{
    if (const auto* fake = dynamic_cast<const cFakeCommand*>(command))
        walked.push_back(fake->GetId());
    const cCommand::tCommands& children = command->GetChildren();
    for (const cCommand* child : children)
        CollectIds(child, walked, indexed);
    for (size_t i = 0; i < children.size(); ++i)
        if (const auto* fake = dynamic_cast<const cFakeCommand*>(children[i]))
            indexed.push_back(fake->GetId());
}

// Commands of every number of children, below and above the few gathered on the stack, and lists
// longer than that nested in one another: each keeps its children in document order, and the
// range reads as a vector would.
TEST(ScenarioEngine, ChildrenKeepTheirOrderAtEveryCount)
{
    std::string script;
    std::vector<std::string> expected;
    for (int width = 0; width <= 9; ++width)
    {
        const std::string id = "w" + std::to_string(width);
        expected.push_back(id);
        script += "<t id='" + id + "'>";
        for (int k = 0; k < width; ++k)
        {
            const std::string child = id + "." + std::to_string(k);
            expected.push_back(child);
            script += "<t id='" + child + "'>";
            // An item between the children changes nothing of their order.
            if (k % 2 == 1)
                script += "<item name='x'/>";
            for (int j = 0; j < (k + width) % 7; ++j)
            {
                expected.push_back(child + "." + std::to_string(j));
                script += "<t id='" + child + "." + std::to_string(j) + "'/>";
            }
            script += "</t>";
        }
        script += "</t>";
    }
    cFakeOwner owner;
    owner.Load(Script(script));
    const cCommand* startup = owner.GetState("startup");
    ASSERT_NE(startup, nullptr);
    std::vector<std::string> walked;
    std::vector<std::string> indexed;
    CollectIds(startup, walked, indexed);
    EXPECT_EQ(walked, expected);
    // Indexing lists each level's children after the levels below it; their number matches.
    EXPECT_EQ(indexed.size(), expected.size());

    const cCommand::tCommands& widths = startup->GetChildren();
    ASSERT_EQ(widths.size(), 10u);
    EXPECT_FALSE(widths.empty());
    EXPECT_EQ(widths.front(), widths[0]);
    EXPECT_EQ(widths.back(), widths[9]);
    EXPECT_EQ(widths.at(9), widths[9]);
    EXPECT_THROW(widths.at(10), std::out_of_range);
    EXPECT_EQ(widths.end() - widths.begin(), 10);
    const cCommand::tCommands& none = widths[0]->GetChildren();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_THROW(none.at(0), std::out_of_range);
    EXPECT_EQ(widths[9]->GetChildren().size(), 9u);
}

// A command read a second time (outside any script's arena) appends the children read then to those
// it had, few or many.
TEST(ScenarioEngine, ACommandReadAgainAppendsItsChildren)
{
    cFakeOwner owner;
    std::unique_ptr<cCommand> command(cCommandFactory::GetInstance()->Create("t", &owner));
    ASSERT_NE(command, nullptr);
    std::vector<std::string> expected;
    for (const int count : {2, 6, 1})
    {
        std::string text = "<t>";
        for (int i = 0; i < count; ++i)
        {
            const std::string id = std::to_string(count) + "." + std::to_string(i);
            text += "<t id=\"" + id + "\"/>";
            expected.push_back(id);
        }
        cXmlDocument document;
        document.Parse(text + "</t>");
        ASSERT_TRUE(command->Parse(document.GetRoot()));
    }
    std::vector<std::string> walked;
    std::vector<std::string> indexed;
    CollectIds(command.get(), walked, indexed);
    walked.erase(walked.begin()); // the command itself
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(indexed, expected);
}

// A state refused while lists longer than a few children are open at several levels: every command
// read goes, and the state read next is whole and in order.
TEST(ScenarioEngine, AWideStateRefusedDeepDownLeavesNothingBehind)
{
    using cCounted = cCountedCommand<16>;
    cCommandFactory::GetInstance()->GetRegistry().Register("counted", &cCounted::Create);
    std::string deep;
    for (int i = 0; i <= cScriptOwner::kMaxDepth; ++i)
        deep += "<counted id='n'>";
    for (int i = 0; i <= cScriptOwner::kMaxDepth; ++i)
        deep += "</counted>";
    std::string six;
    for (int i = 0; i < 6; ++i)
        six += "<counted id='s" + std::to_string(i) + "'/>";
    {
        cFakeOwner owner;
        CaptureStderr();
        owner.Load("<script><state name='wide'>" + six + "<counted id='a'>" + six + "<counted id='b'>" + six +
                   deep + "</counted></counted>" + six + "</state><state name='after'>" + six +
                   "</state><state name='startup'/></script>");
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("State 'wide'"), std::string::npos) << log;
        EXPECT_EQ(owner.GetStates().count("wide"), 0u);
        // Only the six of "after" are left.
        EXPECT_EQ(cCounted::Live(), 6);
        std::vector<std::string> walked;
        std::vector<std::string> indexed;
        CollectIds(owner.GetState("after"), walked, indexed);
        EXPECT_EQ(walked, (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4", "s5"}));
    }
    EXPECT_EQ(cCounted::Live(), 0);
}

// ---------------------------------------------------------------------------------------------
// Command memory

// Texts of every length a copy treats differently, and the sizes a chunk of a script's arena
// cannot hold, each followed by a zero.
TEST(CommandMemory, TextsOfEveryLengthAreCopiedWhole)
{
    std::vector<std::string> texts;
    for (size_t length = 0; length <= 40; ++length)
    {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += char('a' + (i * 7 + length) % 26);
        texts.push_back(text);
    }
    texts.push_back(std::string(300, 'x') + "end");
    texts.push_back(std::string(20000, 'y') + "end");

    // Outside a script's arena: the texts come from the pool or the heap and are given back.
    for (const std::string& text : texts)
    {
        cCommandText copy(text);
        EXPECT_EQ(copy.str(), text);
        EXPECT_EQ(copy.c_str()[copy.size()], '\0');
        copy.Assign("other");
        EXPECT_EQ(copy.str(), "other");
        copy.Assign(text);
        cCommandText moved(std::move(copy));
        EXPECT_EQ(moved.str(), text);
        EXPECT_TRUE(copy.empty());
        copy = std::move(moved);
        EXPECT_EQ(copy.str(), text);
        EXPECT_TRUE(moved.empty());
    }

    // In a script's arena, as the names of one list and the results of many children (both lists
    // longer than the pool's largest block); they all go with the script.
    std::string items;
    std::string children;
    for (const std::string& text : texts)
    {
        items += "<item name='" + text + "'/>";
        children += "<show result='" + text + "'/>";
    }
    cFakeOwner owner;
    owner.Load(Script("<hide>" + items + "</hide>" + children));
    const auto& commands = owner.GetState("startup")->GetChildren();
    ASSERT_EQ(commands.size(), texts.size() + 1);
    const auto* hide = dynamic_cast<const cNameListCommand*>(commands[0]);
    ASSERT_NE(hide, nullptr);
    ASSERT_EQ(hide->GetNames().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(hide->GetNames()[i].str(), texts[i]) << i;
        EXPECT_EQ(hide->GetNames()[i].c_str()[texts[i].size()], '\0') << i;
        EXPECT_EQ(commands[i + 1]->GetResult(), texts[i]) << i;
    }
}

// A command that takes its outcome from a text that is gone by the next frame.
class cPassingOutcome : public cFakeCommand
{
public:
    using cFakeCommand::cFakeCommand;
    static cCommand* Create(const char* kind, cScriptOwner* owner)
    {
        return new cPassingOutcome(kind, owner);
    }
    void Start() override
    {
        cFakeCommand::Start();
        const std::string passing = std::string(GetOutcome()) + "_then_gone_by_now";
        SetOutcome(passing);
    }
};

TEST(CommandMemory, OutcomesOutliveTheTextsTheyCameFrom)
{
    cCommandFactory::GetInstance()->GetRegistry().Register("passing", &cPassingOutcome::Create);
    cFakeOwner owner;
    ScriptLog().clear();
    owner.Load(Script("<passing id='a' outcome='door'><t id='b' result='door_then_gone_by_now'/>"
                      "<t id='c' result='door'/></passing><passing id='d' outcome='door'/>"));
    owner.RunScript();
    EXPECT_EQ(ScriptLog(), (Log{"start a", "poll a", "start b", "poll b"}));
    const auto& commands = owner.GetState("startup")->GetChildren();
    EXPECT_EQ(commands[0]->GetOutcome(), "door_then_gone_by_now");
    // One copy for every command with the same outcome.
    cCommand* resume = nullptr;
    commands[1]->Step(resume);
    EXPECT_EQ(commands[1]->GetOutcome(), "door_then_gone_by_now");
    EXPECT_EQ(commands[1]->GetOutcome().data(), commands[0]->GetOutcome().data());
}

// ---------------------------------------------------------------------------------------------
// The stored tree

const char* const kWaitingScript = "<t id='click' outcome='door'><t id='delay' result='door' poll='0'/></t>"
                                   "<t id='other'/>";

std::string Stored(cFakeOwner& owner, const std::string& state = "startup")
{
    cMemoryStream stream;
    owner.GetState(state)->Save(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

bool LoadInto(cFakeOwner& owner, const std::string& bytes)
{
    cMemoryStream stream;
    stream.Write(bytes.data(), u32(bytes.size()));
    stream.Seek(0, 0);
    return owner.GetState("startup")->Load(stream);
}

std::string Tag(const std::string& tag, bool flag)
{
    std::string out{char(tag.size()), 0, 0, 0};
    return out + tag + char(flag ? 1 : 0);
}

TEST(StoredTree, PreOrderTagsAndTheResumeFlag)
{
    cFakeOwner owner;
    owner.Load(Script(kWaitingScript));
    owner.RunScript();
    EXPECT_EQ(Stored(owner),
              Tag("state_declaration", false) + Tag("t", false) + Tag("t", true) + Tag("t", false));
    EXPECT_EQ(Stored(owner).substr(0, 4), std::string("\x11\0\0\0", 4));
}

TEST(StoredTree, ARoundTripRestoresTheCommandToResume)
{
    cFakeOwner saved;
    saved.Load(Script(kWaitingScript));
    saved.RunScript();
    const std::string bytes = Stored(saved);

    cFakeOwner restored;
    restored.Load(Script(kWaitingScript));
    ASSERT_TRUE(LoadInto(restored, bytes));
    EXPECT_EQ(restored.GetResumeCommand(), restored.FindFake("delay"));
    // Started flags are not stored: the resumed command starts again.
    ScriptLog().clear();
    restored.RunScript();
    EXPECT_EQ(ScriptLog(), (Log{"start delay", "poll delay"}));
}

TEST(StoredTree, TreesThatDoNotFitAreRefusedAndChangeNothing)
{
    cFakeOwner saved;
    saved.Load(Script(kWaitingScript));
    saved.RunScript();
    const std::string bytes = Stored(saved);

    struct Case
    {
        const char* name;
        std::string script;
        std::string bytes;
        bool loads;
    };
    const std::string flagless =
        Tag("state_declaration", false) + Tag("t", false) + Tag("t", false) + Tag("t", false);
    const Case cases[] = {
        {"same script", kWaitingScript, bytes, true},
        {"a command inserted in the middle",
         "<t id='click' outcome='door'><show/><t id='delay' result='door' poll='0'/></t><t id='other'/>",
         bytes, false},
        {"the script grew at its end", std::string(kWaitingScript) + "<hide/>", bytes, false},
        {"bytes left after the tree", kWaitingScript, bytes + Tag("t", false), false},
        {"a tag renamed", kWaitingScript,
         Tag("state_declaration", false) + Tag("x", false) + Tag("t", true) + Tag("t", false), false},
        {"no flag anywhere", kWaitingScript, flagless, true},
    };
    for (const Case& c : cases)
    {
        cFakeOwner owner;
        owner.Load(Script(c.script));
        cCommand* before = owner.FindFake("other");
        owner.SetResumeCommand(before);
        EXPECT_EQ(LoadInto(owner, c.bytes), c.loads) << c.name;
        if (!c.loads)
        {
            EXPECT_EQ(owner.GetResumeCommand(), before) << c.name;
        }
    }

    // A tree without a flag resumes at the current state.
    cFakeOwner owner;
    owner.Load(Script(kWaitingScript));
    owner.SetResumeCommand(owner.FindFake("other"));
    ASSERT_TRUE(LoadInto(owner, flagless));
    EXPECT_EQ(owner.GetResumeCommand(), owner.GetState("startup"));
}

TEST(StoredTree, EveryTruncationAndBadCountLoadsWithoutACrash)
{
    cFakeOwner saved;
    saved.Load(Script(kWaitingScript));
    saved.RunScript();
    const std::string bytes = Stored(saved);
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        cFakeOwner owner;
        owner.Load(Script(kWaitingScript));
        CaptureStderr();
        EXPECT_FALSE(LoadInto(owner, bytes.substr(0, size))) << size;
        GetCapturedStderr();
    }

    const std::string rest = "state_declaration" + std::string(1, '\0');
    const u32 counts[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, u32(rest.size() + 1), 0, 16, 18};
    for (u32 count : counts)
    {
        std::string tree{char(count & 0xFF), char((count >> 8) & 0xFF), char((count >> 16) & 0xFF),
                         char(count >> 24)};
        cFakeOwner owner;
        owner.Load(Script(kWaitingScript));
        CaptureStderr();
        EXPECT_FALSE(LoadInto(owner, tree + rest + bytes.substr(4 + 17 + 1))) << count;
        GetCapturedStderr();
    }
}

// ---------------------------------------------------------------------------------------------
// Hints

TEST(Hints, AClickSetsTheContextForItsBranchesOnly)
{
    cFakeOwner owner;
    owner.AddObject("lamp", cVector3d(10, 20, 30));
    owner.AddObject("chest", cVector3d(1, 2, 3))->GetProperties().SetVisible(false);
    owner.inventory = {"key"};
    owner.Load(Script("<click><t id='a' result='lamp'><addinventory><item name='oil'/></addinventory></t>"
                      "<t id='b' result='chest'><addinventory/></t></click>"
                      "<click name='key'><t id='c' result='lamp'><game/></t></click>"
                      "<click name='rope'><t id='d' result='lamp'><addinventory/></t></click>"
                      "<addinventory/><command><item name='hint' arg='door'/></command>"));
    ClearHintContext();
    std::vector<cHintEvent> events;
    owner.GetState("")->CollectHints(events, false);

    struct Expected
    {
        int type;
        std::string name;
        std::string item;
        cVector3d position;
    };
    const Expected expected[] = {
        {1, "lamp", "", {10, 20, 30}},    // pick up under a plain click
        {2, "lamp", "key", {10, 20, 30}}, // a click that needs an item the player holds
        {5, "lamp", "key", {10, 20, 30}}, // the puzzle under it
        {1, "", "", {0, 0, 0}},           // after the clicks the outer context is back
        {2, "", "", {0, 0, 0}},           // the hint marker: its first argument is "hint"'s own
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].name, expected[i].name) << i;
        EXPECT_EQ(events[i].item, expected[i].item) << i;
        EXPECT_EQ(events[i].position, expected[i].position) << i;
    }
    EXPECT_TRUE(sHintContext::Get().objectName.empty());
    EXPECT_TRUE(sHintContext::Get().itemName.empty());

    // The filtered pass keeps only the object under the cursor and skips clicks with items.
    ClearHintContext();
    sHintContext::Get().filterName = "lamp";
    events.clear();
    owner.GetState("")->CollectHints(events, true);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "lamp");
    EXPECT_EQ(events[0].type, 1);
}

TEST(Hints, StateSwitchCyclesEnd)
{
    cFakeOwner owner;
    owner.Load("<script><state name='startup'><state name='a'/></state>"
               "<state name='a'><state name='b'/></state><state name='b'><state name='a'/>"
               "<state name='startup'/></state></script>");
    ClearHintContext();
    std::vector<cHintEvent> events;
    owner.GetState("")->CollectHints(events, false);
    // startup -> a -> b; b's switch back to a (on the walk) and to startup (current) are not followed.
    ASSERT_EQ(events.size(), 4u);
    for (const cHintEvent& event : events)
        EXPECT_EQ(event.type, 6);
    for (const auto& entry : owner.GetStates())
        EXPECT_FALSE(entry.second->IsVisiting()) << entry.first;

    // From a state outside the cycle the walk still ends.
    owner.Start("a");
    events.clear();
    owner.GetState("")->CollectHints(events, false);
    EXPECT_EQ(events.size(), 4u);
}

TEST(Hints, ClickBranchesWithoutObjectsAreReported)
{
    cFakeOwner owner;
    owner.Load(Script("<click><t result='ghost'><addinventory/></t></click>"));
    std::vector<cHintEvent> events;
    CaptureStderr();
    owner.GetState("")->CollectHints(events, false);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(events.empty());
    EXPECT_NE(log.find("Object: ghost not found!"), std::string::npos) << log;
}
} // namespace
