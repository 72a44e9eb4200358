/*
 * Checks how script XML tags become command objects, from the lookup in the command factory to a
 * short run of a script. The first tests call the factory directly and compare registry position,
 * type name, owner and concrete class. The later ones let a fake script owner load whole scripts,
 * then read the parsed tree through typed getters or run it and compare the log that the test
 * commands write. The factory instance and that log outlive a single test, so tests that compare
 * the log clear it first.
 */
#include "ScriptTestSupport.h"

#include "game/scenario/commands/cAddAim.h"
#include "game/scenario/commands/cAddInventory.h"
#include "game/scenario/commands/cClick.h"
#include "game/scenario/commands/cDelay.h"
#include "game/scenario/commands/cGameAction.h"
#include "game/scenario/commands/cIsInInventory.h"
#include "game/scenario/commands/cNameListCommand.h"
#include "game/scenario/commands/cShow.h"
#include "game/scenario/commands/cSingleNameCommand.h"
#include "game/scenario/commands/cSoundEffects.h"
#include "game/scenario/commands/cSoundNameCommand.h"
#include "game/scenario/commands/cStartGame.h"
#include "game/scenario/commands/cState.h"
#include "game/scenario/commands/cSublocation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

namespace
{
using Names = std::vector<std::string>;
using Log = std::vector<std::string>;

// The order matters, because a tag's position here must equal its index in the factory's registry.
// A tag added, removed or moved there needs the same change here. The tree test also uses this
// list to check that the fixture script contains each tag at least once.
const char* const kTags[] = {
    "addaim",        "addinventory", "additem",       "animation",     "animation_loop", "animation_stop",
    "changedialog",  "click",        "click_but",     "delay",         "disable",        "disable_but",
    "dropinventory", "enable",       "enable_but",    "hide",          "hide_but",       "hidefade",
    "hidefade_but",  "hint",         "isenabled",     "isininventory", "isvisible",      "location",
    "game",          "music",        "removeaim",     "show",          "show_but",       "showfade",
    "showfade_but",  "sound",        "sound_effects", "soundloop",     "soundstop",      "sublocation",
    "state",         "command"};

// Ties three things together for each tag: its registry index, the class the factory makes and the
// name that object reports. A creator registered under the wrong tag fails on the type name even
// when the index is right.
TEST(CommandTable, EveryTagInTableOrderNamesItself)
{
    cFakeOwner owner;
    cCommandFactory* factory = cCommandFactory::GetInstance();
    for (int i = 0; i < int(std::size(kTags)); ++i)
    {
        EXPECT_EQ(factory->GetRegistry().FindIndex(kTags[i]), i) << kTags[i];
        // Create hands over a raw pointer that the caller owns, hence the unique_ptr. The owner is
        // declared before it and so outlives the command, which keeps a pointer to it.
        std::unique_ptr<cCommand> command(factory->Create(kTags[i], &owner));
        ASSERT_NE(command, nullptr) << kTags[i];
        // Compares characters, since GetTypeName gives a C string; EXPECT_EQ on two of those would
        // compare addresses.
        EXPECT_STREQ(command->GetTypeName(), kTags[i]);
        EXPECT_EQ(command->GetOwner(), &owner);
    }
}

// Lookup neither folds case nor trims, and a miss gives null rather than an error.
// "state_declaration" is a type name that appears in the parsed tree, yet it is no tag the factory
// can create.
TEST(CommandTable, TagsAreExact)
{
    cFakeOwner owner;
    cCommandFactory* factory = cCommandFactory::GetInstance();
    for (const char* tag : {"Show", "SHOW", "show ", "", "item", "state_declaration", "cShow"})
        EXPECT_EQ(factory->Create(tag, &owner), nullptr) << tag;
    std::unique_ptr<cCommand> show(factory->Create("show", &owner));
    // typeid gives the class of the object itself only when applied to a polymorphic object, not
    // to a pointer, so the command is bound to a reference first.
    const cCommand& showMade = *show;
    EXPECT_EQ(typeid(showMade), typeid(cShow));
    // For "command" and "game" the class name does not follow from the tag, so these two pairs are
    // pinned down explicitly.
    std::unique_ptr<cCommand> action(factory->Create("command", &owner));
    const cCommand& actionMade = *action;
    EXPECT_EQ(typeid(actionMade), typeid(cGameAction));
    std::unique_ptr<cCommand> game(factory->Create("game", &owner));
    const cCommand& gameMade = *game;
    EXPECT_EQ(typeid(gameMade), typeid(cStartGame));
}

// The factory keeps the creators it found by the address of the tag's string: a string rewritten in
// place, and more strings alive at once than it keeps, still give each tag its own class.
TEST(CommandTable, ATagIsFoundByItsTextWhereverItLies)
{
    cFakeOwner owner;
    cCommandFactory* factory = cCommandFactory::GetInstance();
    std::string tag;
    for (int round = 0; round < 2; ++round)
    {
        for (const char* text : kTags)
        {
            // The same string object takes each text in turn, so a creator remembered for its
            // address is out of date on the next pass. The second round repeats this when every
            // tag has been looked up before.
            tag = text;
            std::unique_ptr<cCommand> command(factory->Create(tag, &owner));
            ASSERT_NE(command, nullptr) << text;
            EXPECT_STREQ(command->GetTypeName(), text);
        }
    }
    tag = "hide";
    std::unique_ptr<cCommand> hide(factory->Create(tag, &owner));
    EXPECT_NE(hide, nullptr);
    // Same string object and same length as the "hide" just found, with only the last letter
    // changed. A lookup that trusted the address or the length would still return a command here.
    tag = "hidx";
    EXPECT_EQ(factory->Create(tag, &owner), nullptr);

    std::vector<std::string> tags;
    // Stepping by 7 through 38 tags visits all of them before repeating, as 7 and 38 share no
    // factor: 0, 7, 14, 21, 28, 35, 4 and so on. Neighbouring strings therefore hold different
    // tags, and each tag lies at 13 or 14 addresses.
    for (size_t i = 0; i < 500; ++i)
        tags.push_back(kTags[(i * 7) % std::size(kTags)]);
    // The vector is complete before the first lookup, so no string moves between rounds and the
    // later rounds meet the same addresses again.
    for (int round = 0; round < 3; ++round)
    {
        for (const std::string& text : tags)
        {
            std::unique_ptr<cCommand> command(factory->Create(text, &owner));
            ASSERT_NE(command, nullptr) << text;
            EXPECT_EQ(command->GetTypeName(), text);
        }
    }
}

// A command's names as plain strings, for comparing and printing.
Names Copied(const cCommand::tNames& names)
{
    Names copied;
    for (const cCommandText& name : names)
        copied.push_back(name.str());
    return copied;
}

// Throws instead of returning null, so a command of the wrong class fails the running test with
// its tag named rather than being read through a bad pointer. The reference is valid only while
// the command's tree lives.
template <class T> const T& As(const cCommand* command)
{
    const T* typed = dynamic_cast<const T*>(command);
    if (!typed)
        throw std::runtime_error(std::string("unexpected class for ") + command->GetTypeName());
    return *typed;
}

// The fixture's shape and the indices below belong together: a command inserted at the top level
// of "startup" shifts every later c[n]. Nested commands take no index of their own, so after
// "click" at 7 comes "delay" at 8.
TEST(CommandTable, TheEveryTagScriptParsesIntoItsTree)
{
    cFakeOwner owner;
    owner.Load(ReadFixture("scripts/every_tag.xml"));
    ASSERT_EQ(owner.GetStates().size(), 2u);
    const cStateDeclaration* startup = owner.GetState("startup");
    ASSERT_NE(startup, nullptr);

    // Pre-order: depth, tag and result of every command.
    std::vector<std::string> tree;
    std::vector<std::string> seen;
    // A lambda cannot name itself, so it receives itself as the first argument. The return type is
    // spelled out because the recursive call needs it before it could be deduced.
    auto walk = [&](auto& self, const cCommand* command, int depth) -> void
    {
        // One space per level, then the tag, then "=" and the result if there is one: a
        // "click_but" at depth 2 with result "door" becomes "  click_but=door".
        tree.push_back(std::string(size_t(depth), ' ') + command->GetTypeName() +
                       (command->GetResult().empty() ? "" : "=" + std::string(command->GetResult())));
        seen.push_back(command->GetTypeName());
        for (const cCommand* child : command->GetChildren())
            self(self, child, depth + 1);
    };
    walk(walk, startup, 0);
    const std::vector<std::string> expected = {
        "state_declaration", " addaim",         " addinventory", " additem",     " animation",
        " animation_loop",   " animation_stop", " changedialog", " click",       "  click_but=door",
        "  delay=chest",     " delay",          " disable",      " disable_but", " dropinventory",
        " enable",           " enable_but",     " hide",         " hide_but",    " hidefade",
        " hidefade_but",     " hint",           " isenabled",    "  show=true",  " isininventory",
        " isvisible",        " location",       " game",         " music",       " removeaim",
        " show_but",         " showfade",       " showfade_but", " sound",       " sound_effects",
        " soundloop",        " soundstop",      " sublocation",  " state",       " command"};
    EXPECT_EQ(tree, expected);
    for (const char* tag : kTags)
        EXPECT_NE(std::find(seen.begin(), seen.end(), tag), seen.end()) << tag;

    // What each reading rule kept of the "item" arguments.
    const auto& c = startup->GetChildren();
    const auto& aims = As<cAddAim>(c[0]).GetAims();
    ASSERT_EQ(aims.size(), 2u);
    EXPECT_EQ(aims[0].name, "aim1");
    EXPECT_EQ(aims[0].number, 3);
    EXPECT_EQ(aims[1].name, "aim2");
    EXPECT_EQ(aims[1].number, 0);
    EXPECT_EQ(As<cAddInventory>(c[1]).GetItem(), "key"); // the last item wins
    EXPECT_EQ(As<cAddInventory>(c[1]).GetCount(), 3);
    EXPECT_EQ(Copied(As<cNameListCommand>(c[2]).GetNames()), (Names{"random", "2"}));
    EXPECT_EQ(As<cSingleNameCommand>(c[3]).GetName(), "open");
    EXPECT_EQ(As<cSingleNameCommand>(c[5]).GetName(), "");
    EXPECT_EQ(Copied(As<cNameListCommand>(c[6]).GetNames()), (Names{"a", "b", "c"}));
    EXPECT_EQ(As<cClick>(c[7]).GetItem(), "lamp");
    EXPECT_EQ(Copied(As<cNameListCommand>(c[7]->GetChildren()[0]).GetNames()), (Names{"door", "window"}));
    // The same class covers both kinds of delay: this nested one waits for a click, while the
    // top-level one below holds 2.5 seconds.
    EXPECT_TRUE(As<cDelay>(c[7]->GetChildren()[1]).IsWaitingForClick());
    EXPECT_FALSE(As<cDelay>(c[8]).IsWaitingForClick());
    EXPECT_FLOAT_EQ(As<cDelay>(c[8]).GetSeconds(), 2.5f);
    EXPECT_EQ(As<cSingleNameCommand>(c[18]).GetName(), "talk");
    // "coin#" counts nothing: atoi of the empty text.
    EXPECT_EQ(As<cItemCountCommand>(c[11]).GetItem(), "coin");
    EXPECT_EQ(As<cItemCountCommand>(c[11]).GetCount(), 0);
    EXPECT_EQ(Copied(As<cIsInInventory>(c[20]).GetNames()), (Names{"a#b", "rope"}));
    // Counts run parallel to the names above, so "a#b" goes with 2 and "rope" with 0. Here a name
    // may keep a "#", unlike the inventory commands, which cut at the first one.
    EXPECT_EQ(As<cIsInInventory>(c[20]).GetCounts(), (cCommand::tList<int>{2, 0}));
    EXPECT_EQ(As<cStartGame>(c[23]).GetGameName(), "safe");
    EXPECT_EQ(As<cStartGame>(c[23]).GetArg(), "code");
    EXPECT_EQ(As<cSoundNameCommand>(c[24]).GetSoundName(), "track01");
    const auto& ambient = As<cSoundEffects>(c[30]);
    EXPECT_FLOAT_EQ(ambient.GetPeriod(), 60.0f);
    ASSERT_EQ(ambient.GetSounds().size(), 2u);
    EXPECT_EQ(ambient.GetSounds()[0].name, "wind");
    EXPECT_FLOAT_EQ(ambient.GetSounds()[0].weight, 2.5f);
    EXPECT_FLOAT_EQ(ambient.GetSounds()[1].weight, 1.0f);
    EXPECT_EQ(As<cSublocation>(c[33]).GetCloseUpName(), "desk"); // an empty name does not replace it
    EXPECT_EQ(As<cState>(c[34]).GetTarget(), "second");
    const auto& action = As<cGameAction>(c[35]);
    EXPECT_EQ(action.GetAction(), "hint");
    EXPECT_TRUE(action.IsHint());
    // "hint" leaves the arguments of the action before it, in attribute order.
    ASSERT_EQ(action.GetArguments().size(), 2u);
    EXPECT_EQ(action.GetArguments()[0].second, "intro");
    EXPECT_EQ(action.GetArguments()[1].second, "notclick");
}

// Covers how "name#count" is split, then the defaults and argument order of the sound and action
// commands.
TEST(CommandTable, ItemReadingEdgeCases)
{
    struct Case
    {
        const char* script;
        std::string item;
        int count;
    };
    // Without "#" the count is 1; with it, the count is the leading number of the text after the
    // first "#". So "a#b#2" gives "a" and reads "b#2" as 0, and "12x" gives 12. With no item at
    // all the count stays 0, not 1.
    const Case counts[] = {
        {"<addinventory><item name='key'/></addinventory>", "key", 1},
        {"<addinventory><item name='key#3'/></addinventory>", "key", 3},
        {"<addinventory><item name='key#'/></addinventory>", "key", 0},
        {"<dropinventory><item name='a#b#2'/></dropinventory>", "a", 0},
        {"<dropinventory><item name='coin#12x'/></dropinventory>", "coin", 12},
        {"<addinventory/>", "", 0},
    };
    for (const Case& c : counts)
    {
        cFakeOwner owner;
        owner.Load("<script><state name='startup'>" + std::string(c.script) + "</state></script>");
        const auto& command = As<cItemCountCommand>(owner.GetState("")->GetChildren().at(0));
        EXPECT_EQ(command.GetItem(), c.item) << c.script;
        EXPECT_EQ(command.GetCount(), c.count) << c.script;
    }

    cFakeOwner owner;
    owner.Load(
        "<script><state name='startup'><sound_effects><item/><item name='owl' arg='x'/></sound_effects>"
        "<sound_effects><item name=''/></sound_effects>"
        "<command><item name='movie' b='2' a='1'/></command>"
        "<command><item name='hint'/><item name='map' n='3'/></command></state></script>");
    const auto& children = owner.GetState("")->GetChildren();
    // A first item without "name" gives 180 seconds; so does an empty one (0 would play an
    // ambient sound on every step).
    EXPECT_FLOAT_EQ(As<cSoundEffects>(children[0]).GetPeriod(), 180.0f);
    // The first item was spent on the period, so the sound at index 0 is "owl", and its "x" is no
    // number and reads as 0.
    EXPECT_FLOAT_EQ(As<cSoundEffects>(children[0]).GetSounds().at(0).weight, 0.0f);
    EXPECT_FLOAT_EQ(As<cSoundEffects>(children[1]).GetPeriod(), 180.0f);
    EXPECT_TRUE(As<cSoundEffects>(children[1]).IsPeriodRead());
    const auto& movie = As<cGameAction>(children[2]).GetArguments();
    ASSERT_EQ(movie.size(), 2u);
    // Attributes keep the order in which they are written: "b" stays ahead of "a".
    EXPECT_EQ(movie[0], (std::pair<std::string, std::string>{"b", "2"}));
    EXPECT_FALSE(As<cGameAction>(children[2]).IsHint());
    // "hint" marks the command without blocking a later item from naming the action. In the
    // fixture above "hint" came last and became the action itself, so the mark holds in either
    // order.
    EXPECT_EQ(As<cGameAction>(children[3]).GetAction(), "map");
    EXPECT_TRUE(As<cGameAction>(children[3]).IsHint());
}

// The commands whose effects reach a location's objects, the sound or the dialogue manager. In a
// script owner that is no location, with no sound device and no dialogue manager, each has nothing to
// act on and nothing to wait for: it is done at once with the empty outcome, so the children without
// "result" run right after it, and the script stays in its state. (Their effects are tested with a
// location, the sound and the dialogues in the tests of those commands.)
TEST(CommandTable, EffectCommandsWithNothingToActOnAreDoneAtOnce)
{
    const char* const effectCommands[] = {"animation", "animation_loop", "animation_stop", "changedialog",
                                          "music",     "sound",          "sound_effects",  "soundloop",
                                          "soundstop", "command"};
    for (const char* tag : effectCommands)
    {
        // The log is shared, so entries from the previous tag would otherwise show up in this
        // one's comparison.
        ScriptLog().clear();
        cFakeOwner owner;
        owner.Load("<script><state name='startup'><" + std::string(tag) +
                   "><item name='x'/><t id='next'/>"
                   "<t id='other' result='x'/></" +
                   tag + "></state></script>");
        owner.RunScript();
        // The child with result 'x' must not run, because the outcome is empty and matches only
        // the child that has no result.
        EXPECT_EQ(ScriptLog(), (Log{"start next", "poll next"})) << tag;
        EXPECT_EQ(owner.GetState("")->GetChildren().at(0)->GetOutcome(), "") << tag;
        EXPECT_EQ(owner.GetCurrentStateName(), "startup") << tag;
    }
}

// A state change takes two runs: the first only moves the script to the new state, the second
// executes it.
TEST(CommandTable, StateSwitchesAndEndsTheRun)
{
    ScriptLog().clear();
    cFakeOwner owner;
    owner.Load(
        "<script><state name='startup'><state name='next'><t id='never'/></state><t id='after'/></state>"
        "<state name='next'><t id='there'/></state></script>");
    owner.RunScript();
    // Neither the switching command's own child nor the sibling after it may start once the state
    // has changed.
    EXPECT_TRUE(ScriptLog().empty());
    EXPECT_EQ(owner.GetCurrentStateName(), "next");
    EXPECT_EQ(owner.GetResumeCommand(), owner.GetState("next"));
    owner.RunScript();
    EXPECT_EQ(ScriptLog(), (Log{"start there", "poll there"}));
}
} // namespace
