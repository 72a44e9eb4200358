// The search list on fixed steps: merged lines and their counts, crossing out, the fade that waits
// for "complete", the gap closed below, two completions in a row, and Clear.
#include "PanelFixture.h"

#include "engine/scene/cSceneControllerBase.h"
#include "game/panel/cItemList.h"

#include <memory>

namespace
{
// A line's visual whose "complete" plays until the test ends it; "reset" ends at once.
class cClipStub : public cSceneControllerBase
{
public:
    using cSceneControllerBase::cSceneControllerBase;
    void PlayAnimation(const std::string& clip) override { playing = clip == "complete"; }
    bool IsAnimationPlaying() override { return playing; }
    bool IsPlayingAnimation(const std::string& clip) override { return playing && clip == "complete"; }
    bool playing = false;
};

// Four lines 40 units apart, and a silhouette "lamp".
class ItemListTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        root = std::make_unique<cSceneObject>("picture", nullptr);
        for (int i = 0; i < 4; ++i)
        {
            auto* line = new cSceneObject("text_items_" + std::to_string(i), root.get());
            line->GetTransform().SetLocalMatrix(cMatrix(cVector3d(10.0f, 100.0f - 40.0f * i, 0.0f)));
            line->SetController(clips[i] = new cClipStub(line));
        }
        new cSceneObject("lamp", root.get());
        root->UpdateWorld(true, true);
        list.SetSource(root.get(), "text_items_");
    }
    void TearDown() override
    {
        list.Reset();
        root.reset();
        PanelFixture::TearDown();
    }

    static std::string Text(cSceneObject* line) { return line->GetProperties().GetProperty("text"); }
    float Y(int shown)
    {
        return list.GetShownLines()[shown]->GetTransform().GetWorldMatrix().GetTranslation().y;
    }
    void Steps(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
        {
            list.Update(dt);
            root->UpdateWorld(false, false);
        }
    }

    void EndClips()
    {
        for (cClipStub* clip : clips)
            clip->playing = false;
    }

    std::unique_ptr<cSceneObject> root;
    cClipStub* clips[4] = {};
    cItemList list;
};

TEST_F(ItemListTest, SameTextSharesOneLine)
{
    list.AddItem("cup_1", "Cup");
    list.AddItem("cup_2", "Cup");
    list.AddItem("n_1", "");
    list.AddItem("n_2", "");
    ASSERT_EQ(list.GetShownLines().size(), 2u);
    cSceneObject* cup = list.GetShownLines()[0];
    cSceneObject* blank = list.GetShownLines()[1];
    // A new line takes the last free line and stands at the next home, at z -200.
    EXPECT_EQ(cup->GetName(), "text_items_3");
    EXPECT_EQ(cup->GetTransform().GetLocalMatrix().GetTranslation(), cVector3d(10.0f, 100.0f, -200.0f));
    EXPECT_EQ(Text(cup), "Cupx2");
    EXPECT_EQ(Text(blank), "2");
    EXPECT_EQ(list.CrossOffItem("cup_1"), nullptr);
    EXPECT_EQ(Text(cup), "Cup");
    EXPECT_EQ(list.CrossOffItem("n_2"), nullptr);
    EXPECT_EQ(Text(blank), "1");
    EXPECT_TRUE(list.GetFades().empty());
    EXPECT_EQ(list.CrossOffItem("cup_2"), nullptr);
    ASSERT_EQ(list.GetFades().size(), 1u);
    EXPECT_EQ(list.GetFades()[0].index, 0);
    // A name on no line gives the silhouette of that name, or nothing.
    EXPECT_EQ(list.CrossOffItem("lamp"), root->GetLinks().FindChild("lamp"));
    EXPECT_EQ(list.CrossOffItem("ghost"), nullptr);
}

TEST_F(ItemListTest, TwoCompletionsSlideTheRestByTwo)
{
    for (const char* name : {"a", "b", "c", "d"})
        list.AddItem(name, name);
    root->UpdateWorld(false, false);
    list.CrossOffItem("a");
    // The fade waits for "complete".
    Steps(2, 0.125f);
    EXPECT_FLOAT_EQ(list.GetFades()[0].timeLeft, 0.5f);
    EndClips();
    Steps(1, 0.125f);
    list.CrossOffItem("b");
    EndClips();
    // 0.5 s of fade for "a": alpha 2 x time left.
    EXPECT_FLOAT_EQ(list.GetShownLines()[0]->GetTransform().GetColor().a, 0.75f);
    Steps(3, 0.125f);
    // "a" is gone: "b" (index 0 now) fades on, and the three lines below "a" slide up one place.
    ASSERT_EQ(list.GetShownLines().size(), 3u);
    EXPECT_EQ(list.GetFades().size(), 1u);
    EXPECT_EQ(list.GetFades()[0].index, 0);
    EXPECT_EQ(list.GetMoves().size(), 3u);
    EXPECT_EQ(list.GetFreeLines().size(), 1u);
    Steps(1, 0.125f);
    // "b" is gone as well: its slide is added to the running ones of "c" and "d", which now last
    // 1 s in all.
    ASSERT_EQ(list.GetShownLines().size(), 2u);
    ASSERT_EQ(list.GetMoves().size(), 3u);
    EXPECT_FLOAT_EQ(list.GetMoves()[0].duration, 0.5f);
    EXPECT_FLOAT_EQ(list.GetMoves()[1].duration, 1.0f);
    EXPECT_FLOAT_EQ(list.GetMoves()[2].duration, 1.0f);
    Steps(8, 0.125f);
    EXPECT_TRUE(list.GetMoves().empty());
    EXPECT_FLOAT_EQ(Y(0), 100.0f);
    EXPECT_FLOAT_EQ(Y(1), 60.0f);
    EXPECT_EQ(Text(list.GetShownLines()[0]), "c");
    // A freed line is used again for the next entry, at the next home.
    list.AddItem("e", "e");
    EXPECT_EQ(list.GetShownLines()[2]->GetTransform().GetLocalMatrix().GetTranslation(),
              cVector3d(10.0f, 20.0f, -200.0f));
    EXPECT_FLOAT_EQ(list.GetShownLines()[2]->GetTransform().GetColor().a, 1.0f);
}

TEST_F(ItemListTest, ClearDropsFadesAndMoves)
{
    for (const char* name : {"a", "b", "c"})
        list.AddItem(name, name);
    list.CrossOffItem("a");
    EndClips();
    Steps(4, 0.125f);
    ASSERT_FALSE(list.GetMoves().empty());
    list.CrossOffItem("b");
    cSceneObject* line = list.GetShownLines()[0];
    list.Clear();
    EXPECT_EQ(list.GetSource(), nullptr);
    EXPECT_TRUE(list.GetFades().empty());
    EXPECT_TRUE(list.GetMoves().empty());
    EXPECT_TRUE(list.GetShownLines().empty());
    EXPECT_EQ(Text(line), "");
    // Every line is back at its home; adding without a source does nothing.
    EXPECT_EQ(root->GetLinks().FindChild("text_items_2")->GetTransform().GetLocalMatrix().GetTranslation(),
              cVector3d(10.0f, 20.0f, 0.0f));
    list.AddItem("x", "x");
    EXPECT_TRUE(list.GetEntries().empty());
    Steps(2, 0.125f);
}

// A crossed-out line that gets another object of its text while it fades stays on the list with
// that one to find; crossed off again it fades once and goes, and the line below moves up.
TEST_F(ItemListTest, ALineGivenAnItemWhileItFadesStaysAndFadesOnceWhenCrossedOffAgain)
{
    list.AddItem("cup_1", "Cup");
    list.AddItem("lamp", "Lamp");
    cSceneObject* cup = list.GetShownLines()[0];
    list.CrossOffItem("cup_1");
    EndClips();
    Steps(2, 0.125f);
    ASSERT_EQ(list.GetFades().size(), 1u);
    EXPECT_LT(cup->GetTransform().GetColor().a, 1.0f);
    list.AddItem("cup_2", "Cup");
    EXPECT_TRUE(list.GetFades().empty());
    EXPECT_FLOAT_EQ(cup->GetTransform().GetColor().a, 1.0f);
    Steps(8, 0.125f);
    ASSERT_EQ(list.GetShownLines().size(), 2u);
    EXPECT_EQ(list.GetShownLines()[0], cup);
    EXPECT_EQ(list.GetEntries()[0].count, 1);
    list.CrossOffItem("cup_2");
    EndClips();
    EXPECT_EQ(list.GetFades().size(), 1u);
    Steps(12, 0.125f);
    ASSERT_EQ(list.GetShownLines().size(), 1u);
    EXPECT_EQ(Text(list.GetShownLines()[0]), "Lamp");
    EXPECT_TRUE(list.GetFades().empty());
    EXPECT_TRUE(list.GetMoves().empty());
    EXPECT_FLOAT_EQ(Y(0), 100.0f);
}

TEST_F(ItemListTest, FullListAddsNothing)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        list.AddItem(name, name);
    EXPECT_EQ(list.GetEntries().size(), 4u);
    list.ForgetSource(nullptr);
    EXPECT_EQ(list.GetSource(), root.get());
    list.ForgetSource(root.get());
    EXPECT_EQ(list.GetSource(), nullptr);
}
} // namespace
