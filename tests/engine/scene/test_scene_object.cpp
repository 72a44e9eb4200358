/*
 * Checks how scene objects behave as a tree: what they inherit from parents, how children are
 * found, moved and deleted, and which objects the update, input, render, hit-test and
 * template-building passes reach. Probe objects with stub visuals write a line to one shared log
 * as a pass reaches them, and the tests compare those lines, or the collected render entries, with
 * an expected sequence. The fixture clears the log and resets the shared scene manager before a
 * test, since both outlive it. Roots are mostly locals and children come from new, because a
 * parent deletes its children when it dies.
 */
#include "engine/core/cDelegate.h"
#include "engine/core/cSizeClassPool.h"
#include "engine/core/cThread.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneObject.h"
#include "engine/scene/cSceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/Sanitizers.h"
#include <vector>

namespace
{
// Every pass in a test writes what it did here, in order.
std::vector<std::string> g_log;

// The names of what the render collection takes from root, in its order.
std::vector<std::string> CollectedNames(cSceneObject& root)
{
    cRenderList list;
    cCamera* camera = nullptr;
    // The walk takes the camera by reference and may replace it on the way. It starts as null here
    // and its final value is dropped, since the callers compare names alone.
    root.CollectRenderEntries(list, camera);
    std::vector<std::string> names;
    for (const sRenderEntry& e : list)
        names.push_back(e.object->GetName());
    return names;
}

// A visual that draws nothing and notes each call in the log.
class cStubController : public cSceneControllerBase
{
public:
    explicit cStubController(cSceneObject* owner) : cSceneControllerBase(owner) {}

    void Update(f32 dt) override { g_log.push_back("update " + m_owner->GetName()); }
    void Render() override { g_log.push_back("render " + m_owner->GetName()); }
    bool HitTest(const cRay& ray) override
    {
        g_log.push_back("hit " + m_owner->GetName());
        // The ray is kept so that it can be read after the call. The answer comes from hits, which
        // starts as false, so that by default a hit test goes on past this visual and the log
        // shows how far it got.
        lastRay = ray;
        return hits;
    }
    void SetModel(const std::string& name) override { g_log.push_back("model " + name); }
    bool IsAnimationPlaying() override { return playing; }
    void SetAnimationSpeed(const std::string& clip, f32 value) override
    {
        g_log.push_back("speed " + clip + " " + std::to_string(value));
    }

    bool hits = false;
    bool playing = false;
    cRay lastRay;
};

// An object with a visual that records its input steps; a handler may act during the walk.
class cProbe : public cSceneObject
{
public:
    // The visual is installed during construction, so a probe leaves an update, render or hit line
    // from the moment it exists. The object owns the visual from here on and deletes it when it is
    // replaced or when the object dies.
    cProbe(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
    {
        SetController(new cStubController(this));
    }
    // Has the shape the type registry expects of a factory, so that SetUp can register it under
    // "probe" and template nodes can make probes by type index.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent)
    {
        return new cProbe(name, parent);
    }

    void OnPreInput() override { g_log.push_back("pre " + GetName()); }
    bool HandleInput() override
    {
        // The line is written before the handler runs, so the log shows that the object was asked
        // even when the handler changes the tree. The handler gets the probe itself and may hide,
        // remove or add siblings while the parent is still walking its children.
        g_log.push_back("input " + GetName());
        if (onInput)
            onInput(this);
        return result;
    }
    void RefreshState() override { ++refreshCount; }
    void OnLoaded() override { g_log.push_back("loaded " + GetName()); }
    const char* GetTypeName() const override { return "probe"; }

    // The cast is unchecked. It holds only while the controller is the stub from the constructor,
    // so a test that installs another kind of visual must not call this.
    cStubController* Stub() { return static_cast<cStubController*>(GetController()); }

    bool result = false;
    int refreshCount = 0;
    // Empty by default, and tested before the call, because calling an empty std::function throws.
    std::function<void(cProbe*)> onInput;
};

// A handler that notes the event with the name of the object it was fired for.
class cEventRecorder
{
public:
    explicit cEventRecorder(std::string label) : m_label(std::move(label)) {}
    void OnEvent(cSceneObject* sender)
    {
        // The sender is read during the event. For "on_delete" this means that the name of the
        // dying object, and that of its parent, must still be readable. An object with a parent
        // gives a line such as "deleted x in root", one without gives "deleted parent".
        std::string line = m_label + " " + sender->GetName();
        if (cSceneObject* parent = sender->GetParent())
            line += " in " + parent->GetName();
        g_log.push_back(line);
    }
    cSceneEventHandler Handler()
    {
        // The delegate keeps a pointer to this recorder, so the recorder must outlive the objects
        // that hold the handler. The tests declare recorders before the objects: locals are
        // destroyed in reverse order, and "on_delete" can still fire while a root is being
        // destroyed.
        return cSceneEventHandler(MakeMemberDelegate(this, &cEventRecorder::OnEvent));
    }

private:
    std::string m_label;
};

// Gives a test an empty log and a scene manager in a known state. The manager is one shared
// instance, so whatever a test leaves in it would otherwise be seen by the next one.
struct SceneObjectTest : ::testing::Test
{
    void SetUp() override
    {
        g_log.clear();
        manager = cSceneManager::GetInstance();
        manager->GetTypeRegistry().Register("probe", &cProbe::Create);
        // A test that marks the input as consumed leaves the mark set in the shared manager.
        // Without this reset a later input walk would end early.
        manager->SetInputConsumed(false);
    }
    void TearDown() override
    {
        // Takes the top entry off until none is left, so the loop relies on a call with false
        // removing that entry. The locals of the test body are already destroyed when this runs,
        // and a destroyed object has left the list by itself.
        while (cSceneObject* top = manager->GetTopModalWindow())
            manager->SetModalObject(top, false);
    }

    // The log lines that start with prefix, in order.
    static std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> out;
        // Calling rfind with position 0 looks for a match at the start of the line alone, which
        // makes it a starts-with test. A short prefix takes in longer words too: "input a" would
        // match both "input a" and "input a1".
        for (const std::string& line : g_log)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    cSceneManager* manager = nullptr;
};

// A matrix that only moves. The offset lies in the fourth row, so m[3][0] to m[3][2] hold x, y and
// z, which is where the later tests read positions and depths.
cMatrix Translation(f32 x, f32 y, f32 z)
{
    return cMatrix(cVector3d(x, y, z));
}

void ExpectMatrixNear(const cMatrix& a, const cMatrix& b)
{
    // Compares element by element with a tolerance, since products and inverses of float matrices
    // are not exact. A failure names the row and column that differ.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << "element " << r << "," << c;
}

// ---------------------------------------------------------------------------------------------
// Transform and colour

TEST_F(SceneObjectTest, WorldColourIsTheChannelMinimumDownTheTree)
{
    cSceneObject root("root", nullptr);
    // The children are made with new and handed to their parent, which deletes them in its
    // destructor. A child that was itself a local would be destroyed twice if its parent died
    // first.
    cSceneObject* parent = new cSceneObject("parent", &root);
    cSceneObject* child = new cSceneObject("child", parent);
    parent->GetTransform().SetColor(1.0f, 0.5f, 1.0f, 0.8f);
    child->GetTransform().SetColor(0.6f, 1.0f, 1.0f, 1.0f);
    root.UpdateWorld(false, false);
    // Each channel is the smaller of the two values: red min(1.0, 0.6) is 0.6, green min(0.5, 1.0)
    // is 0.5, blue stays 1.0 and alpha min(0.8, 1.0) is 0.8. A product would give the same numbers
    // here; the second half of the test tells the two apart.
    EXPECT_EQ(child->GetTransform().GetWorldColor(), sColor(0.6f, 0.5f, 1.0f, 0.8f));

    // A change at the parent alone reaches the clean child.
    parent->GetTransform().SetColor(0.2f, 1.0f, 1.0f, 1.0f);
    // Setting the parent's colour does not mark the child, so the world update has to pass the
    // change down by itself. An update that looked at the child's own flag alone would leave the
    // old colour.
    EXPECT_FALSE(child->GetTransform().IsColorDirty());
    root.UpdateWorld(false, false);
    // Red is min(0.2, 0.6), so 0.2, where a product would give 0.12. Green and alpha go back up
    // from 0.5 and 0.8 to 1.0, which shows that the world colour is worked out anew from the local
    // colours and not lowered from the previous result.
    EXPECT_EQ(child->GetTransform().GetWorldColor(), sColor(0.2f, 1.0f, 1.0f, 1.0f));
}

TEST_F(SceneObjectTest, WorldMatrixIsLocalTimesParentWorldAndFollowsParentChanges)
{
    cSceneObject root("root", nullptr);
    cSceneObject* parent = new cSceneObject("parent", &root);
    cSceneObject* child = new cSceneObject("child", parent);
    cMatrix scale(cVector3d(0, 0, 0), cVector3d(2, 2, 2));
    // The scale stands on the left and so acts first; the offset of 10 is added afterwards and is
    // not doubled. In the other order the parent would lie at x 20.
    parent->GetTransform().SetLocalMatrix(scale * Translation(10, 0, 0));
    child->GetTransform().SetLocalMatrix(Translation(1, 2, 3));
    root.UpdateWorld(false, false);
    // The child's offset (1, 2, 3) is doubled and then moved by the parent: x is 1 * 2 + 10 = 12,
    // y is 4 and z is 6. The inverse checked next has scale 0.5 and offset (-12, -4, -6) * 0.5 =
    // (-6, -2, -3).
    ExpectMatrixNear(child->GetTransform().GetWorldMatrix(),
                     cMatrix(cVector3d(12, 4, 6), cVector3d(2, 2, 2)));

    // The inverse is recomputed after the world moves.
    ExpectMatrixNear(child->GetTransform().GetInverseWorld(),
                     cMatrix(cVector3d(-6, -2, -3), cVector3d(0.5f, 0.5f, 0.5f)));
    // The new parent matrix has no scale, so the child ends at z 3 + 100 = 103 with scale 1. The
    // inverse was read once before this change, so a stored copy that was not renewed would show
    // up below.
    parent->GetTransform().SetLocalMatrix(Translation(0, 0, 100));
    root.UpdateWorld(false, false);
    ExpectMatrixNear(child->GetTransform().GetWorldMatrix(), Translation(1, 2, 103));
    ExpectMatrixNear(child->GetTransform().GetInverseWorld(), Translation(-1, -2, -103));
}

TEST_F(SceneObjectTest, EffectiveFlagsFollowEveryAncestor)
{
    cSceneObject root("root", nullptr);
    cSceneObject* a = new cSceneObject("a", &root);
    cSceneObject* b = new cSceneObject("b", a);
    // The effective flags are brought up to date by the world update, so they are read after one,
    // here and again after the change at a.
    root.UpdateWorld(false, false);
    EXPECT_TRUE(b->GetProperties().IsEffectiveVisible());
    EXPECT_TRUE(b->GetProperties().IsEffectiveEnabled());

    a->GetProperties().SetVisible(false);
    a->GetProperties().SetEnabled(false);
    root.UpdateWorld(false, false);
    EXPECT_FALSE(b->GetProperties().IsEffectiveVisible());
    EXPECT_FALSE(b->GetProperties().IsEffectiveEnabled());
    // Only the effective flag of b falls. Its own flag stays set, so b comes back by itself once
    // the ancestor is shown again.
    EXPECT_TRUE(b->GetProperties().IsVisible());
}

TEST_F(SceneObjectTest, PickBoxAndWorldBoundsFollowTheWorldMatrix)
{
    cSceneObject object("o", nullptr);
    object.GetTransform().SetLocalMatrix(Translation(100, 0, 0));
    object.UpdateWorld(false, false);
    // The bounds are set after the world update, so the world box no longer matches them and is
    // merely marked stale. It is computed on request by UpdateWorldBounds, which gives x from 100
    // - 1 = 99 to 100 + 1 = 101.
    object.GetTransform().SetLocalBounds(cBoundingBox(cVector3d(-1, -2, -3), cVector3d(1, 2, 3)));
    EXPECT_TRUE(object.GetTransform().IsWorldBoundsStale());
    object.GetTransform().UpdateWorldBounds();
    EXPECT_FALSE(object.GetTransform().IsWorldBoundsStale());
    EXPECT_FLOAT_EQ(object.GetTransform().GetWorldBounds().min.x, 99.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetWorldBounds().max.x, 101.0f);

    object.GetTransform().SetPickBox(true);
    // Switching the pick box on builds the flat box at once and leaves the deep one stale. The
    // flat box keeps the local x and y extents, here y up to 2, but its z range is stretched to
    // -1000 and 1000 whatever the bounds say.
    EXPECT_FALSE(object.GetTransform().IsFlatPickBoxStale());
    EXPECT_TRUE(object.GetTransform().IsDeepPickBoxStale());
    EXPECT_FLOAT_EQ(object.GetTransform().GetPickBox().GetLocalBox().min.z, -1000.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetPickBox().GetLocalBox().max.y, 2.0f);

    // Moving the object makes both boxes stale again.
    object.GetTransform().SetLocalMatrix(Translation(0, 0, 0));
    object.UpdateWorld(false, false);
    EXPECT_TRUE(object.GetTransform().IsFlatPickBoxStale());
    EXPECT_TRUE(object.GetTransform().IsDeepPickBoxStale());
    EXPECT_TRUE(object.GetTransform().IsWorldBoundsStale());

    // Asking for the pick box rebuilds the flat one under the new world matrix.
    const cOrientedBox& box = object.GetTransform().GetPickBox();
    // Reading the box changes state: the getter rebuilds the flat box when it is stale and clears
    // the mark. The matrix of the box has x 0 now, where the object's earlier position would give
    // 100.
    EXPECT_FALSE(object.GetTransform().IsFlatPickBoxStale());
    EXPECT_FLOAT_EQ(box.GetLocalBox().max.z, 1000.0f);
    EXPECT_FLOAT_EQ(box.GetMatrix().m[3][0], 0.0f);
}

TEST_F(SceneObjectTest, CursorOverBoundsTestsOnlyTheObjectsOwnBoxAheadOfTheRay)
{
    cSceneObject object("o", nullptr);
    object.GetTransform().SetLocalMatrix(Translation(100, 0, 0));
    object.UpdateWorld(false, false);
    object.GetTransform().SetLocalBounds(cBoundingBox(cVector3d(-1, -1, -1), cVector3d(1, 1, 1)));
    // A child whose box the ray crosses does not count: only the object's own bounds do.
    cSceneObject* child = new cSceneObject("c", &object);
    // Placed under the parent at x 100 this box reaches from 50 to 150 in x, while the parent's
    // own covers 99 to 101. A ray at x 120 therefore crosses the child alone.
    child->GetTransform().SetLocalBounds(cBoundingBox(cVector3d(-50, -50, -1), cVector3d(50, 50, 1)));

    struct Case
    {
        const char* name;
        cVector3d origin;
        cVector3d direction;
        bool over;
    };
    // The rays run along z through a box from z -1 to 1. Starting inside counts, and so does
    // touching the edge at x 101 and y 1, while a ray that starts at z 10 and points away has the
    // box behind it and misses.
    const Case cases[] = {
        {"straight through", {100, 0, -10}, {0, 0, 1}, true},
        {"beside the box", {103, 0, -10}, {0, 0, 1}, false},
        {"over the child only", {120, 0, -10}, {0, 0, 1}, false},
        {"starting inside", {100, 0, 0}, {0, 0, 1}, true},
        {"box behind the origin", {100, 0, 10}, {0, 0, 1}, false},
        {"on the edge", {101, 1, -10}, {0, 0, 1}, true},
    };
    for (const Case& c : cases)
    {
        // The object takes the ray from the manager and not as an argument, so it has to be set
        // before the question is asked.
        manager->SetPickRay(cRay(c.origin, c.direction));
        EXPECT_EQ(object.IsCursorOverBounds(), c.over) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Links: look-ups and re-parenting

TEST_F(SceneObjectTest, LookUpsByNamePathPropertyAndNumber)
{
    cSceneObject root("root", nullptr);
    new cSceneObject("a", &root);
    // Names need not be unique among siblings. A look-up takes the first match in child order,
    // which is the earlier "a" until the children are reordered below.
    cSceneObject* second = new cSceneObject("a", &root);
    cSceneObject* b = new cSceneObject("b", second);
    // The missing "item3" is deliberate: it makes the numbered search end before "item4".
    for (const char* name : {"item1", "item2", "item4"})
        new cSceneObject(name, &root);
    cSceneObject* empty = new cSceneObject("", &root);
    cSceneObject* tagged = new cSceneObject("t", &root);
    tagged->GetProperties().SetProperty("kind", "door");
    empty->GetProperties().SetProperty("kind", "door");

    cSceneLinks& links = root.GetLinks();
    // The first "a" has no "b", and the later "a" is not tried.
    EXPECT_EQ(links.FindByPath("a/b"), nullptr);
    EXPECT_EQ(second->GetLinks().FindByPath("b/"), b); // a trailing "/" is ignored
    EXPECT_EQ(links.FindByPath("a/"), links.FindChild("a"));
    EXPECT_NE(links.FindChild("a"), second);
    // An empty path is looked up as an empty name, so it finds the child named "" and not the root
    // itself.
    EXPECT_EQ(links.FindByPath(""), empty);
    EXPECT_EQ(links.FindChild("A"), nullptr);
    // With the second "a" in front it becomes the first match, and the same path now leads to b.
    // Moving a child can thus change what a path finds without a rename.
    root.GetLinks().MoveChild(second, true);
    EXPECT_EQ(links.FindByPath("a/b"), b);

    std::vector<cSceneObject*> items;
    // Counts up from 1 and stops at the first number without a child: item1 and item2 are taken,
    // item3 does not exist, and item4 is not reached.
    links.CollectNumbered(items, "item", 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetName(), "item1");
    EXPECT_EQ(items[1]->GetName(), "item2");

    // The search for one goes by child order. The unnamed child stands before "t", so it is found
    // first even though "t" was given the property earlier.
    EXPECT_EQ(links.FindChildByProperty("kind", "door"), empty);
    std::vector<cSceneObject*> doors;
    links.CollectByProperty(doors, "kind", "door");
    EXPECT_EQ(doors, (std::vector<cSceneObject*>{empty, tagged}));
}

TEST_F(SceneObjectTest, ReparentingKeepsWorldOrLocalAsAsked)
{
    cSceneObject root("root", nullptr);
    cSceneObject* from = new cSceneObject("from", &root);
    cSceneObject* to = new cSceneObject("to", &root);
    from->GetTransform().SetLocalMatrix(Translation(10, 0, 0));
    to->GetTransform().SetLocalMatrix(Translation(0, 50, 0));
    cSceneObject* kept = new cSceneObject("kept", from);
    cSceneObject* moved = new cSceneObject("moved", from);
    kept->GetTransform().SetLocalMatrix(Translation(1, 1, 1));
    moved->GetTransform().SetLocalMatrix(Translation(1, 1, 1));
    // The world matrices must be current before the move, because keeping the world position
    // starts from them.
    root.UpdateWorld(false, false);

    // With true the local matrix is worked out anew so that the object stays in place: its world
    // offset is (11, 1, 1), the new parent lies at y 50, so the local offset becomes (11, -49, 1).
    // With false the local offset (1, 1, 1) is kept and the object jumps to (1, 51, 1).
    kept->GetLinks().SetParent(to, true);
    moved->GetLinks().SetParent(to, false);
    root.UpdateWorld(false, false);
    EXPECT_EQ(kept->GetParent(), to);
    EXPECT_TRUE(from->GetChildren().empty());
    EXPECT_EQ(to->GetChildren(), (std::vector<cSceneObject*>{kept, moved}));
    ExpectMatrixNear(kept->GetTransform().GetWorldMatrix(), Translation(11, 1, 1));
    ExpectMatrixNear(kept->GetTransform().GetLocalMatrix(), Translation(11, -49, 1));
    ExpectMatrixNear(moved->GetTransform().GetWorldMatrix(), Translation(1, 51, 1));
}

TEST_F(SceneObjectTest, ReparentingToTheSameParentChangesNothing)
{
    cSceneObject root("root", nullptr);
    cSceneObject* a = new cSceneObject("a", &root);
    new cSceneObject("b", &root);
    root.UpdateWorld(false, false);
    // The mark is set by hand in place of a running walk. A change to the list of children clears
    // it, so finding it still set shows that the list was not touched.
    root.GetLinks().SetWalkValid(true);

    a->GetLinks().SetParent(&root, true);
    EXPECT_TRUE(root.GetLinks().IsWalkValid());
    EXPECT_FALSE(a->GetTransform().IsMatrixDirty());
    // Had the object been taken out and appended again, "b" would now be in front.
    EXPECT_EQ(root.GetChildren().front(), a);
}

TEST_F(SceneObjectTest, ReparentingBelowItselfIsRefused)
{
    cSceneObject root("root", nullptr);
    cSceneObject* a = new cSceneObject("a", &root);
    cSceneObject* b = new cSceneObject("b", a);
    // A link from a to its own descendant, or to itself, would close a ring that no root reaches
    // and in which a depth-first walk has no end. Both calls return quietly and leave the tree as
    // it was.
    a->GetLinks().SetParent(b, false);
    a->GetLinks().SetParent(a, false);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetChildren(), (std::vector<cSceneObject*>{b}));
}

TEST_F(SceneObjectTest, MoveInParentReordersAndEndsTheWalk)
{
    cSceneObject root("root", nullptr);
    cSceneObject* a = new cSceneObject("a", &root);
    cSceneObject* b = new cSceneObject("b", &root);
    root.GetLinks().SetWalkValid(true);
    // True moves the object to the front of its parent's list, false to the back. The order
    // matters beyond look-ups, as the update, input and render walks follow it. Clearing the walk
    // mark tells a running loop that its place in the list no longer holds.
    b->MoveInParent(true);
    EXPECT_EQ(root.GetChildren(), (std::vector<cSceneObject*>{b, a}));
    EXPECT_FALSE(root.GetLinks().IsWalkValid());

    cSceneObject detached("d", nullptr);
    detached.MoveInParent(false); // no parent: nothing to do
    EXPECT_EQ(detached.GetParent(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Properties and events

TEST_F(SceneObjectTest, PropertiesBindTheSortKeyAndLightingAndKeepOtherText)
{
    cSceneObject object("o", nullptr);
    // The properties are text, but "sort" and "light_rec" are tied to typed values of the object:
    // "-7" is read as the number -7. The tie works both ways, so SetSortKey(12) further down makes
    // the property read "12".
    object.GetProperties().SetProperty("sort", "-7");
    object.GetProperties().SetProperty("light_rec", "true");
    object.GetProperties().SetProperty("label", "hello");
    EXPECT_EQ(object.GetSortKey(), -7);
    EXPECT_TRUE(object.GetLightRec());
    EXPECT_EQ(object.GetProperties().GetProperty("label"), "hello");
    object.SetSortKey(12);
    EXPECT_EQ(object.GetProperties().GetProperty("sort"), "12");

    // Unknown names read as empty and are not created by reading.
    EXPECT_EQ(object.GetProperties().GetProperty("missing"), "");
    // Checked after the read above, since a look-up that inserts missing names would have made the
    // slot by then.
    EXPECT_FALSE(object.GetProperties().GetMap().HasSlot("missing"));
}

TEST_F(SceneObjectTest, SetEnabledRefreshesEvenWithoutAChange)
{
    cProbe probe("p", nullptr);
    // The object is enabled from the start, so this call changes nothing and still counts as a
    // refresh. A subclass must therefore expect RefreshState to be called with the state
    // unchanged.
    probe.GetProperties().SetEnabled(true);
    probe.GetProperties().SetEnabled(false);
    EXPECT_EQ(probe.refreshCount, 2);
    EXPECT_FALSE(probe.GetProperties().IsEnabled());
}

TEST_F(SceneObjectTest, SortKeyRecursiveReachesEveryDescendant)
{
    cSceneObject root("root", nullptr);
    cSceneObject* a = new cSceneObject("a", &root);
    cSceneObject* b = new cSceneObject("b", a);
    // The object itself gets the key as well as everything below it, whatever keys they had
    // before.
    root.SetSortKeyRecursive(100);
    EXPECT_EQ(root.GetSortKey(), 100);
    EXPECT_EQ(a->GetSortKey(), 100);
    EXPECT_EQ(b->GetSortKey(), 100);
}

TEST_F(SceneObjectTest, EventsHaveOneHandlerPerName)
{
    cEventRecorder first("first");
    cEventRecorder second("second");
    cSceneObject object("o", nullptr);
    object.FireEvent("on_click");                     // no entry: nothing
    EXPECT_FALSE(object.GetEventHandler("on_click")); // made empty on mention
    object.SetEventHandler("on_click", first.Handler());
    // Replaces the first handler. There is one slot for a name, so the event reaches the second
    // recorder alone and the log holds a single line.
    object.SetEventHandler("on_click", second.Handler());
    object.FireEvent("on_click");
    EXPECT_EQ(g_log, (std::vector<std::string>{"second o"}));
}

// ---------------------------------------------------------------------------------------------
// Update pass and deferred deletion

TEST_F(SceneObjectTest, UpdateWalksVisibleChildrenInOrderAndSkipsHiddenSubtrees)
{
    cProbe root("root", nullptr);
    cProbe* a = new cProbe("a", &root);
    new cProbe("a1", a);
    cProbe* hidden = new cProbe("hidden", &root);
    new cProbe("below_hidden", hidden);
    new cProbe("c", &root);
    // The child below keeps its own visible flag. It is left out because the walk does not go down
    // into a hidden object.
    hidden->GetProperties().SetVisible(false);
    root.Update(0.1f);
    EXPECT_EQ(Lines("update"),
              (std::vector<std::string>{"update root", "update a", "update a1", "update c"}));
}

// A visual whose update runs an action once.
class cActionController : public cSceneControllerBase
{
public:
    cActionController(cSceneObject* owner, std::function<void()> action)
        : cSceneControllerBase(owner), m_action(std::move(action))
    {
    }
    void Update(f32 dt) override
    {
        // The member is emptied before the action runs. The action thus runs once, also if it
        // leads back into this method, and later updates find nothing to do.
        if (m_action)
            std::exchange(m_action, nullptr)();
    }

private:
    std::function<void()> m_action;
};

// Plain objects with nothing to do are passed by once their subtree has been updated, and every
// change that gives the update work again brings the walk back to them, also one made by a
// handler during the walk to a subtree it has already passed.
TEST_F(SceneObjectTest, IdleSubtreesAreUpdatedAgainOnceSomethingGivesThemWork)
{
    // The members are initialised in the order they are declared, so a parent has to stand above
    // its children. Each case builds a scene of its own, and no change carries over to the next
    // one.
    struct sScene
    {
        cSceneObject root{"root", nullptr};
        cSceneObject* group = new cSceneObject("group", &root);
        cSceneObject* leaf = new cSceneObject("leaf", group);
        cSceneObject* other = new cSceneObject("other", group);
        cProbe* hidden = new cProbe("hidden", leaf);
        cSceneObject* late = new cSceneObject("late", &root);
    };
    struct sCase
    {
        const char* what;
        std::function<void(sScene&)> change;
        std::function<void(sScene&)> expect;
    };
    // Two updates follow a change, so a probe that gained work before the first one leaves two
    // lines. In the last case the child is added while the first walk is already past its parent,
    // so it is updated in the second walk alone and leaves one line.
    const sCase cases[] = {
        {"a child added", [](sScene& s) { new cProbe("added", s.leaf); },
         [](sScene&) {
             EXPECT_EQ(Lines("update"), (std::vector<std::string>{"update added", "update added"}));
         }},
        {"a controller installed", [](sScene& s) { s.leaf->SetController(new cStubController(s.leaf)); },
         [](sScene&) {
             EXPECT_EQ(Lines("update"), (std::vector<std::string>{"update leaf", "update leaf"}));
         }},
        {"a hidden child shown", [](sScene& s) { s.hidden->GetProperties().SetVisible(true); },
         [](sScene&) {
             EXPECT_EQ(Lines("update"), (std::vector<std::string>{"update hidden", "update hidden"}));
         }},
        {"a child flagged for deletion", [](sScene& s) { s.other->FlagForDeletion(); },
         [](sScene& s) { EXPECT_EQ(s.group->GetChildren(), std::vector<cSceneObject*>{s.leaf}); }},
        {"the fresh flag set", [](sScene& s) { s.leaf->GetProperties().SetFresh(true); },
         [](sScene& s) { EXPECT_FALSE(s.leaf->GetProperties().IsFresh()); }},
        {"a child added by a later sibling's visual during the walk",
         [](sScene& s)
         {
             sScene* scene = &s;
             // The action runs when "late" is updated, which is after "group" and everything below
             // it, as "late" is the last child of the root. The scene outlives the action, so
             // holding a pointer to it is enough.
             s.late->SetController(
                 new cActionController(s.late, [scene] { new cProbe("added", scene->leaf); }));
         },
         [](sScene&) { EXPECT_EQ(Lines("update"), std::vector<std::string>{"update added"}); }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        sScene scene;
        scene.hidden->GetProperties().SetVisible(false);
        // These two passes let the scene settle: by now the idle subtrees have been updated and
        // may be passed by. Without them the updates after the change would visit everything
        // anyway and the case would prove nothing.
        scene.root.Update(0.1f);
        scene.root.Update(0.1f);
        g_log.clear();
        c.change(scene);
        // A change made during a walk takes effect in the next one.
        scene.root.Update(0.1f);
        scene.root.Update(0.1f);
        c.expect(scene);
        g_log.clear();
    }
}

TEST_F(SceneObjectTest, FlaggedChildrenAreDeletedByTheParentsUpdateOnly)
{
    cEventRecorder deleted("deleted");
    cProbe root("root", nullptr);
    cProbe* hidden = new cProbe("hidden", &root);
    // Put below a hidden parent so that its deletion has to wait. The update does not enter hidden
    // objects, and a flagged child is deleted by the update of its own parent.
    cProbe* orphan = new cProbe("orphan", hidden);
    cProbe* x = new cProbe("x", &root);
    cProbe* y = new cProbe("y", &root);
    new cProbe("z", &root);
    for (cSceneObject* o :
         {static_cast<cSceneObject*>(orphan), static_cast<cSceneObject*>(x), static_cast<cSceneObject*>(y)})
        o->SetEventHandler("on_delete", deleted.Handler());
    hidden->GetProperties().SetVisible(false);

    orphan->FlagForDeletion();
    x->FlagForDeletion();
    y->FlagForDeletion();
    EXPECT_TRUE(Lines("deleted").empty()); // flagging deletes nothing
    root.Update(0.1f);

    // Both adjacent flagged children went in one pass, and the walk went on to z.
    EXPECT_EQ(Lines("deleted"), (std::vector<std::string>{"deleted x in root", "deleted y in root"}));
    // What is left is "hidden" and "z". "hidden" still holds its flagged child, which does not
    // count here.
    EXPECT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(Lines("update").back(), "update z");
    // Under a hidden parent the flagged child waits until the parent is shown.
    EXPECT_EQ(hidden->GetChildren().size(), 1u);
    hidden->GetProperties().SetVisible(true);
    root.Update(0.1f);
    EXPECT_EQ(Lines("deleted").back(), "deleted orphan in hidden");
    EXPECT_TRUE(hidden->GetChildren().empty());
}

TEST_F(SceneObjectTest, ChildrenDieWhileTheirParentIsStillWhole)
{
    cEventRecorder deleted("deleted");
    // Made on the heap so that the deletion can be placed exactly, with the recorder still alive
    // and the log still to be read afterwards.
    cSceneObject* parent = new cSceneObject("parent", nullptr);
    cSceneObject* first = new cSceneObject("first", parent);
    cSceneObject* last = new cSceneObject("last", parent);
    parent->SetEventHandler("on_delete", deleted.Handler());
    first->SetEventHandler("on_delete", deleted.Handler());
    last->SetEventHandler("on_delete", deleted.Handler());
    delete parent;
    // The parent's handler first, then its children, the last one first, each still
    // able to read its parent's name.
    EXPECT_EQ(g_log, (std::vector<std::string>{"deleted parent", "deleted last in parent",
                                               "deleted first in parent"}));
}

TEST_F(SceneObjectTest, UpdateWalkEndsWhenAHandlerChangesTheChildren)
{
    cProbe root("root", nullptr);
    new cProbe("a", &root);
    cSceneObject* adder = new cSceneObject("adder", &root);
    new cProbe("c", &root);
    // A visual whose update adds a sibling, as a window opening a dialog would.
    class cAdder : public cSceneControllerBase
    {
    public:
        using cSceneControllerBase::cSceneControllerBase;
        // The new object joins the very list the root is walking at this moment.
        void Update(f32) override { new cProbe("added", m_owner->GetParent()); }
    };
    adder->SetController(new cAdder(adder));
    root.Update(0.1f);
    // The walk stops after "adder": neither "c" nor the new object is updated in this pass,
    // although both are visible children of the root. Appending may move the list in memory, so an
    // iterator kept across the call could not be relied on.
    EXPECT_EQ(Lines("update"), (std::vector<std::string>{"update root", "update a"}));
    EXPECT_EQ(root.GetChildren().back()->GetName(), "added");
}

// ---------------------------------------------------------------------------------------------
// Input walk

TEST_F(SceneObjectTest, InputWalkIsDepthFirstParentFirstOverVisibleEnabledChildren)
{
    cProbe root("root", nullptr);
    cProbe* a = new cProbe("a", &root);
    new cProbe("a1", a);
    new cProbe("hidden", &root);
    new cProbe("disabled", &root);
    new cProbe("b", &root);
    root.GetLinks().FindChild("hidden")->GetProperties().SetVisible(false);
    root.GetLinks().FindChild("disabled")->GetProperties().SetEnabled(false);
    // The argument tells the walk whether the modal list limits who is asked. With false every
    // object it visits gets both steps, first "pre" and then "input", before its children are
    // entered.
    root.ProcessInput(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"pre root", "input root", "pre a", "input a", "pre a1",
                                               "input a1", "pre b", "input b"}));
}

TEST_F(SceneObjectTest, ConsumedInputEndsTheWalk)
{
    cProbe root("root", nullptr);
    cProbe* a = new cProbe("a", &root);
    new cProbe("a1", a);
    new cProbe("b", &root);
    // The mark lies in the manager and not in the object, so it ends the walk at both levels: "a1"
    // below and "b" beside are not asked.
    a->onInput = [this](cProbe*) { manager->SetInputConsumed(true); };
    root.ProcessInput(false);
    EXPECT_EQ(Lines("input"), (std::vector<std::string>{"input root", "input a"}));
}

TEST_F(SceneObjectTest, HidingASiblingGoesOnButRemovingAChildEndsTheLevel)
{
    struct sCase
    {
        const char* what;
        std::function<void(cProbe* self, cProbe* sibling)> act;
        std::vector<std::string> asked;
    };
    // Hiding leaves the list of children as it was, so the walk skips the hidden one and goes on
    // to "c". Removing or adding a child changes the list, and the walk of that level ends even
    // though "c" is still there.
    const std::vector<sCase> cases = {
        {"hide the next sibling",
         [](cProbe*, cProbe* s) { s->GetProperties().SetVisible(false); },
         {"input root", "input a", "input c"}},
        {"remove the next sibling",
         [](cProbe*, cProbe* s) { s->GetLinks().SetParent(nullptr, false); },
         {"input root", "input a"}},
        {"add a child to the parent",
         [](cProbe* self, cProbe*) { new cProbe("new", self->GetParent()); },
         {"input root", "input a"}},
    };
    for (const sCase& c : cases)
    {
        g_log.clear();
        cProbe root("root", nullptr);
        cProbe* a = new cProbe("a", &root);
        cProbe* b = new cProbe("b", &root);
        new cProbe("c", &root);
        // Captures by reference, which is enough because the walk runs within this pass of the
        // loop, while both the case and the sibling exist.
        a->onInput = [&](cProbe* self) { c.act(self, b); };
        root.ProcessInput(false);
        EXPECT_EQ(Lines("input"), c.asked) << c.what;
        // A sibling that was taken out of the tree has no parent left to delete it. In the other
        // cases it still belongs to the root, and deleting it here is not needed.
        if (!b->GetParent())
            delete b;
    }
}

TEST_F(SceneObjectTest, OnlyTheTopModalObjectIsAskedAndItsAnswerReachesItsChildren)
{
    cProbe root("root", nullptr);
    cProbe* lower = new cProbe("lower", &root);
    new cProbe("lower_child", lower);
    cProbe* top = new cProbe("top", &root);
    new cProbe("top_child", top);
    manager->SetModalObject(lower, true);
    // The object added last is the top one. "lower" stays in the list beneath it and gets its turn
    // again once the top is taken off.
    manager->SetModalObject(top, true);

    struct sCase
    {
        bool topAnswer;
        std::vector<std::string> asked;
    };
    // An answer of false lets the question go on to the children of the top object, and true ends
    // it there. Objects outside the top one are not asked in either case.
    for (const sCase& c : {sCase{false, {"input top", "input top_child"}}, sCase{true, {"input top"}}})
    {
        g_log.clear();
        top->result = c.topAnswer;
        root.ProcessInput(true);
        EXPECT_EQ(Lines("input"), c.asked) << "top answers " << c.topAnswer;
        // Everything visible is still visited.
        EXPECT_EQ(Lines("pre").size(), 5u);
    }

    // With the top one gone the lower one is asked again.
    manager->SetModalObject(top, false);
    g_log.clear();
    root.ProcessInput(true);
    EXPECT_EQ(Lines("input"), (std::vector<std::string>{"input lower", "input lower_child"}));
}

// A puzzle keeps the game panel beside it live: the panel and its buttons are asked while the puzzle
// is the top modal object, and no longer once a window opened over both is the top.
TEST_F(SceneObjectTest, TheObjectKeptLiveBesideTheTopModalObjectIsAsked)
{
    cProbe root("root", nullptr);
    cProbe* panel = new cProbe("panel", &root);
    new cProbe("button", panel);
    cProbe* puzzle = new cProbe("puzzle", &root);
    cProbe* options = new cProbe("options", &root);
    new cProbe("other", &root);
    // The third argument names the object that stays live beside the modal one. It is tied to this
    // entry, not to the whole list.
    manager->SetModalObject(puzzle, true, panel);

    struct sCase
    {
        const char* what;
        std::vector<std::string> asked;
    };
    const auto walk = [&](const sCase& c)
    {
        g_log.clear();
        root.ProcessInput(true);
        EXPECT_EQ(Lines("input"), c.asked) << c.what;
    };
    // The order is that of the tree: the panel was added to the root before the puzzle, so it is
    // asked first although the puzzle is the modal one.
    walk({"puzzle on top", {"input panel", "input button", "input puzzle"}});
    // The puzzle keeps its entry and its panel underneath. The tie counts only while the puzzle is
    // on top, so closing the options brings the panel back without another call for it.
    manager->SetModalObject(options, true);
    walk({"options over the puzzle", {"input options"}});
    manager->SetModalObject(options, false);
    walk({"options closed", {"input panel", "input button", "input puzzle"}});
    // Made modal again without it (the puzzle waiting for a dialogue), the panel is not asked.
    manager->SetModalObject(puzzle, true);
    walk({"puzzle alone", {"input puzzle"}});
    manager->SetModalObject(puzzle, true, panel);
    // Deleting the panel has to end the tie as well, or the manager would be left with a pointer
    // to an object that is gone. The puzzle stays modal.
    delete panel;
    walk({"panel deleted", {"input puzzle"}});
    EXPECT_FALSE(manager->IsLiveBesideTopModal(panel));
}

TEST_F(SceneObjectTest, ADeletedModalObjectLeavesTheModalList)
{
    cProbe root("root", nullptr);
    cProbe* lower = new cProbe("lower", &root);
    cProbe* top = new cProbe("top", &root);
    manager->SetModalObject(lower, true);
    manager->SetModalObject(top, true);
    // The list must drop an object whichever way it dies. This one is deleted by the root's
    // update, and the lower one further down by a plain delete.
    top->FlagForDeletion();
    root.Update(0.1f);
    EXPECT_EQ(manager->GetTopModalWindow(), lower);
    delete lower;
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Render collection and drawing

TEST_F(SceneObjectTest, CollectionSkipsTransparentHiddenAndFreshSubtrees)
{
    cProbe root("root", nullptr);
    cProbe* faint = new cProbe("faint", &root);
    new cProbe("faint_child", faint);
    cProbe* hidden = new cProbe("hidden", &root);
    new cProbe("hidden_child", hidden);
    cProbe* fresh = new cProbe("fresh", &root);
    new cProbe("fresh_child", fresh);
    cSceneObject* group = new cSceneObject("group", &root); // no visual: no entry
    cSceneObject* custom = new cSceneObject("custom", group);
    custom->SetAlwaysCollect(true);
    // An alpha this close to zero counts as transparent though it is not exactly zero. The
    // children go with it, because a world alpha is at most that of the parent.
    faint->GetTransform().SetColor(1, 1, 1, 0.00005f);
    hidden->GetProperties().SetVisible(false);
    fresh->GetProperties().SetFresh(true);
    root.UpdateWorld(false, false);

    EXPECT_EQ(CollectedNames(root), (std::vector<std::string>{"root", "custom"}));

    // A fresh object is drawn from the update after it was shown.
    root.Update(0.0f);
    const std::vector<std::string> names = CollectedNames(root);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[1], "fresh");
}

TEST_F(SceneObjectTest, CollectionFollowsTheChildrenThroughEveryChangeOfTheTree)
{
    // One tree changed step by step in every way the children, the visuals and the flags change; after
    // each step the collection must be the depth-first child order of what is shown and draws.
    cSceneObject root("root", nullptr);
    // The map keeps its pointers after the objects are deleted. The steps run in order on one
    // tree, so a later step must not name an object that an earlier one deleted; after "d" is gone
    // this also covers "b" and all that was below it.
    std::map<std::string, cSceneObject*> o;
    // The objects have no visual, so they are set to be collected regardless. The root is not made
    // this way and therefore does not appear in the expected lists.
    auto make = [&](const std::string& name, cSceneObject* parent)
    {
        cSceneObject* object = new cSceneObject(name, parent);
        object->SetAlwaysCollect(true);
        o[name] = object;
    };
    for (const char* name : {"a", "b", "c", "d"})
        make(name, &root);
    make("b1", o["b"]);
    make("b2", o["b"]);
    o["p"] = new cProbe("p", o["b"]); // a subclass: collected through its own operation
    struct sStep
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Each expected list builds on the steps before it. For example, "b" moved under "d" carries
    // its children along, so deleting "d" later also removes b, b2, b1 and g and leaves a, f and
    // e.
    const std::vector<sStep> steps = {
        {"as built", [] {}, {"a", "b", "b1", "b2", "p", "c", "d"}},
        {"c moved to the front", [&] { o["c"]->MoveInParent(true); }, {"c", "a", "b", "b1", "b2", "p", "d"}},
        {"a moved to the back", [&] { o["a"]->MoveInParent(false); }, {"c", "b", "b1", "b2", "p", "d", "a"}},
        {"the last child moved to the back",
         [&] { o["a"]->MoveInParent(false); },
         {"c", "b", "b1", "b2", "p", "d", "a"}},
        {"b1 moved to the back among its siblings",
         [&] { o["b1"]->MoveInParent(false); },
         {"c", "b", "b2", "p", "b1", "d", "a"}},
        {"b re-parented under d",
         [&] { o["b"]->GetLinks().SetParent(o["d"], false); },
         {"c", "d", "b", "b2", "p", "b1", "a"}},
        {"p, in the middle, flagged and deleted by the update",
         [&]
         {
             // The flag alone would change nothing in the collection. The update that follows
             // deletes the object, and its place between "b2" and "b1" has to close up.
             o["p"]->FlagForDeletion();
             root.Update(0.0f);
         },
         {"c", "d", "b", "b2", "b1", "a"}},
        {"the first child deleted directly", [&] { delete o["c"]; }, {"d", "b", "b2", "b1", "a"}},
        {"children appended",
         [&] { make("e", &root), make("f", o["a"]), make("g", o["b"]); },
         {"d", "b", "b2", "b1", "g", "a", "f", "e"}},
        {"d, with its subtree, deleted directly", [&] { delete o["d"]; }, {"a", "f", "e"}},
        {"a hidden", [&] { o["a"]->GetProperties().SetVisible(false); }, {"e"}},
        {"a shown, fresh",
         [&]
         {
             // Shown and fresh in the same step, so "a" stays out together with its child "f". The
             // update in the next step brings both in.
             o["a"]->GetProperties().SetVisible(true);
             o["a"]->GetProperties().SetFresh(true);
         },
         {"e"}},
        {"a updated", [&] { root.Update(0.0f); }, {"a", "f", "e"}},
        {"a collected no more", [&] { o["a"]->SetAlwaysCollect(false); }, {"f", "e"}},
        {"a given a visual", [&] { o["a"]->SetController(new cStubController(o["a"])); }, {"a", "f", "e"}},
        {"a without its visual", [&] { o["a"]->SetController(nullptr); }, {"f", "e"}},
        {"e taken out of the tree and f put last",
         [&]
         {
             // Once out of the tree "e" belongs to the test, which deletes it. "f" is then
             // appended to the root after "a", so the order is kept for the step that collects "a"
             // again.
             o["e"]->GetLinks().SetParent(nullptr, false);
             delete o["e"];
             o["f"]->GetLinks().SetParent(&root, false);
         },
         {"f"}},
        {"a collected again", [&] { o["a"]->SetAlwaysCollect(true); }, {"a", "f"}},
    };
    for (const sStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        root.UpdateWorld(false, false);
        EXPECT_EQ(CollectedNames(root), step.expected);
    }
}

TEST_F(SceneObjectTest, CollectionCarriesTheCurrentCameraOfTheWalk)
{
    // An object that stands in for a camera object: it stores its camera into the walk.
    class cCameraLike : public cSceneObject
    {
    public:
        cCameraLike(cSceneObject* parent, cCamera* camera) : cSceneObject("cam", parent), m_camera(camera) {}
        void CollectRenderEntries(cRenderList& list, cCamera*& current) override
        {
            // The camera is stored before the base walk, so that entries made from here on carry
            // it. It is not put back afterwards, because the reference belongs to the whole walk.
            current = m_camera;
            cSceneObject::CollectRenderEntries(list, current);
        }

    private:
        cCamera* m_camera;
    };
    cCamera* fake = reinterpret_cast<cCamera*>(0x1000); // compared only, never used
    cSceneObject root("root", nullptr);
    new cProbe("before", &root);
    // The camera sits one level down, inside the group, while "after" is a sibling of the group.
    // The camera therefore has to survive the return from the subtree to reach that entry.
    cSceneObject* group = new cSceneObject("group", &root);
    new cCameraLike(group, fake);
    new cProbe("after", &root);
    cRenderList list;
    cCamera* camera = nullptr;
    root.CollectRenderEntries(list, camera);
    // The group and the camera object have no visual and make no entry. The two entries are
    // "before", met while the camera was still null, and "after".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].camera, nullptr);
    EXPECT_EQ(list[1].camera, fake);
}

TEST_F(SceneObjectTest, CollectedEntriesCarryTheDrawOrderOfTheirSortKeyAndWorldDepth)
{
    // Each case places a child under a parent at z 5 in one way, then collects after the world
    // update: the entry's order is the sort key with the world z, and the depth the transform keeps
    // is the world matrix's z.
    struct sCase
    {
        const char* how;
        std::function<void(cSceneObject* child)> place;
        i32 sortKey;
        f32 worldZ;
    };
    // The world z is the local z, scaled by the parent, plus the parent's 5: 3 + 5 = 8, -5 + 5 = 0
    // and, with scale 2, 4 * 2 + 5 = 13. A world matrix set directly gives its own z of -7 and
    // does not get the 5 added.
    const std::vector<sCase> cases = {
        {"local matrix", [](cSceneObject* c) { c->GetTransform().SetLocalMatrix(Translation(1, 2, 3)); }, 0,
         8.0f},
        {"world matrix", [](cSceneObject* c) { c->GetTransform().SetWorldMatrix(Translation(0, 0, -7)); }, 2,
         -7.0f},
        {"negative key", [](cSceneObject* c) { c->GetTransform().SetLocalMatrix(Translation(0, 0, -5)); }, -3,
         0.0f},
        {"sort property", [](cSceneObject* c) { c->GetProperties().SetProperty("sort", "9"); }, 9, 5.0f},
        {"scaled parent space",
         [](cSceneObject* c)
         {
             c->GetParent()->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0, 0, 5), cVector3d(2, 2, 2)));
             c->GetTransform().SetLocalMatrix(Translation(0, 0, 4));
         },
         0, 13.0f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        cSceneObject root("root", nullptr);
        cSceneObject* parent = new cSceneObject("parent", &root);
        parent->GetTransform().SetLocalMatrix(Translation(0, 0, 5));
        cSceneObject* child = new cSceneObject("child", parent);
        child->SetAlwaysCollect(true);
        child->SetSortKey(c.sortKey);
        // The tree is brought up to date before the child is placed, so that the change under test
        // is what the depth has to follow, not leftovers from the construction.
        root.UpdateWorld(false, false);
        c.place(child);
        // The depth follows the world matrix at every moment, also before the next world update.
        EXPECT_EQ(child->GetTransform().GetWorldDepth(), child->GetTransform().GetWorldMatrix().m[3][2]);
        root.UpdateWorld(false, false);

        const cTransform& t = child->GetTransform();
        EXPECT_NEAR(t.GetWorldMatrix().m[3][2], c.worldZ, 1e-4f);
        // Compared exactly, unlike the line above: the depth is the same number as the matrix
        // element and not a second computation, so no rounding can lie between them.
        EXPECT_EQ(t.GetWorldDepth(), t.GetWorldMatrix().m[3][2]);
        cRenderList list;
        cCamera* camera = nullptr;
        root.CollectRenderEntries(list, camera);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].object, child);
        // The order is built from the z the matrix really holds and not from the expected one. The
        // comparison is exact, and a small rounding difference in z could give another order.
        EXPECT_EQ(list[0].order, cSceneManager::MakeRenderOrder(c.sortKey, t.GetWorldMatrix().m[3][2]));
    }
}

TEST_F(SceneObjectTest, EntriesTellTheDrawWalkWhatToCallWithoutTheObject)
{
    // A plain object's entry names its visual and lighting flag, so that the draw walk reads neither the
    // object nor its node; any other type draws through its own Render.
    struct sCase
    {
        const char* what;
        bool probe;
        bool visual;
        bool lightRec;
        std::vector<std::string> drawn;
    };
    const std::vector<sCase> cases = {
        {"plain with a visual", false, true, true, {"render plain"}},
        {"plain with a visual, unlit", false, true, false, {"render plain"}},
        {"plain without a visual", false, false, true, {}},
        {"another type", true, true, true, {"render probe"}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSceneObject root("root", nullptr);
        cSceneObject* object = c.probe ? new cProbe("probe", &root) : new cSceneObject("plain", &root);
        if (!c.probe)
        {
            // Makes sure there is an entry even in the case without a visual. The draw walk then
            // has to cope with a plain entry whose visual is null, and draws nothing for it.
            object->SetAlwaysCollect(true);
            if (c.visual)
                object->SetController(new cStubController(object));
        }
        object->SetLightRec(c.lightRec);
        root.UpdateWorld(false, false);
        cRenderList list;
        cCamera* camera = nullptr;
        root.CollectRenderEntries(list, camera);
        ASSERT_EQ(list.size(), 1u);
        const sRenderEntry& entry = list[0];
        EXPECT_EQ(entry.object, object);
        EXPECT_EQ(entry.plain, !c.probe);
        // A probe does have a visual, but its entry leaves the field null, because the draw has to
        // go through the object and its own Render. Taking the visual from the entry would pass
        // over what a subclass does there.
        EXPECT_EQ(entry.visual, c.probe ? nullptr : object->GetController());
        if (!c.probe)
        {
            EXPECT_EQ(entry.lightRec, c.lightRec);
        }
        g_log.clear();
        // Draws from the entry alone, without a render pass around it. The log was cleared just
        // before, so it holds what this call drew and nothing from the set-up.
        cSceneObject::RenderEntry(entry, cSceneObject::GetVisualChanges());
        EXPECT_EQ(g_log, c.drawn);
    }
}

// A visual as large as the largest the pool serves and one of the heap's; one aligned beyond the pool's
// blocks.
template <std::size_t Bytes> class cSizedVisual : public cSceneControllerBase
{
public:
    explicit cSizedVisual(cSceneObject* owner) : cSceneControllerBase(owner)
    {
        // Writes the visual to its last byte, so that a slot smaller than the object would be
        // overrun here and could spoil a neighbour or be reported by the sanitizer.
        std::fill(std::begin(bytes), std::end(bytes), char(7));
    }
    // The array takes what the base leaves of the wanted size, so the template argument sets the
    // size of the whole object. It must be larger than the base: the subtraction is unsigned and
    // would wrap instead of going negative.
    char bytes[Bytes - sizeof(cSceneControllerBase)];
};
class alignas(128) cAlignedVisual : public cSceneControllerBase
{
public:
    explicit cAlignedVisual(cSceneObject* owner) : cSceneControllerBase(owner) {}
    float values[4] = {1, 2, 3, 4};
};

TEST_F(SceneObjectTest, VisualsOfEverySizeAndAlignmentAreMadeAndDeletedWhole)
{
    cSceneObject root("root", nullptr);
    std::vector<cSceneObject*> objects;
    // Several rounds, so that slots of one size are handed out next to each other and a wrong size
    // or offset would show in the later ones.
    for (int i = 0; i < 3; ++i)
    {
        cSceneObject* a = new cSceneObject("a", &root);
        a->SetController(new cAlignedVisual(a));
        cSceneObject* b = new cSceneObject("b", &root);
        b->SetController(new cSizedVisual<cSizeClassPool::kMaxSize>(b));
        cSceneObject* c = new cSceneObject("c", &root);
        c->SetController(new cSizedVisual<cSizeClassPool::kMaxSize + 16>(c));
        // The granule is the alignment common to pool and heap visuals. The first kind asks for
        // more, a multiple of 128, which is checked on its own below.
        for (cSceneObject* o : {a, b, c})
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o->GetController()) % cSizeClassPool::kGranule, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a->GetController()) % 128, 0u);
        EXPECT_EQ(static_cast<cAlignedVisual*>(a->GetController())->values[3], 4.0f);
        // Read back after all three visuals of the round exist, so a later allocation that
        // overlapped an earlier one could be seen in its contents.
        EXPECT_EQ(static_cast<cSizedVisual<cSizeClassPool::kMaxSize + 16>*>(c->GetController())->bytes[511],
                  7);
    }
    // Replaced and deleted with their objects: the sanitizer build sees each one's size and lifetime.
    root.GetChildren()[0]->SetController(new cStubController(root.GetChildren()[0]));
}

TEST_F(SceneObjectTest, VisualsMadeInTurnLieInARowWhateverIsMadeBetweenThem)
{
    if (KV2_ADDRESS_SANITIZER)
        GTEST_SKIP() << "visuals are heap blocks of their own under the sanitizer";
    // As a template builds a scene: each object, then its visual, with the objects' own allocations
    // between the visuals. Two visual types of different sizes alternate; no other visual of the
    // program has their sizes, so that no slot given back by an earlier test is handed out between.
    using cNarrow = cSizedVisual<432>;
    using cWide = cSizedVisual<464>;
    cSceneObject root("root", nullptr);
    std::vector<cSceneControllerBase*> narrow;
    std::vector<cSceneControllerBase*> wide;
    for (int i = 0; i < 40; ++i)
    {
        cSceneObject* object =
            new cSceneObject("object with a long name that the heap must hold " + std::to_string(i), &root);
        object->SetController(new cNarrow(object));
        narrow.push_back(object->GetController());
        // The second object hangs below the first and not below the root. The root's children are
        // thus the owners of the narrow visuals in the order they were made, which the look-up by
        // index further down relies on.
        cSceneObject* other = new cSceneObject("other", object);
        other->SetController(new cWide(other));
        wide.push_back(other->GetController());
    }
    // The number of places where a visual does not lie right after the one made before it: a new
    // block may start once within the row.
    const auto jumps = [](const std::vector<cSceneControllerBase*>& row, std::size_t size)
    {
        int count = 0;
        for (size_t i = 1; i < row.size(); ++i)
            if (reinterpret_cast<const char*>(row[i]) - reinterpret_cast<const char*>(row[i - 1]) !=
                std::ptrdiff_t(cSizeClassPool::GetSlotSize(size)))
                ++count;
        return count;
    };
    EXPECT_LE(jumps(narrow, sizeof(cNarrow)), 1);
    EXPECT_LE(jumps(wide, sizeof(cWide)), 1);

    // A deleted object's visual gives its place to the next visual of its size.
    cSceneControllerBase* freed = narrow[5];
    // Index 5 is the owner of narrow[5], since both lists grew by one in each round.
    cSceneObject* owner = root.GetChildren()[5];
    // Taking the visual off deletes it and gives its slot back. The old pointer is kept for its
    // address alone and compared with the next visual of that size, which has to receive the same
    // slot.
    owner->SetController(nullptr);
    cSceneObject* later = new cSceneObject("later", &root);
    later->SetController(new cNarrow(later));
    EXPECT_EQ(later->GetController(), freed);
}

TEST_F(SceneObjectTest, RenderSubtreeDrawsVisibleNonFreshObjectsImmediately)
{
    cProbe root("root", nullptr);
    cProbe* a = new cProbe("a", &root);
    new cProbe("a1", a);
    new cProbe("hidden", &root);
    new cProbe("fresh", &root);
    root.GetLinks().FindChild("hidden")->GetProperties().SetVisible(false);
    root.GetLinks().FindChild("fresh")->GetProperties().SetFresh(true);
    // Draws during the walk itself, parent before child, without a render list. Hidden and fresh
    // children are left out, as in the collection.
    root.RenderSubtree();
    EXPECT_EQ(g_log, (std::vector<std::string>{"render root", "render a", "render a1"}));
}

// ---------------------------------------------------------------------------------------------
// Picking

TEST_F(SceneObjectTest, PickRayIsTakenIntoLocalSpaceAndHitTestsReachFreshChildren)
{
    cProbe root("root", nullptr);
    cProbe* target = new cProbe("target", &root);
    cProbe* fresh = new cProbe("fresh", &root);
    cProbe* disabled = new cProbe("disabled", &root);
    // The ray is moved by -10 in x and halved: the origin (12, 4, -100) becomes (1, 2, -50) and
    // the direction 200 becomes 100. As the direction is scaled with the origin, a distance along
    // the ray means the same in both spaces.
    target->GetTransform().SetLocalMatrix(cMatrix(cVector3d(10, 0, 0), cVector3d(2, 2, 2)));
    fresh->GetProperties().SetFresh(true);
    disabled->GetProperties().SetEnabled(false);
    // This visual would report a hit if it were asked, so the false answer of the first hit test
    // shows that disabled objects are not tried.
    disabled->Stub()->hits = true;
    root.UpdateWorld(false, false);
    manager->SetPickRay(cRay(cVector3d(12, 4, -100), cVector3d(0, 0, 200)));

    cRay local;
    target->GetPickRay(&local);
    EXPECT_NEAR(local.origin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(local.origin.y, 2.0f, 1e-5f);
    EXPECT_NEAR(local.origin.z, -50.0f, 1e-4f);
    EXPECT_NEAR(local.direction.z, 100.0f, 1e-4f); // kept in local units, not normalised

    EXPECT_FALSE(root.HitTest());
    // A fresh object can be hit although it is not drawn yet. The walk asks one visual after
    // another while they answer false, parent first.
    EXPECT_EQ(Lines("hit"), (std::vector<std::string>{"hit root", "hit target", "hit fresh"}));
    fresh->Stub()->hits = true;
    EXPECT_TRUE(root.HitTest());
    EXPECT_TRUE(fresh->HitTestVisual(cRay()));
    cSceneObject plain("plain", nullptr);
    // An object without a visual has nothing to ask and answers false.
    EXPECT_FALSE(plain.HitTestVisual(cRay()));
}

// ---------------------------------------------------------------------------------------------
// Building from a template node

cSceneNodeDesc Node(const std::string& name, i32 type)
{
    // Fields that are not set here keep their defaults, and the tests change only those they are
    // about.
    cSceneNodeDesc node;
    node.name = name;
    node.typeIndex = type;
    return node;
}

TEST_F(SceneObjectTest, ApplyDescBuildsChildrenByTypeAndCallsOnLoadedBottomUp)
{
    // The index depends on what has been registered and is therefore looked up by name. A missing
    // type gives a negative index, which would quietly build plain objects, so the test ends here
    // in that case.
    const i32 probe = manager->FindTypeIndex("probe");
    ASSERT_GE(probe, 0);
    cSceneNodeDesc root = Node("ignored", probe);
    root.model = "box";
    root.animations = {{"walk", 2.0f}};
    root.local = Translation(1, 2, 3);
    root.color = sColor(0.5f, 1.0f, 1.0f, 0.25f);
    root.properties = {{"sort", "5"}, {"caption", "hi"}};
    cSceneNodeDesc shown = Node("shown", probe);
    shown.children.push_back(Node("grandchild", probe));
    cSceneNodeDesc hidden = Node("hidden", probe);
    hidden.visible = false;
    hidden.enable = false;
    cSceneNodeDesc needsShaders = Node("needs_shaders", probe);
    needsShaders.shaderRequirement = cSceneNodeDesc::kShaderMustBe;
    cSceneNodeDesc withoutShaders = Node("without_shaders", probe);
    withoutShaders.shaderRequirement = cSceneNodeDesc::kShaderMustNotBe;
    // Neither -1 nor 100000 is the index of a known type. Such a node still builds a child, as a
    // plain object with the node's name, so the rest of the tree is not lost.
    cSceneNodeDesc unknown = Node("unknown", -1);
    cSceneNodeDesc beyond = Node("beyond", 100000);
    // The nodes are copied into the list, so whatever belongs to a child, such as its own children
    // and flags, has to be filled in before this line.
    root.children = {shown, hidden, needsShaders, withoutShaders, unknown, beyond};

    cProbe object("object", nullptr);
    object.GetProperties().SetVisible(false); // the object's own flags are not the node's
    object.ApplyDesc(root);

    EXPECT_EQ(Lines("model"), (std::vector<std::string>{"model box"}));
    // Only the number of lines is checked, because the text holds the speed as std::to_string
    // prints it, with six decimals.
    EXPECT_EQ(Lines("speed").size(), 1u);
    // Read without a world update in between: applying the node leaves the object's own world
    // matrix and colour usable at once.
    ExpectMatrixNear(object.GetTransform().GetWorldMatrix(), Translation(1, 2, 3));
    EXPECT_EQ(object.GetTransform().GetWorldColor(), sColor(0.5f, 1.0f, 1.0f, 0.25f));
    EXPECT_EQ(object.GetSortKey(), 5);
    EXPECT_EQ(object.GetProperties().GetProperty("caption"), "hi");
    EXPECT_FALSE(object.GetProperties().IsVisible());

    std::vector<std::string> names;
    for (cSceneObject* child : object.GetChildren())
        names.push_back(child->GetName() + ":" + child->GetTypeName());
    // "needs_shaders" is missing because no shaders are available here, and for the same reason
    // "without_shaders" is built. The object itself keeps its own name, not that of the node.
    EXPECT_EQ(names, (std::vector<std::string>{"shown:probe", "hidden:probe", "without_shaders:probe",
                                               "unknown:object", "beyond:object"}));
    // An object is told that it is loaded after its children have been, so it can rely on them in
    // OnLoaded. The two children of unknown type are plain objects and leave no line.
    EXPECT_EQ(Lines("loaded"), (std::vector<std::string>{"loaded grandchild", "loaded shown", "loaded hidden",
                                                         "loaded without_shaders", "loaded object"}));

    cSceneObject* h = object.GetLinks().FindChild("hidden");
    EXPECT_FALSE(h->GetProperties().IsVisible());
    EXPECT_FALSE(h->GetProperties().IsEnabled());
    // SetEnabled refreshes on each call, so the count of 1 shows that the node's flag was applied
    // once.
    EXPECT_EQ(static_cast<cProbe*>(h)->refreshCount, 1);
}

// A worker that never runs: a build scope on the test's thread looks at its stop, which the "stops"
// objects ask as they are made, as a quit asks a loader's while it builds.
class cIdleWorker : public cThread
{
public:
    // Stops in the destructor of the derived class, while its own Step can still be called. By the
    // time the base destructor runs, the derived part is gone.
    ~cIdleWorker() override { Stop(); }

protected:
    bool Step() override { return false; }
};
// The registry takes a plain function, which cannot carry a pointer of its own, so the factory
// finds the worker here. It is null unless a case wants the build to be stopped.
cIdleWorker* g_buildWorker = nullptr;

cSceneObject* CreateStopping(const std::string& name, cSceneObject* parent)
{
    // The stop is asked first and the object is made all the same. The build notices it
    // afterwards, so "stopping" is in the tree while its child and later siblings are not.
    if (g_buildWorker)
        g_buildWorker->Stop();
    return new cProbe(name, parent);
}

TEST_F(SceneObjectTest, ApplyDescLeavesTheChildrenOutOnceTheBuildsWorkerIsStopped)
{
    manager->GetTypeRegistry().Register("stops", &CreateStopping);
    const i32 probe = manager->FindTypeIndex("probe");
    const i32 stops = manager->FindTypeIndex("stops");
    cSceneNodeDesc first = Node("first", probe);
    first.children.push_back(Node("inside", probe));
    cSceneNodeDesc stopping = Node("stopping", stops);
    stopping.children.push_back(Node("under", probe));
    cSceneNodeDesc root = Node("root", probe);
    root.children = {first, stopping, Node("after", probe)};
    // Lists the names level by level: a visited object is taken from the front and its children
    // join at the back. "inside" and "under" therefore come after all three children of the
    // object.
    const auto tree = [](cSceneObject& object)
    {
        std::vector<std::string> names;
        std::vector<cSceneObject*> pending{&object};
        while (!pending.empty())
        {
            cSceneObject* at = pending.front();
            pending.erase(pending.begin());
            names.push_back(at->GetName());
            pending.insert(pending.end(), at->GetChildren().begin(), at->GetChildren().end());
        }
        return names;
    };
    const std::vector<std::string> whole{"object", "first", "stopping", "after", "inside", "under"};

    struct sCase
    {
        const char* name;
        bool scope;
        bool stopAsked;
        std::vector<std::string> built;
        bool cutShort;
    };
    const sCase cases[] = {
        // No scope: a stopped worker changes nothing.
        {"no scope", false, true, whole, false},
        // A scope whose worker runs on: the whole tree.
        {"running worker", true, false, whole, false},
        // Stopped as "stopping" is made: its child and the siblings after it are left out; what was
        // built is loaded still.
        {"stopped part way", true, true, {"object", "first", "stopping", "inside"}, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_log.clear();
        cIdleWorker worker;
        g_buildWorker = c.stopAsked ? &worker : nullptr;
        // Declared after the worker and so destroyed before it, as the scope refers to the worker.
        // It stays empty in the case without a scope, where the stop has nothing to act on.
        std::optional<cThread::cBuildScope> scope;
        if (c.scope)
            scope.emplace(worker);
        cProbe object("object", nullptr);
        object.ApplyDesc(root);
        // Cleared before the worker goes out of scope, so that a later build through "stops" does
        // not reach a dead one.
        g_buildWorker = nullptr;
        EXPECT_EQ(tree(object), c.built);
        // The objects in this tree are probes, which log one line when loaded. Equal counts mean
        // that a build cut short still finishes what it has made and leaves no object half loaded.
        EXPECT_EQ(Lines("loaded").size(), c.built.size());
        if (scope)
            EXPECT_EQ(scope->IsCutShort(), c.cutShort);
    }
}

// A type whose objects hide themselves after the base construction, as windows do.
cSceneObject* CreateStartsHidden(const std::string& name, cSceneObject* parent)
{
    cSceneObject* object = new cSceneObject(name, parent);
    // Hides the object before the node's own flags are applied, so a visible node turns it from
    // hidden to shown. That turn is what the fresh mark depends on.
    object->GetProperties().SetVisible(false);
    return object;
}

TEST_F(SceneObjectTest, ApplyDescMarksAChildFreshOnlyWhenItShowsAnObjectNeverSeen)
{
    manager->GetTypeRegistry().Register("starts_hidden", &CreateStartsHidden);
    const i32 startsHidden = manager->FindTypeIndex("starts_hidden");
    const i32 plain = manager->FindTypeIndex("object");
    struct sCase
    {
        bool parentSeen; // the building object was effective visible when the child was made
        i32 type;
        bool nodeVisible;
        bool fresh;
    };
    // Fresh needs three things together: the parent was not seen, the type starts hidden and the
    // node shows it. Each of the other rows takes one of them away.
    const sCase cases[] = {
        {false, startsHidden, true, true},
        {false, startsHidden, false, false},
        {false, plain, true, false},
        {true, startsHidden, true, false},
    };
    for (const sCase& c : cases)
    {
        cSceneObject object("object", nullptr);
        if (!c.parentSeen)
        {
            object.GetProperties().SetVisible(false);
            // Hiding the parent changes its own flag; the effective one, which the build looks at,
            // follows with this world update.
            object.UpdateWorld(false, false);
        }
        cSceneNodeDesc root;
        root.children = {Node("child", c.type)};
        root.children[0].visible = c.nodeVisible;
        object.ApplyDesc(root);
        const cSceneProperties& p = object.GetChildren().at(0)->GetProperties();
        EXPECT_EQ(p.IsFresh(), c.fresh)
            << "seen " << c.parentSeen << " type " << c.type << " visible " << c.nodeVisible;
        // The node has the last word on visibility, whatever the factory did.
        EXPECT_EQ(p.IsVisible(), c.nodeVisible);
    }
}

TEST_F(SceneObjectTest, AMissingMotionLeavesAPlayerThatPlaysNothing)
{
    cSceneNodeDesc node;
    node.motion = "no_such_motion";
    node.motions = {{"appear", 0.0f, 1.0f, 0.5f, "", false}};
    cProbe object("o", nullptr);
    object.ApplyDesc(node);
    // The player exists even though the motion was not found, so callers may ask for lengths and
    // start motions without a check of their own. The test ends here if it is null, as the lines
    // below depend on it.
    ASSERT_NE(object.GetMotionProxy().GetPlayer(), nullptr);
    // The length is known from the node's own entry, so it is there without the motion data.
    // Playing it then has no effect, and the object does not count as animating.
    EXPECT_FLOAT_EQ(object.GetMotionProxy().GetMotionLength("appear"), 0.5f);
    object.GetMotionProxy().PlayMotion("appear");
    object.Update(0.1f);
    EXPECT_FALSE(object.IsAnimating());

    // A model animation of the visual counts as animating too.
    object.Stub()->playing = true;
    EXPECT_TRUE(object.IsAnimating());
}

TEST_F(SceneObjectTest, VisitorsAreIgnoredByPlainObjects)
{
    class cCounting : public cSceneVisitor
    {
    public:
        i32 GetKind() const override { return kGeometry; }
        // Returns the raised count, so a visit would give at least 1. The result 0 below therefore
        // means that the visitor was not called, not that it was called and returned nothing.
        i32 Visit(cSceneObject*) override { return ++visits; }
        int visits = 0;
    } visitor;
    cSceneObject object("o", nullptr);
    EXPECT_EQ(object.Accept(&visitor), 0);
    EXPECT_EQ(visitor.visits, 0);
    EXPECT_STREQ(object.GetTypeName(), "object");
}

} // namespace
