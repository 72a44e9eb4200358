// "effects_desc": placement matrix, default length, a later entry replacing an earlier one, bad
// numbers, a missing particle file, a missing document; and the systems it spawns.
#include "PanelFixture.h"

#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlParser.h"
#include "engine/particles/cParticleSystem.h"
#include "game/panel/cPanelEffects.h"

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
class PanelEffectsTest : public PanelFixture
{
protected:
    void WriteExtraData() override
    {
        cTestHome::WriteFile("data/effects_odd.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<effects>
  <effect name="a" particles="trail" length="2.5" matrix="1 0 0 0 1 0 0 0 1 0 0 0"/>
  <effect name="a" particles="trail" length="0.5"/>
  <other name="b" particles="trail"/>
  <effect name="bad_numbers" particles="trail" length="soon" matrix="1 2 3"/>
  <effect name="nan" particles="trail" matrix="1 0 0 0 1 0 0 0 1 nan 0 0"/>
  <effect name="no_file" particles="missing_psys"/>
  <effect name="empty"/>
</effects>
)");
        cTestHome::WriteFile("data/effects_broken.xml", "<effects><effect name=\"fly_effect\" particles=");
    }
};

TEST_F(PanelEffectsTest, ReadsTheTable)
{
    cPanelEffects effects;
    effects.Load("effects_desc");
    ASSERT_EQ(effects.GetTable().size(), 3u);
    const sPanelEffectDesc* fly = effects.Find("fly_effect");
    ASSERT_NE(fly, nullptr);
    EXPECT_FLOAT_EQ(fly->length, 0.75f);
    EXPECT_EQ(fly->matrix, cMatrix::Identity);
    const sPanelEffectDesc* ispy = effects.Find("ispy");
    ASSERT_NE(ispy, nullptr);
    EXPECT_FLOAT_EQ(ispy->length, 1.0f);
    // Rows 0 to 3, columns 0 to 2; column 3 is (0, 0, 0, 1).
    EXPECT_EQ(ispy->matrix, cMatrix(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1));
    EXPECT_EQ(effects.Find("unknown"), nullptr);
}

TEST_F(PanelEffectsTest, LaterEntryWinsAndBadNumbersFallBack)
{
    cPanelEffects effects;
    CaptureStderr();
    effects.Load("effects_odd");
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("bad length \"soon\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"bad_numbers\": the matrix needs 12 numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("\"nan\": the matrix needs 12 numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("no particle file \"missing_psys\""), std::string::npos) << log;
    EXPECT_EQ(effects.Find("b"), nullptr);
    ASSERT_NE(effects.Find("a"), nullptr);
    EXPECT_FLOAT_EQ(effects.Find("a")->length, 0.5f);
    EXPECT_FLOAT_EQ(effects.Find("bad_numbers")->length, 1.0f);
    EXPECT_EQ(effects.Find("bad_numbers")->matrix, cMatrix::Identity);
    EXPECT_EQ(effects.Find("nan")->matrix, cMatrix::Identity);
    // No particle file: no system, but the matrix is still handed out.
    cMatrix out(cVector3d(9, 9, 9));
    EXPECT_EQ(effects.Spawn("no_file", {1, 2, 3}, &out), nullptr);
    EXPECT_EQ(out, cMatrix::Identity);
    EXPECT_EQ(effects.Spawn("empty", {1, 2, 3}), nullptr);
}

// A missing document leaves the table empty; one cut off inside a tag is refused, logged: either way
// nothing flies and nothing breaks.
TEST_F(PanelEffectsTest, MissingOrMalformedDocumentSpawnsNothing)
{
    const struct
    {
        const char* name;
        const char* logged;
    } cases[] = {{"no_such_effects", "no \"no_such_effects\""},
                 {"effects_broken", "effects_broken: line 1: XML document ends inside a tag; it was cut short"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cPanelEffects effects;
        CaptureStderr();
        effects.Load(c.name);
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_LE(effects.GetTable().size(), 1u);
        EXPECT_EQ(effects.Spawn("fly_effect", {}), nullptr);
    }
}

TEST_F(PanelEffectsTest, SpawnPlacesAndPlays)
{
    cPanelEffects effects;
    effects.Load("effects_desc");
    cMatrix placement;
    std::shared_ptr<cParticleSystem> system = effects.Spawn("ispy", {10, 20, 30}, &placement);
    ASSERT_TRUE(system);
    EXPECT_EQ(placement, effects.Find("ispy")->matrix);
    EXPECT_EQ(system->GetTransform(), cMatrix(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1));
    // The file's "play" sequence replaces the entry's length.
    EXPECT_TRUE(system->IsActive());
    EXPECT_FLOAT_EQ(system->GetDuration(), 0.5f);
    // The system keeps its file referenced after the table is gone.
    effects = cPanelEffects();
    system->Update(0.1f);
    EXPECT_TRUE(system->IsActive());
}
} // namespace
