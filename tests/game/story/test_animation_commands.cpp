/*
 * Plays, loops and stops clips through script commands and checks the location's motion proxy
 * after each one. The stage is a window and a script owner at once, so a command run on it reaches
 * the clips of the object inside it. Each Run parses a small script, rebuilds the states and runs
 * it; the test then steps frames to let a clip end or go round.
 */
#include "StoryFixture.h"

#include "engine/core/cXmlDocument.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

namespace
{
const char* const kStageTemplate = R"(
  <resource name="stage" type="scene_resource">
    <object name="flag" motion="win">
      <add_motion name="wave" first="0" last="1" length="0.5"/>
      <add_motion name="spin" first="1" last="2" length="0.5"/>
    </object>
  </resource>)";

// A location as the commands see it: a scene object that runs a script.
class cStage : public cGameWindow, public cScriptOwner
{
public:
    cStage() : cGameWindow("stage", nullptr, true) {}
    const std::string& GetScriptName() const override { return GetName(); }

    void Run(std::string script)
    {
        std::string text = "<script><state name='s'>" + script + "</state></script>";
        // Scripts can be written with single quotes in C++ strings; the swap covers the whole
        // text, so no value may hold an apostrophe.
        std::replace(text.begin(), text.end(), '\'', '"');
        cXmlDocument document;
        document.Parse(text);
        BuildStates(document.GetRoot());
        SetCurrentState("s");
        SetResumeCommand(cScriptOwner::GetState(""));
        RunScript();
    }
};

class AnimationCommandTest : public StoryFixture
{
protected:
    std::string ExtraTemplates() const override { return kStageTemplate; }
};

TEST_F(AnimationCommandTest, AnimationsPlayLoopAndStopOnTheWholeLocation)
{
    cCommandFactory::GetInstance();
    auto* stage = new cStage();
    ASSERT_TRUE(stage->BuildFromTemplate("stage"));
    stage->GetProperties().SetVisible(true);
    Step(0.0f);
    cMotionProxy& motions = stage->GetMotionProxy();

    stage->Run("<animation><item name='wave'/></animation>");
    EXPECT_TRUE(motions.IsPlayingMotion("wave"));
    EXPECT_FALSE(motions.IsLoopingMotion("wave"));
    // Five steps of 0.125 s make 0.625 s, past the end of the 0.5 s clip.
    Steps(5);
    EXPECT_FALSE(motions.IsPlayingMotion("wave"));

    stage->Run("<animation_loop><item name='spin'/></animation_loop>");
    // 1.25 s is two and a half lengths of "spin", so only a loop can still be playing.
    Steps(10);
    EXPECT_TRUE(motions.IsPlayingMotion("spin"));
    EXPECT_TRUE(motions.IsLoopingMotion("spin"));
    // A stop by name leaves the other clips running.
    stage->Run("<animation_stop><item name='wave'/></animation_stop>");
    EXPECT_TRUE(motions.IsPlayingMotion("spin"));
    // Without a name everything stops, loops included.
    stage->Run("<animation_stop/>");
    EXPECT_FALSE(motions.IsAnyMotionPlaying());
    // Names no object has do nothing.
    stage->Run("<animation><item name='nothing'/></animation><animation_stop><item "
               "name='nothing'/></animation_stop>");
    EXPECT_FALSE(motions.IsAnyMotionPlaying());
}
} // namespace
