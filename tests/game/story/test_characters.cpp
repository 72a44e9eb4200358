#include "StoryFixture.h"

#include "engine/graphics/cGraphics.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cMaterialController.h"
#include "engine/models/cModelInstance.h"
#include "engine/scene/cMeshController.h"
#include "game/scenario/cScriptOwner.h"
#include "game/story/StoryTypes.h"
#include "game/story/cCharacter.h"
#include "game/story/cCharacterSet.h"
#include "platform/testing/RecordingRenderDevice.h"
#include "support/ModelFiles.h"
#include "tools/modeltool/DemoModels.h"

namespace
{
// "cat": the sprite sheet with a one-shot 0.5 s "idle"; "quad" has no animation at all.
const char* const kCharacterTemplates = R"(
  <resource name="yard" type="scene_resource">
    <character name="cat_a" model="cat" prob="0" set="cats"/>
    <character name="cat_b" model="cat" prob="0" set="cats"/>
    <character name="dog_a" model="quad" set="dogs"/>
    <character name="dog_b" model="quad" prob="-5" set="dogs"/>
    <character name="dog_c" model="quad" prob="4" set="dogs"/>
    <character name="owl" model="cat" prob="3" set="solo"/>
    <object name="shed"><character name="stray" model="cat" set="cats"/></object>
  </resource>)";

// A location as the characters see it: a window that runs a script.
class cYard : public cGameWindow, public cScriptOwner
{
public:
    cYard() : cGameWindow("yard", nullptr, true) {}
    const std::string& GetScriptName() const override { return GetName(); }
};

class CharacterTest : public StoryFixture
{
protected:
    std::string ExtraTemplates() const override { return kCharacterTemplates; }

    void BeforeMount() override
    {
        RegisterModelResourceTypes();
        RegisterStoryTypes();
        sModelData cat = demo_models::SpriteSheet();
        cat.textureAnim.clips["idle"] = {0, 8, 0.5f, false};
        WriteModelFile("data/cat.model", cat);
        WriteModelFile("data/quad.model", demo_models::Quad());
        const std::filesystem::path models = std::filesystem::path(KV2_SOURCE_DIR) / "demo/data/models";
        std::filesystem::copy_file(models / "demo_sheet.png", "data/demo_sheet.png");
        std::filesystem::copy_file(models / "demo_quad.png", "data/demo_quad.png");
        std::filesystem::copy_file(models / "demo_quad.png", "data/demo_sheet_low.png");
    }

    static void SetMaxTextureSize(int size)
    {
        auto* device = dynamic_cast<platform::RecordingRenderDevice*>(cGraphics::GetInstance()->GetDevice());
        ASSERT_NE(device, nullptr);
        platform::DeviceCaps caps = device->GetCaps();
        caps.maxTextureSize = size;
        device->SetCaps(caps);
    }

    cYard* MakeYard()
    {
        auto* yard = new cYard();
        EXPECT_TRUE(yard->BuildFromTemplate("yard"));
        yard->GetProperties().SetVisible(true);
        return yard;
    }
    static cCharacterSet* Set(cSceneObject* yard, const std::string& name)
    {
        return dynamic_cast<cCharacterSet*>(yard->GetLinks().FindChild(name));
    }
    // The names of the set's visible characters.
    static std::string Shown(cCharacterSet* set)
    {
        std::string out;
        for (cCharacter* character : set->GetCharacters())
            if (character->GetProperties().IsVisible())
                out += (out.empty() ? "" : ",") + character->GetName();
        return out;
    }
    static cMaterialController& Material(cCharacter* character)
    {
        auto* mesh = dynamic_cast<cMeshController*>(character->GetController());
        return mesh->GetModelInstance()->GetMaterials().front();
    }
};

TEST_F(CharacterTest, CharactersJoinTheirSetsHiddenAndEachSetShowsOne)
{
    SeedRandom(7);
    cYard* yard = MakeYard();
    cCharacterSet* cats = Set(yard, "cats");
    cCharacterSet* dogs = Set(yard, "dogs");
    cCharacterSet* solo = Set(yard, "solo");
    ASSERT_NE(cats, nullptr);
    ASSERT_NE(dogs, nullptr);
    ASSERT_NE(solo, nullptr);
    EXPECT_STREQ(cats->GetTypeName(), "character_set");
    ASSERT_EQ(cats->GetCharacters().size(), 2u);
    EXPECT_EQ(cats->GetCharacters()[0]->GetParent(), cats);
    EXPECT_EQ(Shown(cats), "");
    EXPECT_EQ(dogs->GetCharacters()[1]->GetWeight(), 0); // a negative weight counts as 0
    // A character outside a location stays where it is, visible.
    cSceneObject* stray = yard->GetLinks().FindByPath("shed/stray");
    ASSERT_NE(stray, nullptr);
    EXPECT_TRUE(stray->GetProperties().IsVisible());

    Step(0.0f);
    // All weights 0: the first every time.
    EXPECT_EQ(Shown(cats), "cat_a");
    EXPECT_EQ(Shown(solo), "owl");
    EXPECT_EQ(Shown(dogs).find(','), std::string::npos);
    EXPECT_FALSE(Shown(dogs).empty());

    // No "idle": a new pick every frame, so over a few frames more than one dog shows up.
    std::set<std::string> dogsSeen;
    for (int i = 0; i < 20; ++i)
    {
        Step();
        dogsSeen.insert(Shown(dogs));
        EXPECT_EQ(Shown(cats), "cat_a");
    }
    EXPECT_GT(dogsSeen.size(), 1u);

    // The one figure restarts its 0.5 s "idle" whenever it ends: over 1.5 s it plays on at
    // the end of nearly every frame (not in those where it just ended).
    cCharacter* owl = solo->GetCharacters()[0];
    int playing = 0;
    for (int i = 0; i < 12; ++i)
    {
        Step();
        playing += owl->GetAnimationProxy().IsPlayingAnimation("idle") ? 1 : 0;
        EXPECT_TRUE(owl->GetProperties().IsVisible());
    }
    EXPECT_GE(playing, 9);
}

TEST_F(CharacterTest, ATextureAboveTheDeviceMaximumSwapsInItsLowVersion)
{
    // The sheet is 256 by 128: at the maximum it stays.
    SetMaxTextureSize(256);
    cYard* yard = MakeYard();
    cCharacter* cat = Set(yard, "cats")->GetCharacters()[0];
    EXPECT_EQ(cat->GetLowTexture(), nullptr);
    EXPECT_EQ(Material(cat).GetOverride(0), nullptr);

    SetMaxTextureSize(255);
    cYard* small = MakeYard();
    cCharacter* smallCat = Set(small, "cats")->GetCharacters()[0];
    ASSERT_NE(smallCat->GetLowTexture(), nullptr);
    EXPECT_EQ(Material(smallCat).GetOverride(0), smallCat->GetLowTexture()->GetTexture());
    // The quad has no "_low": nothing changes.
    SetMaxTextureSize(32);
    cYard* tiny = MakeYard();
    cCharacter* dog = Set(tiny, "dogs")->GetCharacters()[0];
    EXPECT_EQ(dog->GetLowTexture(), nullptr);
    EXPECT_EQ(Material(dog).GetOverride(0), nullptr);
}
} // namespace
