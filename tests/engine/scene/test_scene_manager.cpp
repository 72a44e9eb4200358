/*
 * Runs the scene manager through input, update and drawing against a recording device and compares
 * the order of what happened with an expected list. Probe objects and their controllers write into
 * two globals, a journal of passes and a list of draws, and the tests filter and compare those.
 * The fixture destroys the services before and after each of its tests, so each starts with a new
 * scene. World matrices, deletions and queued parent changes take effect in Update, which is why
 * most tests call it before they render or look at the tree. SetUp clears both globals; a test
 * that looks at a later step alone has to clear them again itself.
 */
#include "engine/core/Singletone.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cLight.h"
#include "engine/graphics/cLightList.h"
#include "engine/graphics/sRenderState.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneLight.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneObject.h"
#include "platform/testing/RecordingRenderDevice.h"
#include "support/DefaultCamera.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// What the passes did, in order: "pre:a", "input:a", "update:a", "draw:a", "done:a".
std::vector<std::string> g_journal;

// The journal has no lock, so this belongs on the thread that runs the passes. The test with a
// worker can build probes there because constructing one notes nothing.
void Note(const char* what, const std::string& name)
{
    g_journal.push_back(std::string(what) + ":" + name);
}

// The names noted under one kind, in order.
std::vector<std::string> Journal(const std::string& kind)
{
    std::vector<std::string> out;
    // The colon is part of the prefix, so a kind matches as a whole word: "draw" turns "draw:far"
    // into "far", while "d" finds nothing.
    const std::string prefix = kind + ":";
    for (const std::string& entry : g_journal)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            out.push_back(entry.substr(prefix.size()));
    return out;
}

// What one draw saw of the device.
struct sDraw
{
    std::string name;
    bool lighting = false;
    // Compared by address and not followed. Null means that no camera was applied yet, or that the
    // entry comes from a controller that does not record one.
    cCamera* camera = nullptr;
};
std::vector<sDraw> g_draws;

// Reads the device state at the moment of its own draw, since the manager may switch lighting and
// camera between two objects. Reading it after the walk would show the final state for all of
// them.
class cProbeController : public cSceneControllerBase
{
public:
    using cSceneControllerBase::cSceneControllerBase;
    void Render() override
    {
        Note("draw", m_owner->GetName());
        cGraphics* graphics = cGraphics::GetInstance();
        g_draws.push_back({m_owner->GetName(), graphics->IsLightingEnabled(), graphics->GetCurrentCamera()});
    }
};

// An object that notes every pass that reaches it and draws through a probe controller.
class cProbe : public cSceneObject
{
public:
    cProbe(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
    {
        // The controller gets the probe as its owner, and that is where its Render finds the name
        // to note.
        SetController(new cProbeController(this));
    }
    // Has the form of creator the type registry takes. The fixture registers it as "probe", and
    // the last test offers it for a name that is already taken.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent)
    {
        return new cProbe(name, parent);
    }

    void OnPreInput() override { Note("pre", GetName()); }
    // The note comes first, so the journal shows that the object was asked even if it then
    // consumes the input or flags itself. The returned value matters while the scene is modal:
    // true keeps it modal for the children, which are then not asked.
    bool HandleInput() override
    {
        Note("input", GetName());
        if (consume)
            cSceneManager::GetInstance()->SetInputConsumed(true);
        if (flagSelf)
            FlagForDeletion();
        return modalResult;
    }
    // Noted before the base class does its part, so a probe's entry stands ahead of the entries of
    // the children updated below it.
    void Update(f32 dt) override
    {
        Note("update", GetName());
        cSceneObject::Update(dt);
    }

    // These three switches are read in HandleInput alone, so a change shows the next time the
    // object is asked, not before.
    bool consume = false;
    bool modalResult = false;
    bool flagSelf = false;
};

// Counts "on_delete" per object name, and notes done handlers with their thread.
struct sRecorder
{
    // A missing name starts at zero in the map, so an object deleted twice shows as 2 and one that
    // was not deleted has no entry at all. The name is read here, so the object must still be
    // intact when the handler runs.
    void OnDeleted(cSceneObject* object) { ++deleted[object->GetName()]; }
    void OnDone(cSceneObject* object)
    {
        Note("done", object->GetName());
        // Lets a test prove on which thread the handler ran, even when the request was queued from
        // another one.
        doneThreads.push_back(std::this_thread::get_id());
    }
    cSceneEventHandler DeleteHandler()
    {
        // The delegate is bound to this recorder's address, so the recorder must stay alive and in
        // place for as long as any object can still call it.
        return cSceneEventHandler(MakeMemberDelegate(this, &sRecorder::OnDeleted));
    }
    cSceneEventHandler DoneHandler()
    {
        return cSceneEventHandler(MakeMemberDelegate(this, &sRecorder::OnDone));
    }

    std::map<std::string, int> deleted;
    std::vector<std::thread::id> doneThreads;
};

// The scene manager over the recording device, with the services made afresh for every test
// under a private HOME.
class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Services left over from an earlier test would bring their scene, modal list and queue
        // along, so they go before anything is set up.
        SingletoneBase::DestroyAll();
        g_journal.clear();
        g_draws.clear();

        // Device and viewport are in place before the first GetInstance call below, so the
        // services made there already find them.
        GetRenderState().device = &device;
        GetRenderState().gameViewport = {0, 0, 1024, 768, 0, 1};
        const i32 rect[4] = {0, 0, 1024, 768};
        cGraphics::GetInstance()->SetVirtualRect(rect);
        manager = cSceneManager::GetInstance();
        // The registry is reached through the manager, which is new in each test, so the type has
        // to be registered each time.
        manager->GetTypeRegistry().Register("probe", &cProbe::Create);
        root = manager->GetRoot();

        SetDefaultCamera(manager->GetCamera()->camera);
    }

    void TearDown() override
    {
        // The scene goes while the device is still set, because objects may release things through
        // it as they die. The pointer is cleared afterwards, since the device is a member of the
        // fixture and ends with it.
        SingletoneBase::DestroyAll();
        GetRenderState().device = nullptr;
    }

    // One whole frame in the game's order. An object flagged for deletion during input is removed
    // by the update in the middle and so is not drawn in that frame; tests that need the state in
    // between call the steps themselves.
    void Frame(f32 dt = 0.02f)
    {
        manager->ProcessInput();
        manager->Update(dt);
        manager->Render();
    }

    // The parent owns the probe and deletes it with itself, so tests keep plain pointers. With a
    // null parent the probe is detached, and the test has to hand it on through QueueSetParent.
    // The order of these calls is the order among siblings, which decides ties when drawing.
    static cProbe* Probe(const std::string& name, cSceneObject* parent, i32 sortKey = 0, f32 z = 0.0f)
    {
        cProbe* probe = new cProbe(name, parent);
        probe->SetSortKey(sortKey);
        // Replaces the whole local matrix, so a test that wants another position sets it after
        // this call. The depth counts for sorting once an Update has made the world matrix from
        // it.
        probe->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0, 0, z)));
        return probe;
    }

    platform::RecordingRenderDevice device;
    // Outlives the scene, which is torn down in TearDown.
    sRecorder recorder;
    cSceneManager* manager = nullptr;
    cSceneObject* root = nullptr;

private:
    cTestHome m_home{"scene_manager_test_"};
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- draw order

TEST(RenderOrder, SortKeyThenFartherFirstThenCollectionOrder)
{
    struct sCase
    {
        const char* what;
        std::vector<std::pair<i32, f32>> entries; // sort key, world z, in collection order
        std::vector<u32> expected;                // collection indices in draw order
    };
    // Expectations are positions in the entries. Keys 5, -3, 0 are drawn as -3 (index 1), 0 (index
    // 2), 5 (index 0), hence {1, 2, 0}. In "key before z" the entry of key 0 goes first in spite
    // of its z of -500, then z 600 goes before z 500 within key 1.
    std::vector<sCase> cases = {
        {"signed keys", {{5, 0}, {-3, 0}, {0, 0}}, {1, 2, 0}},
        {"equal keys: larger z first", {{0, 50}, {0, 100}}, {1, 0}},
        {"key before z", {{1, 500}, {0, -500}, {1, 600}}, {1, 2, 0}},
        {"negative z", {{0, -10}, {0, 0}, {0, -20}}, {1, 0, 2}},
        {"ties keep order", {{0, 5}, {0, 5}, {-1, 0}, {0, 5}}, {2, 0, 1, 3}},
        {"extreme keys", {{2147483647, 0}, {-2147483647 - 1, 0}, {-1, 0}, {1, 0}}, {1, 2, 3, 0}},
        {"tiny, huge and infinite z",
         {{0, 1e-30f}, {0, -1e-30f}, {0, 3e38f}, {0, -std::numeric_limits<f32>::infinity()}, {0, 0}},
         {2, 0, 4, 1, 3}},
        {"-0 ties with +0, NaN counts as 0",
         {{0, -0.0f}, {0, 0.0f}, {0, std::numeric_limits<f32>::quiet_NaN()}, {0, 1}},
         {3, 0, 1, 2}},
    };
    // Past the small-range cut-over of the library's sorts, where an unstable sort reorders ties.
    sCase many{"forty ties around one earlier entry", {}, {}};
    // Entry 17 alone gets key -1, so it must come out first, followed by 0 to 16 and 18 to 39 in
    // their old order.
    for (u32 i = 0; i < 40; ++i)
        many.entries.push_back({i == 17 ? -1 : 0, 0.0f});
    many.expected.push_back(17);
    for (u32 i = 0; i < 40; ++i)
        if (i != 17)
            many.expected.push_back(i);
    cases.push_back(many);

    for (const sCase& c : cases)
    {
        std::vector<cSceneManager::sRenderOrderKey> keys;
        // The index travels with its packed order through the sort, so reading the indices back
        // afterwards gives the draw order in terms of the collection.
        for (u32 i = 0; i < c.entries.size(); ++i)
            keys.push_back({cSceneManager::MakeRenderOrder(c.entries[i].first, c.entries[i].second), i});
        cSceneManager::SortRenderOrder(keys);
        std::vector<u32> order;
        for (const auto& key : keys)
            order.push_back(key.index);
        EXPECT_EQ(order, c.expected) << c.what;
    }
}

// Large lists take another way through the sort: it must still be a stable sort on the packed key,
// many ties, every kind of z and a flat list included, one list after another.
TEST_F(SceneManagerTest, LargeRenderOrdersSortAsAStableSortOnTheKey)
{
    // Nine depths and seven sort keys make at most 63 different pairs, so even the list of 65
    // entries is certain to hold a tie, and the longer ones hold many.
    const f32 depths[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -1e-30f, 3e38f,
                          std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN()};
    // The smallest i32 is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign would be applied to it only afterwards.
    const i32 sortKeys[] = {0, 1, -1, 2, -2, 2147483647, -2147483647 - 1};
    u32 state = 12345;
    // A linear congruential generator that wraps around in u32. It hands out bits 16 to 30, a
    // number from 0 to 32767, because the low bits of such a generator repeat after a short while.
    // With the fixed seed each run sorts the same lists.
    auto next = [&state]() { return (state = state * 214013u + 2531011u) >> 16 & 0x7fff; };
    // The count drops from 5000 to 65 and rises again to 3000, so that anything carried over from
    // a longer list could show up in the next one.
    for (const size_t count : {size_t(5000), size_t(65), size_t(3000)})
    {
        // In a flat list all orders are equal, so a stable sort has to leave the indices as 0, 1,
        // 2 and so on.
        for (const bool flat : {false, true})
        {
            std::vector<cSceneManager::sRenderOrderKey> keys;
            for (u32 i = 0; i < count; ++i)
            {
                const i32 key = flat ? 0 : sortKeys[next() % std::size(sortKeys)];
                const f32 z = flat ? 0.0f : depths[next() % std::size(depths)];
                keys.push_back({cSceneManager::MakeRenderOrder(key, z), i});
            }
            std::vector<cSceneManager::sRenderOrderKey> expected = keys;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.order < b.order; });
            cSceneManager::SortRenderOrder(keys);
            ASSERT_EQ(keys.size(), expected.size());
            // Indices are compared, not orders: two swapped ties have equal orders and would go
            // unnoticed.
            for (size_t i = 0; i < keys.size(); ++i)
                ASSERT_EQ(keys[i].index, expected[i].index) << count << " entries, flat " << flat << ", at " << i;
        }
    }
}

TEST_F(SceneManagerTest, RenderDrawsInSortOrderAndIgnoresTransparentAndFreshObjects)
{
    cSceneObject* group = new cSceneObject("group", root);
    Probe("key5", group, 5);
    Probe("near", group, 0, 50);
    Probe("keyMinus3", root, -3);
    Probe("far", root, 0, 100);
    Probe("tieA", root, 2);
    Probe("tieB", group, 2);
    cProbe* faded = Probe("faded", root);
    // So close to transparent that the object is left out of the drawing, and its child
    // "underFaded" with it.
    faded->GetTransform().SetColor(1, 1, 1, 0.00005f);
    Probe("underFaded", faded);
    cProbe* fresh = Probe("fresh", root);
    fresh->GetProperties().SetFresh(true);
    cProbe* lost = Probe("nanZ", root, 7);
    // A depth that is not a number must neither drop the object nor upset the sort. Key 7 still
    // places it last.
    lost->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0, 0, std::numeric_limits<f32>::quiet_NaN())));
    manager->Update(0.0f); // world matrices and colours; clears the fresh flag at its end
    // Set a second time because the Update just cleared it; without this line the object would be
    // drawn.
    fresh->GetProperties().SetFresh(true);

    manager->Render();
    // Key 0 holds "far" at z 100 before "near" at z 50. "tieB" goes before "tieA" although it was
    // made later: "group" is the earlier child of the root, so the depth-first walk collects what
    // is below it first.
    EXPECT_EQ(Journal("draw"), (Names{"keyMinus3", "far", "near", "tieB", "tieA", "key5", "nanZ"}));
}

// A modal object's subtree is drawn over everything else of the scene, whatever the sort keys: a
// room's sparkle (key 100) and an aim's line (key 10) stay under a window of key 0 and its shade.
TEST_F(SceneManagerTest, ModalObjectsAreDrawnOverTheRestInTheOrderTheyBecameModal)
{
    cSceneObject* room = new cSceneObject("room", root);
    Probe("sparkle", room, 100);
    Probe("aim", room, 10);
    cSceneObject* options = new cSceneObject("options", root); // plain: collected by the walk itself
    Probe("optionsShade", options, 0, 30);
    Probe("optionsText", options);
    cProbe* question = Probe("question", root); // draws itself, asked through its table
    Probe("questionText", question, 0, -1);
    Probe("panel", root, 5);
    manager->Update(0.0f);
    // Each layer starts on a cleared depth buffer, so that nothing nearer drawn before hides it.
    size_t depthClears = 0;
    // Clears both records, renders once and returns the names drawn, leaving the number of depth
    // clears in the variable above. Both therefore describe the latest call alone.
    const auto drawn = [&]
    {
        g_journal.clear();
        device.ClearCalls();
        manager->Render();
        const std::vector<platform::RecordedCall> calls = device.GetCalls();
        depthClears = size_t(std::count_if(calls.begin(), calls.end(),
                                           [](const platform::RecordedCall& call)
                                           {
                                               // The value is compared for equality, so a clear
                                               // that takes the colour buffer along with the depth
                                               // is not counted.
                                               return call.type == platform::RecordedCall::Type::Clear &&
                                                      call.value == platform::ClearZBuffer;
                                           }));
        return Journal("draw");
    };
    // Without modal objects this is the plain order. Within key 0 it goes by depth: the shade at
    // 30, then the text and the question at 0 as collected, then the question's text at -1. Keys
    // 5, 10 and 100 follow.
    EXPECT_EQ(drawn(),
              (Names{"optionsShade", "optionsText", "question", "questionText", "panel", "aim", "sparkle"}));
    EXPECT_EQ(depthClears, 0u);

    // No Update runs between this and the next draw: the layers follow the modal list as it stands
    // when Render is called.
    options->SetModal(true);
    EXPECT_EQ(drawn(),
              (Names{"question", "questionText", "panel", "aim", "sparkle", "optionsShade", "optionsText"}));
    EXPECT_EQ(depthClears, 1u);
    question->SetModal(true);
    EXPECT_EQ(drawn(),
              (Names{"panel", "aim", "sparkle", "optionsShade", "optionsText", "question", "questionText"}));
    EXPECT_EQ(depthClears, 2u);
    // Made modal again, the options come back on top.
    options->SetModal(true);
    EXPECT_EQ(drawn(),
              (Names{"panel", "aim", "sparkle", "question", "questionText", "optionsShade", "optionsText"}));
    // An object that stops being modal is drawn in the scene's order again.
    options->SetModal(false);
    question->SetModal(false);
    EXPECT_EQ(drawn(),
              (Names{"optionsShade", "optionsText", "question", "questionText", "panel", "aim", "sparkle"}));
}

// A modal object inside another one is drawn over its parent's other entries, and the layers hold
// in a list long enough for the radix sort.
TEST_F(SceneManagerTest, DrawLayersNestAndHoldInLargeLists)
{
    // The crowd gets keys 50 to 56, all above the window's 0 and 1. By sort key alone the window
    // would be drawn first, so finding it last shows that the layer outranks the key.
    for (int i = 0; i < 80; ++i)
        Probe("crowd" + std::to_string(i), root, 50 + i % 7, f32(i % 5));
    cSceneObject* window = new cSceneObject("window", root);
    Probe("frame", window);
    cProbe* slider = Probe("slider", window, 0, 10);
    Probe("thumb", slider, 0, -5);
    Probe("label", window, 1);
    window->SetModal(true);
    slider->SetModal(true);
    manager->Update(0.0f);
    manager->Render();
    const Names drawn = Journal("draw");
    // 80 of the crowd plus "frame", "slider", "thumb" and "label". The window itself has no visual
    // and adds no entry.
    ASSERT_EQ(drawn.size(), 84u);
    for (size_t i = 0; i < 80; ++i)
        EXPECT_EQ(drawn[i].rfind("crowd", 0), 0u) << i << ": " << drawn[i];
    // The slider's depth of 10 would put it ahead of "frame" at 0, and its key of 0 ahead of
    // "label" at 1. Its own layer moves it behind both, and "thumb", at world depth 10 - 5 = 5,
    // follows inside that layer.
    EXPECT_EQ(Names(drawn.begin() + 80, drawn.end()), (Names{"frame", "label", "slider", "thumb"}));
}

// ---------------------------------------------------------------- the three passes

TEST_F(SceneManagerTest, PassesWalkDepthFirstParentBeforeChildren)
{
    cProbe* a = Probe("a", root);
    Probe("a1", a);
    cProbe* a2 = Probe("a2", a);
    Probe("a21", a2);
    Probe("b", root);
    cProbe* hidden = Probe("hidden", root);
    Probe("underHidden", hidden);
    hidden->GetProperties().SetVisible(false);
    cProbe* disabled = Probe("disabled", root);
    disabled->GetProperties().SetEnabled(false);

    Frame();
    EXPECT_EQ(Journal("pre"), (Names{"a", "a1", "a2", "a21", "b"}));
    EXPECT_EQ(Journal("input"), (Names{"a", "a1", "a2", "a21", "b"}));
    // Disabled objects are still updated and drawn; hidden ones are not.
    EXPECT_EQ(Journal("update"), (Names{"a", "a1", "a2", "a21", "b", "disabled"}));
    EXPECT_EQ(Journal("draw"), (Names{"a", "a1", "a2", "a21", "b", "disabled"}));
    // Input, then update, then drawing: no pass starts before the one before it has ended.
    EXPECT_EQ(g_journal.front(), "pre:a");
    EXPECT_EQ(g_journal.back(), "draw:disabled");
    const std::string passOrder[] = {"pre", "update", "draw"};
    // Moves forward only. If an update entry came after a draw, the loop below would step from 2
    // to 3 in search of it and the assertion would fail.
    size_t pass = 0;
    for (const std::string& entry : g_journal)
    {
        const std::string kind = entry.substr(0, entry.find(':'));
        // Both kinds of note come from the same walk over the tree and are mixed in the journal,
        // so they count as one pass.
        const std::string current = kind == "input" ? "pre" : kind;
        while (pass < std::size(passOrder) && passOrder[pass] != current)
            ++pass;
        ASSERT_LT(pass, std::size(passOrder)) << entry << " came after a later pass had begun";
    }
    // Every draw found the default camera already applied to the device.
    for (const sDraw& draw : g_draws)
        EXPECT_EQ(draw.camera, &manager->GetCamera()->camera) << draw.name;
}

TEST_F(SceneManagerTest, InputWalkStopsOnceConsumedAndStartsAfreshNextFrame)
{
    cProbe* a = Probe("a", root);
    cProbe* a1 = Probe("a1", a);
    Probe("a2", a);
    Probe("b", root);
    a1->consume = true;

    manager->ProcessInput();
    // "a1" was the last one asked: its later sibling "a2" and its parent's sibling "b" are
    // skipped, and the journal's "pre" entries stop at the same place.
    EXPECT_EQ(Journal("input"), (Names{"a", "a1"}));
    EXPECT_EQ(Journal("pre"), (Names{"a", "a1"}));
    EXPECT_TRUE(manager->IsInputConsumed());

    g_journal.clear();
    a1->consume = false;
    manager->ProcessInput();
    // Nothing in the test resets the flag, so ProcessInput itself has to clear it when it starts.
    EXPECT_FALSE(manager->IsInputConsumed());
    EXPECT_EQ(Journal("input"), (Names{"a", "a1", "a2", "b"}));
}

// ---------------------------------------------------------------- modal objects

TEST_F(SceneManagerTest, ModalListKeepsOneEntryPerObjectAndTheLastOnTop)
{
    cSceneObject* m1 = new cSceneObject("m1", root);
    cSceneObject* m2 = new cSceneObject("m2", root);
    cSceneObject* other = new cSceneObject("other", root);
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);

    m1->SetModal(true);
    // A repeated call moves the entry and does not add one; a double entry would survive the
    // single SetModal(false) further down.
    m1->SetModal(true);
    EXPECT_EQ(manager->GetModalCount(), 1u);
    m2->SetModal(true);
    EXPECT_EQ(manager->GetTopModalWindow(), m2);
    // An object that is not in the list may be told to stop being modal; the two others must stay.
    other->SetModal(false);
    EXPECT_EQ(manager->GetModalCount(), 2u);
    m1->SetModal(true); // back on top
    EXPECT_EQ(manager->GetTopModalWindow(), m1);
    m1->SetModal(false);
    EXPECT_EQ(manager->GetTopModalWindow(), m2);
    m2->SetModal(false);
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
}

TEST_F(SceneManagerTest, WhileModalOnlyTheTopModalObjectIsAsked)
{
    struct sCase
    {
        bool topResult; // what the top modal object's input handler answers
        Names asked;    // input handlers called
    };
    const sCase cases[] = {
        {false, {"m2", "m2c"}}, // its children see no modal scene
        {true, {"m2"}},         // its children stay modal and are not asked
    };
    // The cases share one scene, so each one takes its objects away again at its end.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.topResult);
        cProbe* a = Probe("a", root);
        Probe("a1", a);
        cProbe* m1 = Probe("m1", root);
        Probe("m1c", m1);
        cProbe* m2 = Probe("m2", root);
        Probe("m2c", m2);
        m2->modalResult = c.topResult;
        m1->SetModal(true);
        m2->SetModal(true);

        g_journal.clear();
        manager->ProcessInput();
        EXPECT_EQ(Journal("input"), c.asked);
        // Everything visible is still visited.
        EXPECT_EQ(Journal("pre"), (Names{"a", "a1", "m1", "m1c", "m2", "m2c"}));

        // With the later one gone from the list, the earlier one is the top again.
        m2->SetModal(false);
        g_journal.clear();
        manager->ProcessInput();
        // m1 answers false, so its child no longer sees a modal scene and is asked as well.
        EXPECT_EQ(Journal("input"), (Names{"m1", "m1c"}));

        m1->SetModal(false);
        for (cSceneObject* object :
             {static_cast<cSceneObject*>(a), static_cast<cSceneObject*>(m1), static_cast<cSceneObject*>(m2)})
            object->FlagForDeletion();
        // Deletes the three flagged subtrees. Otherwise the next case would find the old probes in
        // the tree and their names in its journal.
        manager->Update(0.0f);
    }
}

TEST_F(SceneManagerTest, DeletedModalObjectLeavesTheModalList)
{
    cProbe* m1 = Probe("m1", root);
    cProbe* m2 = Probe("m2", root);
    cProbe* inner = Probe("inner", m2);
    m1->SetModal(true);
    m2->SetModal(true);
    inner->SetModal(true); // deleted with its parent

    // The list now holds m1, m2 and "inner", with "inner" on top. Only m2 is flagged; "inner" has
    // to go because its parent goes.
    m2->FlagForDeletion();
    EXPECT_EQ(manager->GetTopModalWindow(), inner); // still there until the update
    manager->Update(0.0f);
    // Three entries become one, as both deleted objects leave the list. An entry left behind would
    // point at freed memory and would be used by the next input walk.
    EXPECT_EQ(manager->GetModalCount(), 1u);
    EXPECT_EQ(manager->GetTopModalWindow(), m1);

    g_journal.clear();
    manager->ProcessInput();
    EXPECT_EQ(Journal("input"), (Names{"m1"}));
}

// ---------------------------------------------------------------- deferred deletion

TEST_F(SceneManagerTest, FlaggedObjectsLiveUntilTheirParentsNextUpdate)
{
    cProbe* a = Probe("a", root);
    cProbe* b = Probe("b", root);
    cProbe* c = Probe("c", root);
    cProbe* hidden = Probe("hidden", root);
    cProbe* underHidden = Probe("underHidden", hidden);
    for (cSceneObject* object : {static_cast<cSceneObject*>(a), static_cast<cSceneObject*>(b),
                                 static_cast<cSceneObject*>(c), static_cast<cSceneObject*>(underHidden)})
        object->SetEventHandler("on_delete", recorder.DeleteHandler());
    hidden->GetProperties().SetVisible(false);
    manager->Update(0.0f);

    // a flags itself while handling input: it is still drawn in this frame.
    a->flagSelf = true;
    b->FlagForDeletion(); // adjacent to a: both go in one pass
    underHidden->FlagForDeletion();
    // Input is followed directly by drawing here, without the Update that Frame would run in
    // between, to show that flagged objects are still whole until then.
    manager->ProcessInput();
    manager->Render();
    EXPECT_EQ(Journal("draw"), (Names{"a", "b", "c"}));
    EXPECT_TRUE(recorder.deleted.empty());

    // The first Update noted "a", "b" and "c" as well, and those entries would spoil the
    // comparison below.
    g_journal.clear();
    manager->Update(0.0f);
    EXPECT_EQ(recorder.deleted, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));
    // The flagged objects are gone before their turn to be updated, and removing two neighbours in
    // a row does not make the walk miss "c".
    EXPECT_EQ(Journal("update"), (Names{"c"}));
    ASSERT_EQ(root->GetChildren().size(), 3u); // camera, c, hidden
    EXPECT_EQ(root->GetChildren()[1], c);

    // Below a hidden parent nothing is updated, so nothing is deleted, until it is shown.
    EXPECT_EQ(hidden->GetChildren().size(), 1u);
    hidden->GetProperties().SetVisible(true);
    manager->Update(0.0f);
    EXPECT_TRUE(hidden->GetChildren().empty());
    EXPECT_EQ(recorder.deleted["underHidden"], 1);
}

// ---------------------------------------------------------------- the re-parent queue

TEST_F(SceneManagerTest, QueuedObjectIsAttachedLastAndUpdatedInTheSameFrame)
{
    cSceneObject* layer = new cSceneObject("layer", root);
    Probe("existing", layer);
    cProbe* loaded = Probe("loaded", nullptr);
    Probe("loadedChild", loaded);
    loaded->GetTransform().SetLocalMatrix(cMatrix(cVector3d(5, 6, 7)));
    // A shift of 100 here and 5 on the loaded object give a world x of 105, but only if the object
    // is updated below its new parent within the same Update.
    layer->GetTransform().SetLocalMatrix(cMatrix(cVector3d(100, 0, 0)));

    manager->QueueSetParent(loaded, layer, recorder.DoneHandler());
    EXPECT_EQ(loaded->GetParent(), nullptr); // nothing before the update
    manager->Update(0.0f);

    EXPECT_EQ(loaded->GetParent(), layer);
    ASSERT_EQ(layer->GetChildren().size(), 2u);
    EXPECT_EQ(layer->GetChildren().back(), loaded);
    // The handler runs after the attachment and before the object's first update.
    EXPECT_EQ(g_journal, (Names{"done:loaded", "update:existing", "update:loaded", "update:loadedChild"}));
    // The local matrix is kept; the world follows the new parent.
    EXPECT_EQ(loaded->GetTransform().GetLocalMatrix().GetTranslation().x, 5.0f);
    EXPECT_EQ(loaded->GetTransform().GetWorldMatrix().GetTranslation().x, 105.0f);
}

TEST_F(SceneManagerTest, ObjectQueuedTwiceIsInsertedOnceAndBothHandlersRun)
{
    cSceneObject* first = new cSceneObject("first", root);
    cSceneObject* second = new cSceneObject("second", root);
    cProbe* twice = Probe("twice", nullptr);
    cProbe* again = Probe("again", nullptr);
    // The same request made twice must give one child, not two. Two entries in the children would
    // mean two updates a frame and, in the end, a second delete.
    manager->QueueSetParent(twice, first, recorder.DoneHandler());
    manager->QueueSetParent(twice, first, recorder.DoneHandler());
    // Queued for one parent and then for another: the later request decides where the object ends
    // up, and it must not remain among the children of "first".
    manager->QueueSetParent(again, first, recorder.DoneHandler());
    manager->QueueSetParent(again, second, recorder.DoneHandler());
    manager->Update(0.0f);

    EXPECT_EQ(first->GetChildren(), (std::vector<cSceneObject*>{twice}));
    EXPECT_EQ(second->GetChildren(), (std::vector<cSceneObject*>{again}));
    // A handler belongs to its request and not to the object, so four requests give four calls, in
    // the order they were queued.
    EXPECT_EQ(Journal("done"), (Names{"twice", "twice", "again", "again"}));
    EXPECT_EQ(Journal("update"), (Names{"twice", "again"}));
}

TEST_F(SceneManagerTest, HandlerThatQueuesMoreIsAppliedNextFrame)
{
    struct sChain
    {
        void OnDone(cSceneObject* object)
        {
            Note("done", object->GetName());
            // The pointer is emptied as it is handed over, so a second call of this handler would
            // queue nothing.
            if (next)
                cSceneManager::GetInstance()->QueueSetParent(std::exchange(next, nullptr), parent,
                                                             cSceneEventHandler());
        }
        cSceneObject* next = nullptr;
        cSceneObject* parent = nullptr;
    } chain;
    cProbe* first = Probe("first", nullptr);
    chain.next = Probe("next", nullptr);
    chain.parent = root;
    manager->QueueSetParent(first, root, cSceneEventHandler(MakeMemberDelegate(&chain, &sChain::OnDone)));
    manager->Update(0.0f);
    EXPECT_EQ(first->GetParent(), root);
    EXPECT_EQ(Journal("update"), (Names{"first"}));
    manager->Update(0.0f);
    // The journal was not cleared in between: the leading "first" is from the first Update. "next"
    // was queued while that Update was running and shows up in the second one.
    EXPECT_EQ(Journal("update"), (Names{"first", "first", "next"}));
}

TEST_F(SceneManagerTest, ObjectsStillQueuedAtExitAreDeletedOnce)
{
    cSceneObject* window = new cSceneObject("window", nullptr);
    cSceneObject* button = new cSceneObject("button", window);
    cSceneObject* panel = new cSceneObject("panel", nullptr);
    for (cSceneObject* object : {window, button, panel})
        object->SetEventHandler("on_delete", recorder.DeleteHandler());
    manager->QueueSetParent(window, root, cSceneEventHandler());
    // "window" is queued twice here, and "button" both as its child and on its own. Deleting once
    // per queue entry would free each of them more than once.
    manager->QueueSetParent(window, root, cSceneEventHandler());
    manager->QueueSetParent(button, window, cSceneEventHandler()); // already under a queued object
    manager->QueueSetParent(panel, root, cSceneEventHandler());

    // No Update has run, so the queue is still full when the services go. From here on the manager
    // and the root are gone, and the test may read nothing but the recorder, which the fixture
    // owns.
    SingletoneBase::DestroyAll();
    EXPECT_EQ(recorder.deleted, (std::map<std::string, int>{{"button", 1}, {"panel", 1}, {"window", 1}}));
}

TEST_F(SceneManagerTest, TreeBuiltOnAWorkerIsAttachedByTheNextUpdate)
{
    cSceneObject* layer = new cSceneObject("layer", root);
    cProbe* existing = Probe("existing", layer);
    existing->SetEventHandler("on_delete", recorder.DeleteHandler());
    // Doubles as the signal to the main thread: it stays null until the worker has queued its tree
    // and flagged the old object.
    std::atomic<cSceneObject*> built{nullptr};

    std::thread worker(
        [&]
        {
            // Built detached, without the lock; the lock is taken only to queue.
            cSceneObject* top = new cSceneObject("loaded", nullptr);
            // A template with a camera node: building it must not touch the live scene.
            cSceneNodeDesc node;
            cSceneNodeDesc lens;
            lens.name = "lens";
            lens.typeIndex = manager->FindTypeIndex("camera");
            node.children = {lens};
            top->ApplyDesc(node);
            // 20 groups of 5 probes make the 100 that are counted at the end of the test.
            for (int i = 0; i < 20; ++i)
            {
                cSceneObject* group = new cSceneObject("group" + std::to_string(i), top);
                for (int j = 0; j < 5; ++j)
                    Probe("item" + std::to_string(j), group, j, f32(i));
            }
            {
                // Held for the one call that touches what the main thread also uses, and released
                // at the end of this block. Building under the lock could hold up the frames for
                // as long as the loading takes.
                cScopedLock lock(&manager->GetSceneLock());
                manager->QueueSetParent(top, layer, recorder.DoneHandler());
            }
            // Loaders also retire what they replace; the main thread's update deletes it.
            existing->FlagForDeletion();
            // Stored last, so a main thread that sees the pointer can rely on the queueing and the
            // flagging having happened before.
            built.store(top);
        });
    // The main thread keeps running frames meanwhile.
    while (!built.load())
        Frame(0.001f);
    worker.join();
    // The loop may have ended right after the store, with no Update since then. This frame makes
    // sure that the queue is applied and "existing" is deleted.
    Frame(0.001f);

    cSceneObject* top = built.load();
    EXPECT_EQ(top->GetParent(), layer);
    EXPECT_EQ(layer->GetChildren().back(), top);
    EXPECT_EQ(Journal("done"), (Names{"loaded"}));
    EXPECT_EQ(top->GetChildren().front()->GetName(), "lens");
    ASSERT_EQ(recorder.doneThreads.size(), 1u);
    // The worker queued the handler, yet it runs on the thread that calls Update.
    EXPECT_EQ(recorder.doneThreads[0], std::this_thread::get_id());
    EXPECT_EQ(recorder.deleted, (std::map<std::string, int>{{"existing", 1}}));
    EXPECT_EQ(layer->GetChildren(), (std::vector<cSceneObject*>{top}));
    // Its 100 probes are updated and drawn like everything else.
    g_journal.clear();
    Frame(0.001f);
    EXPECT_EQ(Journal("update").size(), 100u);
    EXPECT_EQ(Journal("draw").size(), 100u);
}

// ---------------------------------------------------------------- cameras

TEST_F(SceneManagerTest, DefaultCameraIsTheRootsFirstChildAndSetsThePickRay)
{
    cSceneCamera* camera = manager->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(root->GetChildren().front(), camera);
    EXPECT_EQ(camera->GetName(), "camera");
    EXPECT_STREQ(camera->GetTypeName(), "camera");

    cInputManager* input = cInputManager::GetInstance();
    platform::Event move;
    move.type = platform::EventType::MouseMotion;
    move.x = 100;
    move.y = 200;
    input->HandleEvent(move);
    // The event reaches the scene in two steps: the input manager takes it in and is updated, then
    // ProcessInput makes the ray from the mouse position.
    input->Update(0.02f);
    manager->ProcessInput();

    // The screen has y down, the scene y up; the ray runs from the near plane along +z.
    const cRay& ray = manager->GetPickRay();
    EXPECT_NEAR(ray.origin.x, 100.0f, 1e-2f);
    // 768 - 200 = 568, while x is taken over as it is.
    EXPECT_NEAR(ray.origin.y, 568.0f, 1e-2f);
    EXPECT_NEAR(ray.origin.z, -1799.0f, 1e-1f);
    EXPECT_NEAR(ray.direction.x, 0.0f, 1e-2f);
    EXPECT_NEAR(ray.direction.y, 0.0f, 1e-2f);
    // The direction is not of unit length. It spans 1999 units of depth, which fits planes 1 and
    // 2000 units away from an eye at z -1800; the near one then lies at -1799.
    EXPECT_NEAR(ray.direction.z, 1999.0f, 1e-1f);
}

TEST_F(SceneManagerTest, CameraPropertiesRebuildTheProjectionAtTheNextUpdate)
{
    cSceneCamera* camera = new cSceneCamera("perspective", root);
    camera->GetProperties().SetProperty("fov", "0.8");
    camera->GetProperties().SetProperty("zfar", "500");
    // Setting a property just marks the projection as out of date, so several changes cost one
    // rebuild.
    EXPECT_TRUE(camera->IsProjectionDirty());
    const cMatrix before = camera->camera.GetProjection();
    EXPECT_EQ(camera->camera.GetProjection(), before); // nothing until the update

    manager->Update(0.0f);
    EXPECT_FALSE(camera->IsProjectionDirty());
    cMatrix expected;
    // The near plane was not set, so the 1 here is the camera's own default. The aspect comes from
    // the fixture's virtual screen of 1024 x 768.
    expected.SetPerspectiveFov(0.8f, 1024.0f / 768.0f, 1.0f, 500.0f);
    EXPECT_EQ(camera->camera.GetProjection(), expected);
    EXPECT_EQ(camera->GetProperties().GetProperty("fov"), "0.800000");
    // Huge numbers read back whole.
    camera->GetProperties().SetProperty("offset", "1e30 0 0 0 1 0 0 0 1 0 0 -1e30");
    const std::string offset = camera->GetProperties().GetProperty("offset");
    // The float nearest to 1e30 is 1000000015047466219876688855040. With its point and six
    // decimals that makes 38 characters, and a space, "0.000000" and another space bring it to 48.
    // The last number has a minus sign and no space after it, hence 39.
    EXPECT_EQ(offset.substr(0, 48), "1000000015047466219876688855040.000000 0.000000 ");
    EXPECT_EQ(offset.substr(offset.size() - 39), "-1000000015047466219876688855040.000000");
    EXPECT_FALSE(camera->IsProjectionDirty()); // the offset is not a projection property

    // "aspect" is stored; the projection follows the virtual screen.
    camera->GetProperties().SetProperty("aspect", "2");
    // The expected matrix is still the one made with 1024 / 768; had the 2 been used, the
    // comparison would fail.
    manager->Update(0.0f);
    EXPECT_EQ(camera->camera.GetProjection(), expected);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
}

TEST_F(SceneManagerTest, OrthoCameraTakesTheDefaultCamerasProjectionAndItsOwnView)
{
    struct sCase
    {
        const char* what;
        void (*setUp)(cCamera&);
    };
    // The cases work on one and the same default camera, so what a case sets beyond the projection
    // may carry over to the next. The one with clipping and no depth test therefore stands last.
    const sCase cases[] = {
        {"the game's screen", [](cCamera& c) { c.SetOrtho(0, 0, 1024, 768, 1, 2000); }},
        {"an off-centre box", [](cCamera& c) { c.SetOrtho(-50, 20, 640, 480, 5, 300); }},
        {"a perspective", [](cCamera& c) { c.SetPerspective(0.8f, 1.5f, 2, 500); }},
        // Near plane at the eye: no set of parameters can be read back from this matrix.
        {"a perspective from the eye", [](cCamera& c) { c.SetPerspective(0.8f, 1.5f, 0, 500); }},
        {"a clipped screen without depth",
         [](cCamera& c)
         {
             c.SetOrtho(0, 0, 800, 600, 1, 1000);
             c.SetClipRect(true, cBoundingBox(cVector3d(10, 10, 0), cVector3d(200, 100, 0)));
             c.zEnabled = false;
         }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setUp(manager->GetCamera()->camera);
        cSceneCamera* camera = new cSceneCamera("ortho", root);
        camera->GetTransform().SetLocalMatrix(cMatrix(cVector3d(10, 20, -30)));
        // Twelve numbers: the three rows of an identity, then a translation of (0, 0, -5).
        // Together with the local z of -30 this puts the eye at -35.
        camera->GetProperties().SetProperty("offset", "1 0 0 0 1 0 0 0 1 0 0 -5");
        // Takes over the default camera's projection, whatever its kind: two of the cases make
        // that a perspective.
        camera->GetProperties().SetProperty("ortho", "true");
        manager->Update(0.0f);

        // The whole camera is copied, not rebuilt from its matrix.
        const cCamera& main = manager->GetCamera()->camera;
        EXPECT_EQ(camera->camera.GetProjection(), main.GetProjection());
        EXPECT_EQ(camera->camera.IsClipEnabled(), main.IsClipEnabled());
        EXPECT_EQ(camera->camera.GetClipBox().min, main.GetClipBox().min);
        EXPECT_EQ(camera->camera.GetClipBox().max, main.GetClipBox().max);
        EXPECT_EQ(camera->camera.zEnabled, main.zEnabled);
        // view = inverse(offset x local): the eye at (10, 20, -35).
        EXPECT_NEAR(camera->camera.GetView().m[3][0], -10.0f, 1e-4f);
        EXPECT_NEAR(camera->camera.GetView().m[3][1], -20.0f, 1e-4f);
        EXPECT_NEAR(camera->camera.GetView().m[3][2], 35.0f, 1e-4f);
        // Removed before the next case, which makes another camera of the same name and changes
        // the default one again.
        camera->FlagForDeletion();
        manager->Update(0.0f);
    }
}

TEST_F(SceneManagerTest, TemplateCameraMovesInFrontOfItsSiblingsCodeCameraKeepsItsPlace)
{
    cSceneObject* window = new cSceneObject("window", root);
    cSceneNodeDesc node;
    cSceneNodeDesc item;
    item.name = "item";
    item.typeIndex = manager->FindTypeIndex("object");
    cSceneNodeDesc lens;
    lens.name = "lens";
    lens.typeIndex = manager->FindTypeIndex("camera");
    lens.local = cMatrix(cVector3d(0, 0, -100));
    // The camera is listed second but must end up at index 0: a camera counts for what is
    // collected after it, so behind the item it would not apply to it.
    node.children = {item, lens};
    window->ApplyDesc(node);

    ASSERT_EQ(window->GetChildren().size(), 2u);
    EXPECT_EQ(window->GetChildren()[0]->GetName(), "lens");
    // Asserted rather than expected, because the static_cast below checks nothing by itself.
    ASSERT_STREQ(window->GetChildren()[0]->GetTypeName(), "camera");
    // The template's matrix is its view source.
    auto* built = static_cast<cSceneCamera*>(window->GetChildren()[0]);
    // A local z of -100 gives a view shift of +100, as the view is the inverse. No Update has run,
    // so ApplyDesc has already set it.
    EXPECT_NEAR(built->camera.GetView().m[3][2], 100.0f, 1e-4f);

    new cSceneCamera("byCode", window);
    EXPECT_EQ(window->GetChildren().back()->GetName(), "byCode");
}

TEST_F(SceneManagerTest, EntriesCarryTheCameraCollectedBeforeThemAndCamerasApplyOnChange)
{
    cProbe* early = Probe("early", root, 0);
    // Moves the probe to the front of the root's children, so the walk collects it while no camera
    // has been met yet.
    early->MoveInParent(true); // before the default camera
    Probe("a", root, 1);
    cSceneCamera* second = new cSceneCamera("second", root);
    Probe("b", second, 2);
    Probe("c", root, 3);
    Probe("d", root, 4);
    manager->Update(0.0f);

    device.ClearCalls();
    manager->Render();
    cCamera* main = &manager->GetCamera()->camera;
    ASSERT_EQ(g_draws.size(), 5u);
    EXPECT_EQ(g_draws[0].camera, nullptr); // whatever the device had
    EXPECT_EQ(g_draws[1].camera, main);
    // "b" is a child of the second camera; the next two are its later siblings and get it as well,
    // because the camera stays in force until another is collected.
    EXPECT_EQ(g_draws[2].camera, &second->camera);
    EXPECT_EQ(g_draws[3].camera, &second->camera); // later siblings too
    EXPECT_EQ(g_draws[4].camera, &second->camera);
    // Applied once each: main for "a", second for "b" to "d".
    int views = 0;
    // Applying a camera sends a view matrix to the device, so counting those counts the changes.
    // "early" adds none, as it has no camera of its own to apply.
    for (const platform::RecordedCall& call : device.GetCalls())
        if (call.type == platform::RecordedCall::Type::Transform &&
            call.index == int(platform::TransformType::View))
            ++views;
    EXPECT_EQ(views, 2);
}

// ---------------------------------------------------------------- lighting and lights

TEST_F(SceneManagerTest, LightRecSwitchesLightingOnlyWhenLightingIsOn)
{
    struct sCase
    {
        bool lighting;
        std::vector<bool> seen; // lighting while each object draws
    };
    // With lighting off an object's own setting has no effect. With it on, just the object that
    // asks for light is drawn lit.
    const sCase cases[] = {
        {false, {false, false, false}},
        {true, {false, true, false}},
    };
    Probe("plain", root, 0)->SetLightRec(false);
    Probe("lit", root, 1)->SetLightRec(true);
    Probe("plainAgain", root, 2)->SetLightRec(false);
    manager->Update(0.0f);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.lighting);
        g_draws.clear();
        cGraphics::GetInstance()->SetLighting(c.lighting);
        manager->Render();
        std::vector<bool> seen;
        for (const sDraw& draw : g_draws)
            seen.push_back(draw.lighting);
        EXPECT_EQ(seen, c.seen);
        // The last object draws unlit, so with lighting on the manager must switch it back after
        // the walk; otherwise the state would leak into whatever is drawn next.
        EXPECT_EQ(cGraphics::GetInstance()->IsLightingEnabled(), c.lighting);
    }
}

// A visual that switches lighting off for its own drawing and leaves it so.
class cUnlitController : public cSceneControllerBase
{
public:
    using cSceneControllerBase::cSceneControllerBase;
    // Changes the device state behind the manager's back, so the manager cannot rely on what it
    // set before the draw.
    void Render() override { cGraphics::GetInstance()->SetLighting(false); }
};

TEST_F(SceneManagerTest, LightingIsSetAgainAfterTheLastDrawWhenItIsOn)
{
    cSceneObject* lit = new cSceneObject("lit", root);
    lit->SetController(new cUnlitController(lit));
    lit->SetLightRec(true);
    manager->Update(0.0f);
    // With true, the controller leaves lighting off and Render has to restore it. With false,
    // Render must not switch it on.
    for (bool lighting : {true, false})
    {
        SCOPED_TRACE(lighting);
        cGraphics::GetInstance()->SetLighting(lighting);
        manager->Render();
        EXPECT_EQ(cGraphics::GetInstance()->IsLightingEnabled(), lighting);
    }
}

// A visual that notes its draws under its own tag, so that a replaced visual is told from the old one.
class cTaggedController : public cSceneControllerBase
{
public:
    cTaggedController(cSceneObject* owner, std::string tag) : cSceneControllerBase(owner), m_tag(std::move(tag)) {}
    void Render() override
    {
        // The camera is left null because the tests that use this controller look at names and
        // lighting.
        g_draws.push_back({m_tag, cGraphics::GetInstance()->IsLightingEnabled(), nullptr});
    }

private:
    std::string m_tag;
};

// An object type with a drawing of its own beside its visual's.
class cOwnDrawObject : public cSceneObject
{
public:
    using cSceneObject::cSceneObject;
    void Render() override
    {
        g_draws.push_back({"own:" + GetName(), cGraphics::GetInstance()->IsLightingEnabled(), nullptr});
        // The base class draws the controller, so "own:c" comes before "c1". Once the controller
        // is removed, this call adds no entry and the object's own drawing remains.
        cSceneObject::Render();
    }
};

TEST_F(SceneManagerTest, DrawWalkFollowsEveryChangeOfVisualAndLightingBetweenFrames)
{
    cSceneObject* a = new cSceneObject("a", root);
    cSceneObject* b = new cSceneObject("b", root);
    cSceneObject* c = new cOwnDrawObject("c", root);
    a->SetSortKey(0);
    b->SetSortKey(1);
    c->SetSortKey(2);
    a->SetController(new cTaggedController(a, "a1"));
    b->SetController(new cTaggedController(b, "b1"));
    c->SetController(new cTaggedController(c, "c1"));
    // The steps are one sequence on the same three objects, and each builds on the state the last
    // one left. The "a1+" from the third step, for example, stays to the end, so moving a step
    // changes the expectations after it.
    struct sStep
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> drawn; // tag, then "+" when lit
    };
    const sStep steps[] = {
        {"as made", [] {}, {"a1", "b1", "own:c", "c1"}},
        {"lit by its setter", [&] { b->SetLightRec(true); }, {"a1", "b1+", "own:c", "c1"}},
        {"lit by its property", [&] { a->GetProperties().SetProperty("light_rec", "true"); },
         {"a1+", "b1+", "own:c", "c1"}},
        {"unlit by its property", [&] { b->GetProperties().SetProperty("light_rec", "false"); },
         {"a1+", "b1", "own:c", "c1"}},
        {"visual replaced", [&] { b->SetController(new cTaggedController(b, "b2")); },
         {"a1+", "b2", "own:c", "c1"}},
        {"visual removed, collected still", [&]
         {
             // Keeps the object in the render list without a visual, so the draw walk really meets
             // an entry that has nothing to draw.
             b->SetAlwaysCollect(true);
             b->SetController(nullptr);
         },
         {"a1+", "own:c", "c1"}},
        {"own type lit, its visual removed", [&]
         {
             c->SetLightRec(true);
             c->SetController(nullptr);
             c->SetAlwaysCollect(true);
         },
         {"a1+", "own:c+"}},
    };
    // An object's own light setting shows only while lighting is on as a whole, so without this no
    // "+" could appear.
    cGraphics::GetInstance()->SetLighting(true);
    for (const sStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        manager->Update(0.0f);
        g_draws.clear();
        manager->Render();
        std::vector<std::string> drawn;
        for (const sDraw& draw : g_draws)
            drawn.push_back(draw.name + (draw.lighting ? "+" : ""));
        EXPECT_EQ(drawn, step.drawn);
        // Setter and property must agree whichever of them made the change. The property's text
        // can read "1" or "true", so both count as set.
        EXPECT_EQ(a->GetLightRec(), a->GetProperties().GetProperty("light_rec") == "1" ||
                                        a->GetProperties().GetProperty("light_rec") == "true");
    }
}

TEST_F(SceneManagerTest, DrawWalkDrawsTheVisualInstalledAfterTheCollection)
{
    // The list names objects, not visuals: a visual replaced or removed between the collection and the
    // draw walk is never drawn from the list (it is deleted by then), its successor is.
    cSceneObject* a = new cSceneObject("a", root);
    cSceneObject* b = new cSceneObject("b", root);
    a->SetController(new cTaggedController(a, "a1"));
    b->SetController(new cTaggedController(b, "b1"));
    b->SetSortKey(1);
    manager->Update(0.0f);
    // Collecting, ordering and drawing are called one by one here, to get a change in between
    // them. Render runs them in one go and leaves no room for it.
    manager->CollectRenderList();
    std::vector<cSceneManager::sRenderOrderKey> order;
    cSceneManager::MakeDrawOrder(manager->GetRenderList(), order);
    a->SetController(new cTaggedController(a, "a2"));
    // "b" stays in the list but now has no visual, so it adds no draw and just one entry is left.
    b->SetController(nullptr);
    g_draws.clear();
    manager->DrawInOrder(manager->GetRenderList(), order);
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].name, "a2");
}

TEST_F(SceneManagerTest, SceneLightShinesInTheFramesTheCollectionReachesIt)
{
    cSceneObject* holder = new cSceneObject("holder", root);
    auto* lamp = static_cast<cSceneLight*>(manager->GetTypeRegistry().Create("scene_light", "lamp", holder));
    ASSERT_NE(lamp, nullptr);
    lamp->GetTransform().SetLocalMatrix(cMatrix(cVector3d(1, 2, 3)));
    manager->Update(0.0f);
    manager->Render();
    // Kept in a variable because the light reports -1 once it goes dark, while the device still
    // has to be asked about the slot it had.
    const i32 slot = lamp->GetLight()->GetSlot();
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(device.IsLightEnabled(slot));
    EXPECT_FLOAT_EQ(device.GetLight(slot).position[2], 3.0f);

    holder->GetProperties().SetVisible(false);
    // No Update is needed: a hidden parent keeps the walk from reaching the lamp, and this Render
    // already takes its slot away.
    manager->Render();
    EXPECT_EQ(lamp->GetLight()->GetSlot(), -1);
    EXPECT_FALSE(device.IsLightEnabled(slot));

    // Counted while the lamp is dark. The list holds lights whether they shine or not, so the drop
    // by one below comes from the deletion and not from the hiding.
    const size_t lights = cLightList::GetInstance()->GetCount();
    holder->FlagForDeletion();
    holder->GetProperties().SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(cLightList::GetInstance()->GetCount(), lights - 1);
}

// ---------------------------------------------------------------- object types

TEST_F(SceneManagerTest, BuiltinTypesAreCreatedByName)
{
    struct sCase
    {
        const char* type;
        const char* typeName; // null: not registered
    };
    // The last entry differs from the first by its capital letter alone, which shows that names
    // are matched exactly.
    const sCase cases[] = {
        {"object", "object"},    {"camera", "camera"},    {"scene_light", "scene_light"},
        {"posteffect", nullptr}, {"motionblur", nullptr}, {"Object", nullptr},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        const i32 index = manager->FindTypeIndex(c.type);
        cSceneObject* made = manager->GetTypeRegistry().Create(c.type, "made", root);
        if (!c.typeName)
        {
            EXPECT_EQ(index, -1);
            // An unknown name gives a null object and index -1; callers have to check before they
            // use either.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(manager->GetTypeName(index), c.type);
        EXPECT_STREQ(made->GetTypeName(), c.typeName);
        EXPECT_EQ(made->GetParent(), root);
        EXPECT_EQ(root->GetChildren().back(), made);
    }
    EXPECT_EQ(manager->FindTypeIndex("object"), 0);
    // An index below the range, or one past its end, gives an empty name. The -1 of a failed
    // search can therefore be passed on directly.
    EXPECT_EQ(manager->GetTypeName(-1), "");
    EXPECT_EQ(manager->GetTypeName(manager->GetTypeRegistry().GetCount()), "");
    // The game's types come after, and a name registered twice keeps its first creator.
    manager->GetTypeRegistry().Register("camera", &cProbe::Create);
    // The created object is asked for its type, because the creator decides what it is, whatever
    // name it was registered under.
    EXPECT_STREQ(manager->GetTypeRegistry().Create("camera", "again", root)->GetTypeName(), "camera");
}
} // namespace
