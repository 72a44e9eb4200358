#pragma once

// Shared by the story tests: the window fixture's home, device and templates, plus the speaker,
// skip, popup, diary and help templates and a "strings" document with dialogues. Every clip lives
// on the window motion ("win", keys at 0, 1, 2 and 3 s), so the tests step clips of known
// lengths without a model.

#include "engine/windows/WindowsFixture.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/windows/cGameWindow.h"
#include "game/cGameProgress.h"

#include <fstream>
#include <set>

inline const char* const kStoryTemplates = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="hero" type="scene_resource">
    <object name="body" motion="win">
      <add_motion name="move_in" first="0" last="1" length="0.5"/>
      <add_motion name="dialogue_start" first="1" last="2" length="0.25"/>
      <add_motion name="dialogue_stop" first="2" last="1" length="0.25"/>
      <add_motion name="move_out" first="1" last="0" length="0.5"/>
    </object>
    <object name="cloud"><text name="text"/></object>
  </resource>
  <resource name="guide" type="scene_resource">
    <object name="body" motion="win">
      <add_motion name="move_in" first="0" last="1" length="0.25"/>
    </object>
    <text name="text"/>
  </resource>
  <resource name="skip_button" type="scene_resource">
    <button name="skip"/>
  </resource>
  <resource name="layer" type="scene_resource">
    <object name="rt"><object name="target"/></object>
  </resource>
</resources>
)";

inline const char* const kStoryStrings = R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group>
  <group name="texts"><group name="default"><group name="default">
    <phrase name="press_any_key" text="Press any key"/>
  </group><group name="diary">
    <phrase name="location0" text="page 0"/><phrase name="location1" text="page 1"/>
    <phrase name="location2" text="page 2"/><phrase name="location3" text="page 3"/>
  </group></group></group>
  <group name="dialogs">
    <group name="room">
      <dialog name="talk">
        <phrase name=" hero	" text="A1"/>
        <phrase name="guide" text="B1"/>
        <phrase name="hero" text="A2"/>
      </dialog>
      <dialog name="one"><phrase name="hero" text="Only"/></dialog>
      <dialog name="twice"><phrase name="hero" text="x1"/><phrase name="hero" text="x2"/></dialog>
      <dialog name="stranger"><phrase name="nobody" text="?"/><phrase name="hero" text="!"/></dialog>
    </group>
  </group>
</group></texts>
)";

class StoryFixture : public WindowsFixture
{
protected:
    void SetUp() override
    {
        const std::filesystem::path data = m_home.Root() / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "story.resource") << kStoryTemplates;
        const std::string extra = ExtraTemplates();
        if (!extra.empty())
            std::ofstream(data / "story_extra.resource")
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>" << extra << "</resources>\n";
        std::ofstream(data / "strings.xml") << StringsDocument();
        WindowsFixture::SetUp();
    }

    // More "resource" elements, in a second file, for one test suite.
    virtual std::string ExtraTemplates() const { return {}; }
    virtual std::string StringsDocument() const { return kStoryStrings; }

    // A layer with "rt/target", attached under the camera and shown.
    cGameWindow* MakeLayer()
    {
        auto* layer = new cGameWindow("layer", nullptr, true);
        layer->BuildFromTemplate("layer");
        layer->GetProperties().SetVisible(true);
        return layer;
    }

    // A player whose saved progress is the game's current progress.
    cGameProgress* UseProgress()
    {
        cProfileManager* profiles = Profiles();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        EXPECT_TRUE(profiles->CreateProfile(u"Tess"));
        EXPECT_TRUE(profiles->SelectProfile(u"Tess"));
        return cGameProgress::GetCurrent();
    }

    static bool Current(cSceneObject* object, const std::string& clip)
    {
        return object && object->GetMotionProxy().IsCurrentMotion(clip) &&
               object->GetMotionProxy().IsAnyMotionPlaying();
    }
};
