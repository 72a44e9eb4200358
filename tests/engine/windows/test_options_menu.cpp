/*
 * Drives the options window and checks both sides of what it does: the values it leaves in the
 * global configuration and the requests it makes of the display. The fixture gives the window a
 * display that turns each request into a line of text in a list the test owns. Tests set the
 * configuration keys, change a control's property, call the window's handler directly, and then
 * compare keys and list. The list keeps call order, so it also proves sequence.
 */
#include "WindowsFixture.h"

#include "engine/windows/cOptionsMenu.h"

#include <memory>

namespace
{
// Counts what the window asks of the display, in order.
class cCountingDisplay : public cOptionsMenu::cDisplay
{
public:
    // The list is borrowed and must outlive the display. The two flags are fixed answers: what
    // IsWindowed reports and whether each Reset succeeds.
    explicit cCountingDisplay(std::vector<std::string>* calls, bool windowed, bool resetWorks = true)
        : m_calls(calls), m_windowed(windowed), m_resetWorks(resetWorks)
    {
    }
    bool Reset() override
    {
        // The keys are read at the moment of the call, so the line proves which values the window
        // had already written before it asked for the reset.
        m_calls->push_back("reset " + cConfig::GetInstance()->GetValue("video.width") + "x" +
                           cConfig::GetInstance()->GetValue("video.height") + " " +
                           cConfig::GetInstance()->GetValue("video.window"));
        return m_resetWorks;
    }
    void SelectTextureFormat(bool allowUncompressed) override
    {
        m_calls->push_back(allowUncompressed ? "format any" : "format compressed");
    }
    void SetSystemCursors(bool system) override
    {
        m_calls->push_back(system ? "system cursors" : "sprite cursors");
    }
    bool IsWindowed() override { return m_windowed; }
    void ShowApplicationWindow(bool shown) override { m_calls->push_back(shown ? "show" : "hide"); }

private:
    std::vector<std::string>* m_calls;
    bool m_windowed;
    bool m_resetWorks;
};

class OptionsTest : public WindowsFixture
{
protected:
    // The display is attached before the frame runs, and that frame takes no time, so the caller
    // gets a menu that has not advanced.
    cOptionsMenu* Make(const std::string& templateName, bool windowed = true, bool resetWorks = true)
    {
        auto* menu = new cOptionsMenu(templateName);
        menu->SetDisplay(std::make_unique<cCountingDisplay>(&m_calls, windowed, resetWorks));
        Step(0.0f);
        return menu;
    }
    static cSceneObject* Control(cOptionsMenu* menu, const std::string& name)
    {
        return menu->GetLinks().FindByPath("window_options/" + name);
    }
    static std::string Checked(cOptionsMenu* menu, const std::string& name)
    {
        return Control(menu, name)->GetProperties().GetProperty("checked");
    }
    static void Set(const std::string& key, const std::string& value)
    {
        cConfig::GetInstance()->SetValue(key, value);
    }
    static const std::string& Get(const std::string& key) { return cConfig::GetInstance()->GetValue(key); }

    std::vector<std::string> m_calls;
};

TEST_F(OptionsTest, OpeningShowsTheConfiguration)
{
    struct sCase
    {
        const char* window;
        const char* width;
        const char* height;
        const char* fullscreen;
        const char* low;
    };
    // The fullscreen box is the inverse of video.window, where "TRUE", "true" and "1" all mean
    // windowed. Low quality needs both 800 and 600: 800 by 768 leaves the box clear, while "800px"
    // still counts as 800.
    const sCase cases[] = {{"TRUE", "1024", "768", "true", "false"},
                           {"true", "800", "600", "false", "true"},
                           {"1", "800", "768", "false", "false"},
                           {"0", "800px", "600", "true", "true"}};
    // One menu serves all the cases, so each Show has to read the configuration afresh.
    cOptionsMenu* menu = Make("options");
    for (const sCase& c : cases)
    {
        Set("video.window", c.window);
        Set("video.width", c.width);
        Set("video.height", c.height);
        Set("music_volume", "0.5");
        Set("sound_volume", "0.25");
        menu->Show();
        EXPECT_EQ(Checked(menu, "fullscreen"), c.fullscreen) << c.window;
        EXPECT_EQ(Checked(menu, "low_quality"), c.low) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(std::stof(Control(menu, "music")->GetProperties().GetProperty("cur")), 50.0f);
        EXPECT_FLOAT_EQ(std::stof(Control(menu, "sound")->GetProperties().GetProperty("cur")), 25.0f);
        // Checked on each pass, so a depth that added up over repeated openings would fail here.
        EXPECT_FLOAT_EQ(menu->GetTransform().GetWorldMatrix().GetTranslation().z, -1000.0f);
        menu->Hide();
    }
    // Putting the boxes in line with the configuration must not act like a click, which would
    // reach the display.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(OptionsTest, SlidersWriteTheirValueOverAHundred)
{
    cOptionsMenu* menu = Make("options");
    cSceneObject* music = Control(menu, "music");
    music->GetProperties().SetProperty("cur", "75");
    menu->OnMusicChanged(music);
    // 75 / 100 is 0.75, stored as text with six decimals.
    EXPECT_EQ(Get("music_volume"), "0.750000");
    cSceneObject* sound = Control(menu, "sound");
    sound->GetProperties().SetProperty("cur", "10");
    menu->OnSoundChanged(sound);
    EXPECT_EQ(Get("sound_volume"), "0.100000");
}

TEST_F(OptionsTest, OpeningLeavesTheConfiguredVolumesAsTheyAre)
{
    // A slider holds whole steps: values between them, and texts not in "%f" form, must survive.
    const char* const volumes[] = {"0.555", "0.25", "1", "0.0001", "0.500000"};
    cOptionsMenu* menu = Make("options");
    for (const char* volume : volumes)
    {
        Set("sound_volume", volume);
        Set("music_volume", volume);
        menu->Show();
        // Frames run before the check so that a write arriving after Show is caught too. For
        // example, 0.555 is 55.5 on the slider, which no whole step holds, and "1" written back
        // would become "1.000000".
        Steps(5);
        EXPECT_EQ(Get("sound_volume"), volume);
        EXPECT_EQ(Get("music_volume"), volume);
        menu->Hide();
        Steps(5);
    }
}

TEST_F(OptionsTest, ABoxThatAgreesWithTheConfigurationWritesAndResetsNothing)
{
    cOptionsMenu* menu = Make("options");
    Set("video.window", "true");
    Set("video.width", "1024");
    Set("video.height", "768");
    cSceneObject* fullscreen = Control(menu, "fullscreen");
    // Windowed is "true", so a clear fullscreen box already agrees and the handler has nothing to
    // change.
    fullscreen->GetProperties().SetProperty("checked", "false");
    menu->OnFullscreenClicked(fullscreen);
    cSceneObject* low = Control(menu, "low_quality");
    low->GetProperties().SetProperty("checked", "false");
    menu->OnLowQualityClicked(low);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(Get("video.window"), "true");

    fullscreen->GetProperties().SetProperty("checked", "true");
    menu->OnFullscreenClicked(fullscreen);
    // The "false" in the line shows that the key was written before the reset, which therefore
    // sees the new mode.
    EXPECT_EQ(m_calls, std::vector<std::string>({"reset 1024x768 false"}));
    fullscreen->GetProperties().SetProperty("checked", "false");
    menu->OnFullscreenClicked(fullscreen);
    EXPECT_EQ(Get("video.window"), "true");
    // Going back to windowed adds exactly one more reset to the first.
    EXPECT_EQ(m_calls.size(), 2u);
}

TEST_F(OptionsTest, LowQualitySwitchesTheWholeDisplayInOrder)
{
    cOptionsMenu* menu = Make("options", true);
    Set("video.width", "800");
    // 800 by 768 does not count as low quality, so ticking the box is a real change and the height
    // has to be rewritten as well.
    Set("video.height", "768");
    cSceneObject* low = Control(menu, "low_quality");
    low->GetProperties().SetProperty("checked", "true");
    menu->OnLowQualityClicked(low);
    // The texture format is chosen before the reset, and the window stays hidden until the reset
    // and the cursor switch are done. The test never sets video.window, so the expected line takes
    // whatever value it holds.
    EXPECT_EQ(m_calls,
              std::vector<std::string>({"format compressed", "hide", "reset 800x600 " + Get("video.window"),
                                        "system cursors", "show"}));
    // Emptied so that front() below is the first call of the switch back.
    m_calls.clear();
    low->GetProperties().SetProperty("checked", "false");
    menu->OnLowQualityClicked(low);
    EXPECT_EQ(Get("video.width"), "1024");
    EXPECT_EQ(Get("video.height"), "768");
    EXPECT_EQ(m_calls.front(), "format any");
}

TEST_F(OptionsTest, AFailedResetPutsTheKeyBack)
{
    // The last argument makes each reset report failure.
    cOptionsMenu* menu = Make("options", false, false);
    Set("video.window", "true");
    Set("video.width", "1024");
    Set("video.height", "768");
    cSceneObject* fullscreen = Control(menu, "fullscreen");
    fullscreen->GetProperties().SetProperty("checked", "true");
    menu->OnFullscreenClicked(fullscreen);
    // The click writes "false" before the reset, so "true" here means the old value was restored.
    EXPECT_EQ(Get("video.window"), "true");
    cSceneObject* low = Control(menu, "low_quality");
    low->GetProperties().SetProperty("checked", "true");
    menu->OnLowQualityClicked(low);
    // Low quality changes two keys, and a failure has to restore both, or the configuration would
    // hold a mixed size.
    EXPECT_EQ(Get("video.width"), "1024");
    EXPECT_EQ(Get("video.height"), "768");
}

TEST_F(OptionsTest, AMissingControlIsSkippedAndCloseHidesThenTells)
{
    cOptionsMenu* partial = Make("options_partial");
    partial->Show();
    // Reaching the appear state shows that Show ran through despite the incomplete template.
    EXPECT_EQ(partial->GetState(), cGameWindow::kAppear);
    cOptionsMenu* menu = Make("options");
    // Static so that the lambda can use it without a capture; it is set to zero separately because
    // a static keeps its value if the test runs again in the same process.
    static int closed = 0;
    closed = 0;
    menu->SetEventHandler("close", cSceneEventHandler(MakeFunctionDelegate<cSceneObject*>(
                                       [](cSceneObject* sender) {
                                           // Adds one only if the window is already disappearing
                                           // when the event arrives. An event sent before hiding
                                           // would leave the count at 0, and one sent twice would
                                           // make it 2.
                                           closed += static_cast<cOptionsMenu*>(sender)->GetState() ==
                                                     cGameWindow::kDisappear;
                                       })));
    menu->Show();
    Control(menu, "close")->FireEvent("on_click");
    EXPECT_EQ(closed, 1);
}
} // namespace
