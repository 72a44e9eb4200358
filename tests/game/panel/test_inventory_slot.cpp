// The strip slot ("inventory") on fixed steps: the fly-in phases and the trail's end, the count
// label, "drop" raised once, the combine states, the slide and the hover scale.
#include "PanelFixture.h"

#include "engine/core/cDelegate.h"
#include "engine/math/cBoundingBox.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/particles/cParticleSystem.h"
#include "game/panel/cInventory.h"
#include "game/panel/cPanelEffects.h"

#include <memory>

namespace
{
struct sCounter
{
    int count = 0;
    void On(cSceneObject*) { ++count; }
    cSceneEventHandler Handler() { return cSceneEventHandler(MakeMemberDelegate(this, &sCounter::On)); }
};

class InventorySlotTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        root = std::make_unique<cSceneObject>("root", nullptr);
        slot = new cInventory("inventory_0", root.get());
        count = new cSceneObject("count", slot);
        slot->GetTransform().SetLocalMatrix(cMatrix(cVector3d(100.0f, 50.0f, 0.0f)));
        slot->SetEventHandler("drop", dropCounter.Handler());
        root->UpdateWorld(true, true);
    }
    void TearDown() override
    {
        root.reset();
        PanelFixture::TearDown();
    }

    std::string CountText() { return count->GetProperties().GetProperty("text"); }
    bool CountShown() { return count->GetProperties().IsVisible(); }
    void Steps(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            Step(root.get(), dt);
    }

    std::unique_ptr<cSceneObject> root;
    cInventory* slot = nullptr;
    cSceneObject* count = nullptr;
    sCounter dropCounter;
    int& drops = dropCounter.count;
};

TEST_F(InventorySlotTest, FlyInFadesInHoldsThenTravelsInTwoLegs)
{
    slot->SetItem("key");
    const cMatrix start(cVector3d(500.0f, 400.0f, 0.0f));
    slot->AddCount(start, true, 1, nullptr);
    EXPECT_FALSE(slot->IsArrived());
    EXPECT_FALSE(CountShown());
    ASSERT_NE(slot->GetItemModel(), nullptr);
    ASSERT_NE(slot->GetItemModel()->GetModel(), nullptr);
    cVector3d centre;
    slot->GetItemModel()->GetModel()->GetBoundingBox().GetCenter(&centre);
    EXPECT_TRUE(centre.x != 0.0f || centre.y != 0.0f) << "the test's model must not be centred on its origin";
    const cVector3d end = slot->GetSlotCentre() - centre;
    EXPECT_FLOAT_EQ(end.x, 100.0f - centre.x);

    // Steps of 0.04 s: the first 0.3 s fade in at the start, the next 0.4 s cover 70 % of the way,
    // the last 0.4 s the rest; the record ends once its time is below 0.
    struct sRow
    {
        int steps;
        float alpha;
        float progress;
        bool flying;
    };
    const sRow rows[] = {{4, 1.0f - 0.14f / 0.3f, 0.0f, true},
                         {8, 1.0f, 0.0f, true},
                         {13, 1.0f, 0.35f, true},
                         {18, 1.0f, 0.7f, true},
                         {23, 1.0f, 0.85f, true},
                         {27, 1.0f, 0.97f, true},
                         {28, 1.0f, 1.0f, false}};
    int done = 0;
    for (const sRow& row : rows)
    {
        Steps(row.steps - done, 0.04f);
        done = row.steps;
        SCOPED_TRACE(row.steps);
        ASSERT_EQ(slot->HasFlyIns(), row.flying);
        if (!row.flying)
            break;
        const sInventoryFlyIn& flyIn = slot->GetFlyIns()[0];
        EXPECT_NEAR(flyIn.color.a, row.alpha, 1e-4f);
        EXPECT_NEAR(flyIn.progress, row.progress, 1e-4f);
        // The copy ends where the item is drawn: its box centre on the slot (the slot has no mesh
        // here, so its centre is its origin).
        EXPECT_NEAR(flyIn.current.GetTranslation().x, 500.0f + (end.x - 500.0f) * row.progress, 1e-2f);
        EXPECT_NEAR(flyIn.current.GetTranslation().y, 400.0f + (end.y - 400.0f) * row.progress, 1e-2f);
        EXPECT_FALSE(slot->IsArrived());
    }
    EXPECT_TRUE(slot->IsArrived());
    EXPECT_TRUE(CountShown());
    EXPECT_EQ(CountText(), "");
    EXPECT_EQ(count->GetSortKey(), 51);
}

TEST_F(InventorySlotTest, FlyInWaitsForItsTrail)
{
    cPanelEffects effects;
    effects.Load("effects_desc");
    std::shared_ptr<cParticleSystem> trail = effects.Spawn("fly_effect", {500.0f, 400.0f, 0.0f});
    ASSERT_TRUE(trail);
    slot->SetItem("key");
    slot->AddCount(cMatrix(cVector3d(500.0f, 400.0f, 0.0f)), true, 2, trail);
    // The trail is stretched to 1.6 s and no longer loops.
    EXPECT_FLOAT_EQ(trail->GetDuration(), 1.6f);
    EXPECT_FALSE(trail->IsLooping());
    EXPECT_EQ(CountText(), "");
    Steps(39, 0.04f);
    EXPECT_TRUE(slot->HasFlyIns());
    EXPECT_FALSE(slot->IsArrived());
    EXPECT_TRUE(trail->IsActive());
    EXPECT_FLOAT_EQ(trail->GetTransform().GetTranslation().z, -1200.0f);
    Steps(2, 0.04f);
    EXPECT_FALSE(trail->IsActive());
    EXPECT_FALSE(slot->HasFlyIns());
    EXPECT_TRUE(slot->IsArrived());
    EXPECT_EQ(CountText(), "2");
}

TEST_F(InventorySlotTest, CountLabelAndDropOnce)
{
    slot->SetItem("key");
    EXPECT_EQ(slot->AddCount(cMatrix::Identity, false, 2, nullptr), 2);
    EXPECT_TRUE(slot->IsArrived());
    EXPECT_EQ(CountText(), "2");
    // Put there at once, as a strip filled again from a saved game is: the label stands in front
    // of the strip, as after a fly-in.
    EXPECT_TRUE(CountShown());
    EXPECT_EQ(count->GetSortKey(), 51);
    EXPECT_EQ(slot->AddCount(cMatrix::Identity, false, -1, nullptr), 1);
    EXPECT_EQ(CountText(), "");
    EXPECT_EQ(drops, 0);
    // More than the slot holds: it empties once, and further removals raise nothing.
    EXPECT_EQ(slot->AddCount(cMatrix::Identity, false, -5, nullptr), 0);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(slot->GetItemModel(), nullptr);
    EXPECT_EQ(slot->AddCount(cMatrix::Identity, false, -1, nullptr), 0);
    EXPECT_EQ(drops, 1);
}

TEST_F(InventorySlotTest, ZeroOrNegativeFirstAddLeavesNoGhost)
{
    for (int delta : {0, -2})
    {
        drops = 0;
        slot->SetItem("key");
        EXPECT_EQ(slot->AddCount(cMatrix::Identity, false, delta, nullptr), 0);
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(slot->GetItemModel(), nullptr);
    }
}

TEST_F(InventorySlotTest, UpdateCountText)
{
    slot->SetItem("key");
    slot->AddCount(cMatrix::Identity, true, 3, nullptr);
    EXPECT_EQ(CountText(), "");
    slot->UpdateCountText();
    EXPECT_EQ(CountText(), "3");
}

TEST_F(InventorySlotTest, CombineStates)
{
    slot->SetItem("key");
    slot->AddCount(cMatrix::Identity, false, 1, nullptr);
    cInventory* other = new cInventory("inventory_1", root.get());
    other->GetTransform().SetLocalMatrix(cMatrix(cVector3d(200.0f, 50.0f, 0.0f)));
    sCounter otherCounter;
    int& otherDrops = otherCounter.count;
    other->SetEventHandler("drop", otherCounter.Handler());
    root->UpdateWorld(true, true);
    other->SetItem("rope");
    other->AddCount(cMatrix::Identity, false, 1, nullptr);

    // Both slide to the left-most place; the left one then becomes the result with the pending
    // count, the other rests and fades for 0.3 s, then empties.
    const cVector3d target(100.0f, 50.0f, -40.0f);
    slot->SlideTo(target);
    slot->SetCombineState(cInventory::kCombineTakePending, "lamp#3");
    other->SlideTo(target);
    other->SetCombineState(cInventory::kCombineFade);
    // A slide during a combine is ignored.
    other->SlideTo({900.0f, 900.0f, 0.0f});
    Steps(4, 0.125f);
    EXPECT_NEAR(other->GetTransform().GetWorldMatrix().GetTranslation().x, 100.0f, 1e-3f);
    EXPECT_EQ(other->GetCombineState(), cInventory::kCombineFade);
    EXPECT_EQ(slot->GetItemName(), "key");
    Step(root.get(), 0.125f);
    EXPECT_EQ(slot->GetItemName(), "lamp");
    EXPECT_EQ(slot->GetTotal(), 3);
    EXPECT_EQ(CountText(), "3");
    EXPECT_EQ(other->GetCombineState(), cInventory::kCombineEmpty);
    EXPECT_EQ(otherDrops, 0);
    Steps(2, 0.125f);
    EXPECT_LT(other->GetTransform().GetColor().a, 0.5f);
    EXPECT_EQ(otherDrops, 0);
    Step(root.get(), 0.125f);
    EXPECT_EQ(otherDrops, 1);
    EXPECT_EQ(other->GetTotal(), 0);
    EXPECT_EQ(drops, 0);
}

TEST_F(InventorySlotTest, SlideMovesInHalfASecond)
{
    slot->SetItem("key");
    slot->AddCount(cMatrix::Identity, false, 1, nullptr);
    slot->SlideTo({20.0f, 50.0f, -40.0f});
    Steps(2, 0.125f);
    EXPECT_NEAR(slot->GetTransform().GetWorldMatrix().GetTranslation().x, 60.0f, 1e-3f);
    Steps(2, 0.125f);
    EXPECT_GE(slot->GetSlideTimer(), 0.0f);
    Step(root.get(), 0.125f);
    EXPECT_EQ(slot->GetSlideTimer(), -1.0f);
    EXPECT_FLOAT_EQ(slot->GetTransform().GetWorldMatrix().GetTranslation().x, 20.0f);
}
} // namespace

namespace
{
TEST_F(InventorySlotTest, HoverRaisesSelectAndGrowsInPointTwelveSeconds)
{
    slot->SetModel("key");
    sCounter selects;
    slot->SetEventHandler("select", selects.Handler());
    root->UpdateWorld(true, true);
    // A ray straight into the slot's 40 x 40 mesh.
    cSceneManager::GetInstance()->SetPickRay({{120.0f, 70.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}});
    auto frame = [this]
    {
        slot->HandleInput();
        Step(root.get(), 0.04f);
    };
    // A free slot takes no hover.
    frame();
    EXPECT_EQ(selects.count, 0);
    EXPECT_FLOAT_EQ(slot->GetHoverScale(), 1.0f);
    slot->SetItem("key");
    slot->AddCount(cMatrix::Identity, false, 1, nullptr);
    struct sRow
    {
        int frames;
        float scale;
    };
    const sRow rows[] = {{1, 1.04f}, {2, 1.08f}, {3, 1.12f}, {5, 1.12f}};
    int done = 0;
    for (const sRow& row : rows)
    {
        for (; done < row.frames; ++done)
            frame();
        EXPECT_NEAR(slot->GetHoverScale(), row.scale, 1e-5f) << row.frames;
    }
    EXPECT_EQ(selects.count, 5);
    // The pointer leaves: the slot shrinks back at the same rate.
    cSceneManager::GetInstance()->SetPickRay({{900.0f, 700.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}});
    frame();
    EXPECT_FALSE(slot->IsHovered());
    EXPECT_NEAR(slot->GetHoverScale(), 1.08f, 1e-5f);
    EXPECT_EQ(selects.count, 5);
}
} // namespace
