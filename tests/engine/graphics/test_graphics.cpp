/*
 * Tests the choice of display mode, the letterbox and the life of the graphics device without a
 * real screen. The first tests call pure functions with tables of sizes. The GraphicsTest cases
 * install a device factory and a display query, let Init build cGraphics on a recording device,
 * and then compare the calls and states that device kept with the global render state. SetUp and
 * TearDown destroy the services around each test, and tests with several cases do the same between
 * rounds, because the device, the settings and the render state are shared. Failures are provoked
 * by flags on the device or by factories that refuse.
 */
#include "RecordingDeviceFixture.h"

#include "engine/core/cConfig.h"
#include "engine/core/cWin32Application.h"
#include "engine/graphics/DisplayMode.h"
#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cDebugManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "support/TestHome.h"
#include "tests/engine/graphics/ImageTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// ---------------------------------------------------------------- display mode and letterbox

sGraphicsSettings Wanted(i32 width, i32 height, bool windowed)
{
    sGraphicsSettings settings;
    // Position and depth carry odd values, so a test can see that ChooseDisplayMode passes them
    // through while it changes the size.
    settings.x = 3;
    settings.y = 4;
    settings.width = width;
    settings.height = height;
    settings.bpp = 16;
    settings.windowed = windowed;
    return settings;
}

TEST(DisplayMode, WindowKeeps4To3WithAMarginInsideTheScreen)
{
    struct Case
    {
        i32 width, height, screenWidth, screenHeight;
        i32 expectedWidth, expectedHeight;
    };
    // The margin is 100 pixels. A width of 1024 does not fit a 1024 screen, so it becomes 924, and
    // 924 * 3 / 4 = 693. On 1280 x 720 only the height fails: 720 - 100 = 620, and 620 * 4 / 3 =
    // 826 rounded down. On 1000 x 650 the first step gives 900 x 675, still too tall, and the
    // second gives 733 x 550.
    const Case cases[] = {
        {1024, 768, 1024, 768, 924, 693},   // width check only: 693 < 768
        {1024, 768, 1920, 1080, 1024, 768}, // fits
        {1280, 800, 1920, 1080, 1280, 800}, // fits: aspect untouched
        {1024, 768, 1280, 720, 826, 620},   // height check: 620 x 4 / 3
        {1024, 768, 1000, 650, 733, 550},   // both checks: 900 x 675, then the height
        {1024, 768, 0, 0, 1024, 768},       // screen unknown: the wanted size
    };
    for (const Case& c : cases)
    {
        // The mode list is empty because a window is fitted to the screen size and not to a listed
        // mode.
        const sGraphicsSettings out =
            ChooseDisplayMode(Wanted(c.width, c.height, true), c.screenWidth, c.screenHeight, {});
        EXPECT_EQ(out.width, c.expectedWidth) << c.width << "x" << c.height << " on " << c.screenWidth;
        EXPECT_EQ(out.height, c.expectedHeight) << c.width << "x" << c.height << " on " << c.screenWidth;
        EXPECT_EQ(out.x, 3);
        EXPECT_EQ(out.bpp, 16);
        EXPECT_TRUE(out.windowed);
    }
}

TEST(DisplayMode, FullscreenTakesTheWantedWidthElseTheWidestThenTheTallest)
{
    // Unsorted, with one mode listed twice and none 1024 wide, so neither the order nor a
    // duplicate may decide the result.
    const std::vector<sDisplayModeSize> noWidth1024 = {{800, 600},   {1920, 1080}, {1280, 1024},
                                                       {1920, 1200}, {1920, 1080}, {640, 480}};
    const std::vector<sDisplayModeSize> common = {
        {800, 600}, {1024, 600}, {1024, 768}, {1024, 900}, {1280, 720}};
    struct Case
    {
        const char* what;
        i32 width, height;
        const std::vector<sDisplayModeSize>* modes;
        i32 expectedWidth, expectedHeight;
    };
    const std::vector<sDisplayModeSize> none;
    // A match on width comes first, then one on height within that width, then the greatest
    // height. So 1024 x 700 gives 1024 x 900. Width 1111 is missing, which leaves the widest modes
    // at 1920, and there the wanted height 1080 wins over 1200.
    const Case cases[] = {
        {"exact", 1024, 768, &common, 1024, 768},
        {"width, not height: tallest of that width", 1024, 700, &common, 1024, 900},
        {"width missing: widest, then tallest", 1024, 768, &noWidth1024, 1920, 1200},
        {"widest with the wanted height", 1111, 1080, &noWidth1024, 1920, 1080},
        {"nothing listed: the wanted size", 1024, 768, &none, 1024, 768},
    };
    for (const Case& c : cases)
    {
        // The screen size is passed as zero: in full screen the list decides, and with an empty
        // list the wanted size stays.
        const sGraphicsSettings out = ChooseDisplayMode(Wanted(c.width, c.height, false), 0, 0, *c.modes);
        EXPECT_EQ(out.width, c.expectedWidth) << c.what;
        EXPECT_EQ(out.height, c.expectedHeight) << c.what;
        EXPECT_FALSE(out.windowed) << c.what;
    }
}

// Whatever the screen's shape, the game keeps 4:3: bars left and right on a wider screen, above and
// below on a taller one (5:4), none within a pixel of 4:3.
TEST(Letterbox, TheGameKeepsFourThirdsBetweenBarsOnAnyScreen)
{
    struct Case
    {
        u32 width, height;
        bool letterboxed;
        u32 x, y, viewportWidth, viewportHeight;
    };
    // The picture side is rounded down and so is the bar: 1199 x 800 gives 1066 wide and 133 / 2 =
    // 66, where 1200 gives 67. At 1024 x 769 the height is one pixel off and no bar appears, while
    // 770 is two off and gets a bar of 1. A zero side comes back unchanged, without bars.
    const Case cases[] = {
        {1024, 768, false, 0, 0, 1024, 768},  {1280, 960, false, 0, 0, 1280, 960},
        {924, 693, false, 0, 0, 924, 693},    {1181, 885, false, 0, 0, 1181, 885}, // 4:3 rounded down
        {1025, 768, false, 0, 0, 1025, 768},  {1024, 769, false, 0, 0, 1024, 769},
        {1280, 800, true, 107, 0, 1066, 800}, {1920, 1080, true, 240, 0, 1440, 1080},
        {1200, 800, true, 67, 0, 1066, 800},  {1199, 800, true, 66, 0, 1066, 800},
        {1280, 1024, true, 0, 32, 1280, 960}, {1024, 1280, true, 0, 256, 1024, 768},
        {1024, 770, true, 0, 1, 1024, 768},   {0, 768, false, 0, 0, 0, 768},
        {1024, 0, false, 0, 0, 1024, 0},
    };
    for (const Case& c : cases)
    {
        const sLetterbox box = ComputeLetterbox(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(box.letterboxed, c.letterboxed);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.width, c.viewportWidth);
        EXPECT_EQ(box.height, c.viewportHeight);
    }
}

// ---------------------------------------------------------------- the device on a recording back end

namespace fs = std::filesystem;

using platform::RenderState;
using platform::TextureStageState;

// What the device factory was asked for. It is kept apart from ModeChange, which holds what the
// window was asked for, because the two differ: the device starts windowed even when full screen
// is wanted.
struct FactoryCall
{
    int width, height;
    bool fullscreen;
};

struct ModeChange
{
    int width, height;
    bool fullscreen;
};

// The application's window, noting each change of display mode asked of it.
class cModeWindow : public platform::Window
{
public:
    // The window keeps a reference to the caller's list, so the list has to outlive the window.
    explicit cModeWindow(std::vector<ModeChange>& changes) : m_changes(changes) {}
    CreateResult Create(const std::string&, const std::string&) override { return CreateResult::Created; }
    int GetLastErrorCode() const override { return 0; }
    std::string GetLastErrorText() const override { return {}; }
    bool IsCreated() const override { return true; }
    void SetTitle(const std::string&) override {}
    // The position is dropped; only size and mode are compared by the tests.
    void SetDisplayMode(int, int, int width, int height, bool fullscreen) override
    {
        m_changes.push_back({width, height, fullscreen});
    }
    bool PollEvent(platform::Event&) override { return false; }
    void WaitForEvent() override {}
    double GetSeconds() const override { return 0.0; }

private:
    std::vector<ModeChange>& m_changes;
};

// cGraphics on a fake device and a made-up screen, with the services under a private
// HOME and created afresh per test.
class GraphicsTest : public ::testing::Test
{
protected:
    // Points at the device last made but does not own it. It is static, like the other hooks'
    // data, because the factory and the display query are plain functions.
    static inline cFailingRecordingDevice* s_device = nullptr;
    static inline std::vector<FactoryCall> s_factoryCalls;
    // The screen the next Init will see. A test may change it, but has to do so before Init asks.
    static inline sDisplayInfo s_display;

    static std::unique_ptr<platform::RenderDevice> MakeDevice(platform::Window*, int width, int height,
                                                              bool fullscreen, std::string&)
    {
        // Noted before the device exists, so the entry shows the request and not the result.
        s_factoryCalls.push_back({width, height, fullscreen});
        auto device = std::make_unique<cFailingRecordingDevice>(width, height);
        s_device = device.get();
        return device;
    }
    static sDisplayInfo QueryDisplay() { return s_display; }
    // The texture memory that a test's own factory reports. A lambda without captures can reach it
    // only because it is static.
    static inline u64 s_memory = 0;

    void SetUp() override
    {
        SingletoneBase::DestroyAll();
        s_device = nullptr;
        s_factoryCalls.clear();
        // The default screen is wide and lists 1024 x 768, so a test that does not care about
        // modes gets the usual size in full screen.
        s_display = {1920, 1080, {{800, 600}, {1024, 768}, {1280, 800}, {1280, 1024}, {1920, 1080}}};
        cGraphics::SetDeviceFactory(&MakeDevice);
        cGraphics::SetDisplayQuery(&QueryDisplay);
    }

    void TearDown() override
    {
        // The services are destroyed while the hooks are still set; only then are the hooks taken
        // off, so that they do not reach into later tests.
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
    }

    // What the game's start-up does.
    cGraphics* Start(const sGraphicsSettings& settings)
    {
        cGraphics* graphics = cGraphics::GetInstance();
        // The threshold and the virtual rectangle are set before Init, which already picks the
        // texture format and fills in a rectangle left at zero.
        graphics->SetTextureMemoryThreshold(0x6C00000);
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        EXPECT_TRUE(graphics->Init(settings));
        EXPECT_NE(s_device, nullptr);
        return graphics;
    }

    // Valid only after the factory has run, that is, after Start or Init.
    cFailingRecordingDevice& Device() { return *s_device; }
    u32 State(RenderState state) { return Device().GetRenderState(state); }
    u32 Stage(int stage, TextureStageState state) { return Device().GetTextureStageState(stage, state); }
    platform::TextureHandle Target() { return Device().GetRenderTarget(); }
    // Returns the colour fills in the order they came, so the last entry belongs to the newest
    // target.
    std::vector<cFailingRecordingDevice::Call> Fills()
    {
        return Device().CallsOf(cFailingRecordingDevice::Call::Type::ColorFill);
    }

    cTestHome m_home{"graphics_test_"};
};

// Position and depth stay at the defaults of sGraphicsSettings; only what decides the mode is set.
sGraphicsSettings Settings(i32 width, i32 height, bool windowed)
{
    sGraphicsSettings settings;
    settings.width = width;
    settings.height = height;
    settings.windowed = windowed;
    return settings;
}

TEST_F(GraphicsTest, DisplayModeAndLetterboxThroughInit)
{
    struct Case
    {
        const char* what;
        sGraphicsSettings settings;
        sDisplayInfo display;
        int width, height;
        bool fullscreen, letterboxed;
        f32 viewportX, viewportY, viewportWidth, viewportHeight;
    };
    const std::vector<sDisplayModeSize> no1024 = {{800, 600}, {1920, 1080}, {1280, 720}, {1600, 900}};
    // Each row runs the mode choice and the letterbox together. The third keeps 1280 x 1024
    // because 1200 lines leave room for it, and then gets bars of (1024 - 960) / 2 = 32. The
    // fourth finds no mode 1024 wide, takes the widest, 1920 x 1080, and gets side bars of 240.
    const Case cases[] = {
        {"window on a 1024 x 768 screen",
         Settings(1024, 768, true),
         {1024, 768, {}},
         924,
         693,
         false,
         false,
         0,
         0,
         924,
         693},
        {"1280 x 800 window",
         Settings(1280, 800, true),
         {1920, 1080, {}},
         1280,
         800,
         false,
         true,
         107,
         0,
         1066,
         800},
        {"1280 x 1024 window",
         Settings(1280, 1024, true),
         {1920, 1200, {}},
         1280,
         1024,
         false,
         true,
         0,
         32,
         1280,
         960},
        {"full screen without 1024",
         Settings(1024, 768, false),
         {1920, 1080, no1024},
         1920,
         1080,
         true,
         true,
         240,
         0,
         1440,
         1080},
        {"full screen 1024 x 768",
         Settings(1024, 768, false),
         {1024, 768, {{1024, 768}}},
         1024,
         768,
         true,
         false,
         0,
         0,
         1024,
         768},
        // A 5:4 screen that offers no other mode.
        {"full screen on 1280 x 1024 only",
         Settings(1024, 768, false),
         {1280, 1024, {{1280, 1024}}},
         1280,
         1024,
         true,
         true,
         0,
         32,
         1280,
         960},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Has to be set before Start, as Init queries the display.
        s_display = c.display;
        std::vector<ModeChange> changes;
        // The recording window must be installed before Init so that its mode change is noted.
        cWin32Application::GetInstance()->SetWindow(std::make_unique<cModeWindow>(changes));
        cGraphics* graphics = Start(c.settings);
        // The device is made in a window first; the reset switches to the wanted mode.
        ASSERT_EQ(s_factoryCalls.size(), 1u);
        EXPECT_FALSE(s_factoryCalls[0].fullscreen);
        // Stops here when there was no reset, since back() on an empty list is undefined.
        ASSERT_FALSE(Device().resets.empty());
        EXPECT_EQ(Device().resets.back().width, c.width);
        EXPECT_EQ(Device().resets.back().height, c.height);
        EXPECT_EQ(Device().resets.back().fullscreen, c.fullscreen);
        // The window is put in that mode once: each change has the window system resize, move or map
        // it and waits for that.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].width, c.width);
        EXPECT_EQ(changes[0].height, c.height);
        EXPECT_EQ(changes[0].fullscreen, c.fullscreen);
        EXPECT_EQ(graphics->IsLetterboxed(), c.letterboxed);
        const sViewportRect& game = GetRenderState().gameViewport;
        EXPECT_EQ(game.x, c.viewportX);
        EXPECT_EQ(game.y, c.viewportY);
        EXPECT_EQ(game.width, c.viewportWidth);
        EXPECT_EQ(game.height, c.viewportHeight);
        // Done in each round, so that the next one makes its device anew, and while the list that
        // the window refers to still exists.
        SingletoneBase::DestroyAll();
        s_factoryCalls.clear();
    }
}

TEST_F(GraphicsTest, SettingsFollowTheVideoKeysAndOutliveTheDevice)
{
    cConfig* config = cConfig::GetInstance();
    // Written before cGraphics exists: the values have to wait in the configuration and be picked
    // up when the settings are tied to their keys.
    config->SetValue("video.width", "800");
    config->SetValue("video.window", "true");
    cGraphics* graphics = cGraphics::GetInstance();
    EXPECT_EQ(graphics->GetSettings().width, 800);
    // Height and depth have no value in the configuration, so they show the defaults 768 and 32.
    EXPECT_EQ(graphics->GetSettings().height, 768);
    EXPECT_EQ(graphics->GetSettings().bpp, 32);
    EXPECT_TRUE(graphics->GetSettings().windowed);

    // The tie works both ways while the object lives: a new value for the key reaches the member,
    // and a change of the member is read back through the key.
    config->SetValue("video.height", "600");
    EXPECT_EQ(graphics->GetSettings().height, 600);
    graphics->GetSettings().x = 17;
    EXPECT_EQ(config->GetValue("video.x"), "17");

    const std::vector<std::string>& keys = config->GetPersistentKeys();
    // Each key has to be listed exactly once: none missing, or it would not be saved, and none
    // entered twice.
    for (const char* key : {"video.x", "video.y", "video.width", "video.height", "video.bpp", "video.window"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string(key)), 1) << key;

    // Gone with the device, the keys keep their last values.
    delete graphics;
    // The member that backed the key is gone by now, so the configuration must hold its own text
    // and not read through the old tie.
    EXPECT_EQ(config->GetValue("video.x"), "17");
    EXPECT_EQ(config->GetValue("video.height"), "600");
}

// A size or depth that is not a usable number is ignored with a line naming the key, the text
// and the configuration file; the member keeps the value it had.
TEST_F(GraphicsTest, UnusableVideoSettingsAreIgnoredWithALine)
{
    struct Case
    {
        const char* key;
        const char* text;
        int expected; // the member afterwards: the default when ignored
        bool ignored;
    };
    // The whole text has to be a positive number that fits: \"800x\" and \"1e3\" fail on what
    // follows the digits, and 99999999999 exceeds 32 bits. Surrounding spaces and a plus sign are
    // accepted. For the depth, 24 is a number but still refused, while 16 is taken.
    const Case cases[] = {
        {"video.width", "0", 1024, true},      {"video.width", "-800", 1024, true},
        {"video.width", "abc", 1024, true},    {"video.width", "800x", 1024, true},
        {"video.width", "", 1024, true},       {"video.width", "99999999999", 1024, true},
        {"video.height", "1e3", 768, true},    {"video.height", " 600 ", 600, false},
        {"video.width", "+1280", 1280, false}, {"video.bpp", "24", 32, true},
        {"video.bpp", "0", 32, true},          {"video.bpp", "16", 16, false},
    };
    cConfig::GetInstance()->Load();
    // Taken once before the cases, because each message about an ignored value is searched for
    // this path.
    const std::string configFile = cConfig::GetInstance()->GetFilePath();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        cConfig* config = cConfig::GetInstance();
        cGraphics* graphics = cGraphics::GetInstance();
        // Captures only while the value is set, so that the text holds nothing but the message
        // about this one assignment.
        testing::internal::CaptureStderr();
        config->SetValue(c.key, c.text);
        const std::string said = testing::internal::GetCapturedStderr();
        const sGraphicsSettings& settings = graphics->GetSettings();
        // Picks the member that belongs to the key; a key that is neither width nor height is the
        // depth.
        const int value = std::string(c.key) == "video.width"    ? settings.width
                          : std::string(c.key) == "video.height" ? settings.height
                                                                 : settings.bpp;
        EXPECT_EQ(value, c.expected);
        // The key reads back the member's value and not the text that was set: \" 600 \" comes
        // back as 600, and a refused \"800x\" as 1024.
        EXPECT_EQ(config->GetValue(c.key), std::to_string(c.expected));
        if (c.ignored)
        {
            EXPECT_NE(said.find(std::string("The setting ") + c.key + " \"" + c.text + "\" in "),
                      std::string::npos)
                << said;
            std::string shownFile = configFile;
            // The message shows the path with forward slashes, so the expected path is brought to
            // the same form.
            std::replace(shownFile.begin(), shownFile.end(), '\\', '/');
            EXPECT_NE(said.find(shownFile), std::string::npos) << said;
            EXPECT_NE(said.find("it is ignored and " + std::to_string(c.expected) + " is used"),
                      std::string::npos)
                << said;
        }
        else
        {
            EXPECT_EQ(said, "");
        }
        delete graphics;
        // Values outlive the cGraphics object, so without these three lines the next case would
        // start from this one's numbers instead of the defaults.
        config->SetValue("video.width", "1024");
        config->SetValue("video.height", "768");
        config->SetValue("video.bpp", "32");
    }
}

// A device that cannot be made or switched in the configured mode: the default window is tried
// once, put into the settings (so that it is saved), and the line names the settings at fault.
TEST_F(GraphicsTest, AModeTheDeviceRefusesFallsBackToTheDefaultWindowOnce)
{
    struct Case
    {
        const char* what;
        sGraphicsSettings settings;
        bool refuseCreation; // else the switch (reset) to the mode is refused
        // The settings that the message must name: just those that differ from the default window.
        // 1024 x 768 in full screen names only video.window, while 1280 x 1024 in full screen
        // names all three.
        const char* named;
    };
    const Case cases[] = {
        {"creation, width", Settings(20000, 768, true), true, "video.width 20000"},
        {"creation, fullscreen", Settings(1024, 768, false), true, "video.window false"},
        {"reset, size and fullscreen", Settings(1280, 1024, false), false,
         "video.width 1280, video.height 1024, video.window false"},
    };
    // Static, so that the factory lambda can read it without a capture.
    static bool refuseCreation = false;
    // Accepts a reset to a 1024 x 768 window and refuses any other, so a device that was created
    // can still fail at the switch to the wanted mode.
    struct PickyDevice : cFailingRecordingDevice
    {
        using cFailingRecordingDevice::cFailingRecordingDevice;
        bool Reset(int width, int height, bool fullscreen) override
        {
            return width == 1024 && height == 768 && !fullscreen &&
                   cFailingRecordingDevice::Reset(width, height, fullscreen);
        }
    };
    cGraphics::SetDeviceFactory(
        [](platform::Window*, int width, int height, bool fullscreen, std::string& error)
        {
            // Noted before the refusal below, so the count includes attempts that yield no device.
            s_factoryCalls.push_back({width, height, fullscreen});
            // Cleared first, so that a refused creation does not leave the pointer on an earlier
            // device.
            s_device = nullptr;
            // Width alone decides. The case of 1024 x 768 in full screen therefore gets past
            // creation and fails only at the reset.
            if (refuseCreation && width != 1024)
            {
                error = "too wide";
                return std::unique_ptr<platform::RenderDevice>();
            }
            auto device = std::make_unique<PickyDevice>(width, height);
            s_device = device.get();
            // Both returns need the same type, as the lambda's return type is deduced; hence the
            // conversion from PickyDevice to the base class here.
            return std::unique_ptr<platform::RenderDevice>(std::move(device));
        });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        refuseCreation = c.refuseCreation;
        s_factoryCalls.clear();
        cConfig::GetInstance()->Load();
        cGraphics* graphics = cGraphics::GetInstance();
        // Written through the reference, so the keys see these values too, and the checks below
        // can tell that the fallback replaced them.
        graphics->GetSettings() = c.settings;
        testing::internal::CaptureStderr();
        const bool started = graphics->Init(graphics->GetSettings());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started);
        EXPECT_TRUE(graphics->CanRender());
        // Only a refused creation calls the factory again: width 20000 takes two calls. When the
        // reset is refused, the device already made is kept and switched to the default window,
        // which makes one.
        EXPECT_EQ(s_factoryCalls.size(), c.refuseCreation && c.settings.width != 1024 ? 2u : 1u);
        EXPECT_EQ(cConfig::GetInstance()->GetValue("video.width"), "1024");
        EXPECT_EQ(cConfig::GetInstance()->GetValue("video.height"), "768");
        EXPECT_EQ(cConfig::GetInstance()->GetValue("video.window"), "true");
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_NE(said.find("trying a 1024 x 768 window. The settings are in "), std::string::npos) << said;
        // The pointer must be valid for the next line, so a missing device ends the test here.
        ASSERT_NE(s_device, nullptr);
        EXPECT_EQ(s_device->GetBackBufferWidth(), 1024);
        SingletoneBase::DestroyAll();
    }
    // The static keeps its value after the test ends, so it is put back.
    refuseCreation = false;
}

// The default window itself refused: there is nothing left to try.
TEST_F(GraphicsTest, TheDefaultWindowRefusedIsStillTheEnd)
{
    cGraphics::SetDeviceFactory(
        [](platform::Window*, int, int, bool, std::string& error)
        {
            error = "refused";
            return std::unique_ptr<platform::RenderDevice>();
        });
    // The statement runs in a child process, so its exit with code 1 does not end the test
    // program. The pattern fixes the order of the output: the settings at fault with the factory's
    // reason in brackets, the attempt with the default window, and last the final error.
    EXPECT_EXIT(cGraphics::GetInstance()->Init(Settings(1920, 1080, false)), testing::ExitedWithCode(1),
                "video.width 1920, video.height 1080, video.window false \\(refused\\); trying a 1024 x 768 "
                "window.*Unable create 3d device");
}

TEST_F(GraphicsTest, InitBuildsTheQuadIndexBufferAndTheVirtualRect)
{
    cGraphics* graphics = cGraphics::GetInstance();
    // Calls Init directly and not through Start, which would set the virtual rectangle and hide
    // what Init does with one left at zero.
    EXPECT_TRUE(graphics->Init(Settings(1024, 768, true)));
    // A rectangle left at zero takes the settings' size.
    EXPECT_EQ(graphics->GetVirtualRect()[2], 1024);
    EXPECT_EQ(graphics->GetVirtualRect()[3], 768);
    const cIndexBuffer& quads = graphics->GetQuadIndexBuffer();
    // The buffer is filled to its capacity at Init, so drawing quads needs no later writes to it.
    EXPECT_EQ(quads.GetCapacity(), kQuadIndexCount);
    EXPECT_EQ(quads.GetUsedCount(), kQuadIndexCount);
    const std::vector<u16> expected = BuildQuadIndices(kQuadIndexCount);
    // The indices are 16-bit, so the length in bytes is twice their number.
    EXPECT_EQ(std::memcmp(quads.GetData(), expected.data(), expected.size() * 2), 0);
}

TEST_F(GraphicsTest, RenderTargetsStackUpAndComeBackInOrder)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    EXPECT_EQ(graphics->PopRenderTarget(), nullptr) << "nothing pushed";

    graphics->BeginFrame();
    std::vector<platform::TextureHandle> pushed;
    for (int i = 0; i < 3; ++i)
    {
        graphics->PushRenderTarget();
        // The depth is the index of the current target: 0 after the first push, and -1 when
        // drawing goes to the back buffer.
        EXPECT_EQ(graphics->GetRenderTargetDepth(), i);
        pushed.push_back(Target());
        EXPECT_NE(pushed.back(), platform::kNoTexture);
        // A new target is filled once, with 0x303030.
        ASSERT_EQ(Fills().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(Fills().back().target, pushed.back());
        EXPECT_EQ(Fills().back().color, 0x303030u);
        // A target has the size of the back buffer.
        EXPECT_EQ(Device().SizeOf(pushed.back()), (std::array<int, 2>{1024, 768}));
    }
    for (int i = 2; i >= 0; --i)
    {
        // Pop returns the target just left, so that its texture can be used, and makes the one
        // below it current. After the last pop that is the back buffer, shown as kNoTexture.
        cTexture* left = graphics->PopRenderTarget();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->GetHandle(), pushed[static_cast<size_t>(i)]);
        EXPECT_EQ(Target(), i > 0 ? pushed[static_cast<size_t>(i - 1)] : platform::kNoTexture);
    }
    EXPECT_EQ(graphics->GetRenderTargetDepth(), -1);
    EXPECT_EQ(graphics->PopRenderTarget(), nullptr);

    // Pushed again, the targets are reused with their content: no new texture, no fill.
    graphics->PushRenderTarget();
    graphics->PushRenderTarget();
    // Slots are taken from the bottom again, so the second push finds the second texture of the
    // first round. The count of three includes the slot not in use now.
    EXPECT_EQ(Target(), pushed[1]);
    EXPECT_EQ(Fills().size(), 3u);
    EXPECT_EQ(graphics->GetRenderTargetCount(), 3u);
    // One of the two is popped and one is left on purpose, to see what the end of the frame does
    // with it.
    graphics->PopRenderTarget();

    // One left pushed is dropped at frame end, not deleted.
    graphics->EndFrame();
    EXPECT_EQ(graphics->GetRenderTargetDepth(), -1);
    EXPECT_EQ(Target(), platform::kNoTexture);
    EXPECT_EQ(graphics->GetRenderTargetCount(), 3u);
    EXPECT_EQ(Device().CountCalls(cFailingRecordingDevice::Call::Type::Present), 1);
    for (platform::TextureHandle handle : pushed)
        EXPECT_TRUE(Device().IsLive(handle));
}

TEST_F(GraphicsTest, AFailedRenderTargetLeavesTheCurrentOneInPlace)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    graphics->BeginFrame();
    graphics->PushRenderTarget();
    const platform::TextureHandle outer = Target();

    // From here on the device refuses to make render targets; the outer one already exists and is
    // not affected.
    Device().failRenderTargets = true;
    testing::internal::CaptureStderr();
    graphics->PushRenderTarget();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Render target unavailable"), std::string::npos) << log;
    EXPECT_EQ(Target(), outer);
    // The depth rises even though no target was made. Without that, the caller's matching pop
    // would remove the outer target instead.
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 1);
    // Push and pop stay paired: the pop gives the empty target back and returns to the outer one.
    cTexture* failed = graphics->PopRenderTarget();
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->IsEmpty());
    EXPECT_EQ(Target(), outer);

    // Once the device can make it, the slot gets a real target.
    Device().failRenderTargets = false;
    graphics->PushRenderTarget();
    EXPECT_NE(Target(), outer);
    EXPECT_NE(Target(), platform::kNoTexture);
    // The same slot is filled on the second try, so index 1 holds a real texture now.
    EXPECT_FALSE(graphics->GetRenderTarget(1)->IsEmpty());
    graphics->EndFrame();
}

// The witnesses hear of a loss through callbacks without arguments, so they find the device here.
// While it is null the number of resets counts as zero.
cFailingRecordingDevice* g_witnessDevice = nullptr;

// Notes when it hears of the loss and the reset, and how many device resets had
// happened by then.
struct cResetWitness : cDirectXGraphicsObject
{
    // Enters the object in the list of device objects, from which the two callbacks below are
    // called.
    explicit cResetWitness(std::vector<std::string>* log) : log(log) { AddToDeviceList(this); }
    void OnLostDevice() override { log->push_back("lost after " + std::to_string(Resets())); }
    void OnResetDevice() override { log->push_back("reset after " + std::to_string(Resets())); }
    static size_t Resets() { return g_witnessDevice ? g_witnessDevice->resets.size() : 0; }
    std::vector<std::string>* log;
};

TEST_F(GraphicsTest, ResetTellsEveryDeviceObjectAndRemakesTheRenderTargets)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    g_witnessDevice = &Device();
    std::vector<std::string> log;
    cResetWitness first(&log);
    // The dynamic buffer is registered between the two witnesses, so the walk over the list has to
    // get past it to reach both.
    cVertexBuffer dynamic(0x142, nullptr, 0);
    dynamic.SetDynamic(true);
    cResetWitness second(&log);

    // Six vertices of 24 bytes, filled with 7 so that lost content would show in the comparison at
    // the end.
    std::vector<u8> vertices(6 * 24, 7);
    dynamic.SetVertices(vertices.data(), 6);
    graphics->BeginFrame();
    // Two pushes followed by two pops leave two textures in the pool but none in use, so the reset
    // has targets to remake.
    graphics->PushRenderTarget();
    graphics->PushRenderTarget();
    graphics->PopRenderTarget();
    graphics->PopRenderTarget();
    dynamic.Bind();
    // Differs from a device's starting state on purpose: the reset has to restore the value that
    // was set.
    graphics->SetLighting(true);
    graphics->EndFrame();
    const std::vector<platform::TextureHandle> before = {graphics->GetRenderTarget(0)->GetHandle(),
                                                         graphics->GetRenderTarget(1)->GetHandle()};

    // Init already resets the device, so the expected numbers are counted from here and not from
    // zero.
    const size_t resetsBefore = Device().resets.size();
    ASSERT_TRUE(graphics->Reset(Settings(1280, 800, true)));
    ASSERT_EQ(Device().resets.size(), resetsBefore + 1);
    const std::string r = std::to_string(resetsBefore);
    const std::string n = std::to_string(resetsBefore + 1);
    // Both witnesses must hear of the loss before the device is reset and of the return after it.
    // If one reset had happened before, the log reads \"lost after 1\" twice and then \"reset
    // after 2\" twice.
    EXPECT_EQ(log, (std::vector<std::string>{"lost after " + r, "lost after " + r, "reset after " + n,
                                             "reset after " + n}));

    // The stack has its former size, in fresh targets of the new size.
    ASSERT_EQ(graphics->GetRenderTargetCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const platform::TextureHandle handle = graphics->GetRenderTarget(i)->GetHandle();
        EXPECT_NE(handle, before[i]);
        EXPECT_EQ(Device().SizeOf(handle), (std::array<int, 2>{1280, 800}));
        // The old textures must be released, not merely replaced, or each change of mode would
        // leave some behind.
        EXPECT_FALSE(Device().IsLive(before[i]));
    }

    // The states the device forgot are set again.
    EXPECT_EQ(State(RenderState::ZEnable), 1u);
    EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(State(RenderState::Lighting), 1u);
    EXPECT_EQ(State(RenderState::Ambient), 0xFFFFFFFFu);
    EXPECT_EQ(Stage(0, TextureStageState::ColorArg2), platform::TextureArgDiffuse);
    for (int stage = 1; stage < 8; ++stage)
    {
        EXPECT_EQ(Stage(stage, TextureStageState::ColorOp), platform::TextureOpDisable);
        EXPECT_EQ(Stage(stage, TextureStageState::ColorArg1), platform::TextureArgCurrent);
        EXPECT_EQ(Stage(stage, TextureStageState::AlphaArg2), platform::TextureArgTexture);
    }
    // The remade targets are only in the pool; drawing goes to the back buffer.
    EXPECT_EQ(Target(), platform::kNoTexture);
    EXPECT_EQ(graphics->GetFullViewportBox().max.x, 1280.0f);

    // The vertex buffer's content survived and reaches the device again.
    const int sourceCalls = Device().vertexSourceCalls;
    dynamic.Bind();
    EXPECT_EQ(Device().vertexSourceCalls, sourceCalls + 1);
    // The device is handed the buffer's own memory, which is why the content can outlive a reset.
    EXPECT_EQ(Device().vertexSource, dynamic.GetData());
    EXPECT_EQ(std::memcmp(dynamic.GetData(), vertices.data(), vertices.size()), 0);
    // The device goes away in TearDown, so the global must not keep pointing at it.
    g_witnessDevice = nullptr;
}

TEST_F(GraphicsTest, AFailedResetIsTriedAgainOnActivation)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    graphics->BeginFrame();
    // One target is created and popped, so that the zero count after the failed reset means that
    // it was released.
    graphics->PushRenderTarget();
    graphics->PopRenderTarget();
    graphics->EndFrame();

    Device().failReset = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(graphics->Reset(Settings(1280, 1024, false)));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cDirectXGraphics(342)"), std::string::npos) << log;
    EXPECT_NE(log.find("Reset error: 80004005"), std::string::npos) << log;
    // A failed reset counts as a lost device: nothing may be drawn, and the targets released for
    // the attempt are not remade.
    EXPECT_FALSE(graphics->CanRender());
    EXPECT_EQ(graphics->GetRenderTargetCount(), 0u);

    // Still failing: still lost. Deactivation does not try.
    graphics->OnActivate(false);
    const size_t tries = Device().resets.size();
    testing::internal::CaptureStderr();
    graphics->OnActivate(true);
    testing::internal::GetCapturedStderr();
    // The device notes refused resets as well, so the list counts attempts and not successes.
    EXPECT_EQ(Device().resets.size(), tries + 1);
    EXPECT_FALSE(graphics->CanRender());

    Device().failReset = false;
    graphics->OnActivate(true);
    EXPECT_TRUE(graphics->CanRender());
    // The retry uses the mode of the failed call, 1280 x 1024 in full screen, and not the window
    // that worked before it.
    EXPECT_EQ(Device().resets.back().width, 1280);
    EXPECT_TRUE(Device().resets.back().fullscreen);
    // A working device is left alone.
    graphics->OnActivate(true);
    // Two more than at the count above: the failed attempt and the successful one. The third
    // activation added none.
    EXPECT_EQ(Device().resets.size(), tries + 2);
}

TEST_F(GraphicsTest, WaitingForALoaderSendsTheWaitingTexturesMeanwhileAndTheRestBeforeItEnds)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    struct sLoader
    {
        int busyPolls;
        // Mutable because the callback receives its context as a pointer to const and still has to
        // count.
        mutable int polls = 0;
    };
    auto busy = [](const void* context)
    {
        const auto* loader = static_cast<const sLoader*>(context);
        // The comparison uses the count before the increment, so busyPolls 2 answers true, true,
        // false and leaves polls at 3.
        return loader->polls++ < loader->busyPolls;
    };
    // Busy for two polls with five textures waiting: all five go before the wait ends.
    sLoader loader{2};
    Device().waitingTextures = 5;
    graphics->WaitSendingTextures(busy, &loader);
    EXPECT_EQ(loader.polls, 3);
    EXPECT_EQ(Device().waitingTextures, 0u);
    EXPECT_EQ(Device().uploadCalls, 5);
    // Nothing waiting: the wait only waits.
    sLoader idle{3};
    graphics->WaitSendingTextures(busy, &idle);
    // Three busy answers and the one that ends the wait make four polls. The upload count stays at
    // 5, since nothing was waiting.
    EXPECT_EQ(idle.polls, 4);
    EXPECT_EQ(Device().uploadCalls, 5);
    // No loader at work: the frame keeps to its share, and what waits stays for later frames.
    sLoader done{0};
    Device().waitingTextures = 2;
    graphics->WaitSendingTextures(busy, &done);
    // The first answer is already no, so the function returns without sending; the two waiting
    // textures are still there.
    EXPECT_EQ(done.polls, 1);
    EXPECT_EQ(Device().waitingTextures, 2u);
    EXPECT_EQ(Device().uploadCalls, 5);
}

TEST_F(GraphicsTest, BeginFrameClearsTheBarsAndSetsTheFrameState)
{
    cGraphics* graphics = Start(Settings(1280, 800, true));
    ASSERT_TRUE(graphics->IsLetterboxed());
    cVertexBuffer buffer(0x142, nullptr, 0);
    buffer.SetVertices(std::vector<u8>(24 * 3).data(), 3);
    // The first frame changes the filter, the depth test, the bound buffer and the draw counts, so
    // that the second BeginFrame has something to put back.
    graphics->SetTextureFilter(1);
    graphics->SetZEnable(false);
    graphics->BeginFrame();
    buffer.Bind();
    graphics->DrawTriangles(0, 1);
    graphics->EndFrame();
    const int sourceCalls = Device().vertexSourceCalls;

    // Empties the log of calls, so that the clear found below belongs to the new frame.
    Device().ClearCalls();
    graphics->BeginFrame();
    const std::vector<cFailingRecordingDevice::Call> clears =
        Device().CallsOf(cFailingRecordingDevice::Call::Type::Clear);
    ASSERT_EQ(clears.size(), 1u);
    // One clear covers the whole 1280 x 800, bars included, in opaque black, and only then does
    // the viewport shrink to the game's 1066 x 800. The other way round, the bars would keep old
    // pixels.
    EXPECT_EQ(clears[0].value, platform::ClearTarget | platform::ClearZBuffer);
    EXPECT_EQ(clears[0].color, 0xFF000000u);
    EXPECT_EQ(clears[0].viewport, (platform::Viewport{0, 0, 1280, 800, 0.0f, 1.0f}));
    EXPECT_EQ(Device().GetViewport(), (platform::Viewport{107, 0, 1066, 800, 0.0f, 1.0f}));

    EXPECT_EQ(GetRenderState().triangleCount, 0);
    EXPECT_EQ(GetRenderState().drawCallCount, 0);
    EXPECT_EQ(State(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(State(RenderState::SrcBlend), platform::BlendSrcAlpha);
    EXPECT_EQ(State(RenderState::DestBlend), platform::BlendInvSrcAlpha);
    EXPECT_EQ(State(RenderState::ZEnable), 1u);
    EXPECT_EQ(Stage(0, TextureStageState::TextureTransformFlags), platform::TextureTransformCount2);
    EXPECT_EQ(Stage(0, TextureStageState::TexCoordIndex), 0u);
    for (int stage = 0; stage < 8; ++stage)
    {
        // Frame start uses the frame filter (linear), not the one set in between.
        EXPECT_EQ(Device().GetSamplerState(stage, platform::SamplerState::MinFilter),
                  platform::TextureFilterLinear);
        // Only stage 0 starts the frame enabled; the other seven are off both in the render state
        // and on the device.
        EXPECT_EQ(GetRenderState().stageEnabled[stage], stage == 0);
        if (stage > 0)
        {
            EXPECT_EQ(Stage(stage, TextureStageState::ColorOp), platform::TextureOpDisable);
            EXPECT_EQ(Stage(stage, TextureStageState::AlphaOp), platform::TextureOpDisable);
        }
    }
    // The first bind of the frame reaches the device; the second does not.
    buffer.Bind();
    buffer.Bind();
    // Which buffer is current is forgotten between frames. The first bind therefore goes through
    // although the same buffer was bound last, and the second is skipped.
    EXPECT_EQ(Device().vertexSourceCalls, sourceCalls + 1);
    graphics->EndFrame();
}

TEST_F(GraphicsTest, DrawHelpersCountAndColour)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    cVertexBuffer buffer(0x142, nullptr, 0);
    // 400 vertices make 100 quads, that is, 200 triangles, the numbers that the indexed draw below
    // uses.
    buffer.SetVertices(std::vector<u8>(400 * 24).data(), 400);
    graphics->BeginFrame();
    buffer.Bind();
    graphics->DrawTriangles(3, 2);
    graphics->GetQuadIndexBuffer().Bind();
    graphics->DrawIndexedTriangles(400, 200);
    // Two components lie outside 0 to 1. They are clamped before packing: 1.5 becomes FF, 0.5
    // becomes 7F and -1 becomes 00, with alpha FF in front.
    const f32 tooRed[4] = {1.5f, 0.5f, -1.0f, 1.0f};
    graphics->DrawColoredTriangles(0, 50, tooRed);
    // The counters take in 2 + 200 triangles from two calls. The coloured draw reaches the device
    // as a third draw but is not counted.
    EXPECT_EQ(GetRenderState().triangleCount, 202);
    EXPECT_EQ(GetRenderState().drawCallCount, 2);
    using Type = cFailingRecordingDevice::Call::Type;
    const std::vector<cFailingRecordingDevice::Call> draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].type, Type::Draw);
    EXPECT_EQ(draws[0].start, 3u);
    EXPECT_EQ(draws[1].type, Type::DrawIndexed);
    EXPECT_EQ(draws[1].triangleCount, 200u);
    EXPECT_EQ(draws[2].triangleCount, 50u);
    EXPECT_EQ(Device().GetRejectedDrawCount(), 0);
    // Unlit: through the texture factor, each component clamped.
    EXPECT_EQ(State(RenderState::TextureFactor), 0xFFFF7F00u);
    EXPECT_EQ(Stage(0, TextureStageState::ColorArg2), platform::TextureArgTFactor);
    EXPECT_EQ(Stage(0, TextureStageState::AlphaArg2), platform::TextureArgTFactor);

    // With lighting on, the same helper has to pass its colour through the material, so the stage
    // goes back from the texture factor to the diffuse colour.
    graphics->SetLighting(true);
    const f32 grey[4] = {0.5f, 0.5f, 0.5f, 0.25f};
    graphics->DrawColoredTriangles(0, 1, grey);
    EXPECT_EQ(State(RenderState::DiffuseMaterialSource), platform::MaterialSourceMaterial);
    EXPECT_EQ(Device().GetMaterial().diffuse[3], 0.25f);
    EXPECT_EQ(Device().GetMaterial().ambient[0], 0.5f);
    EXPECT_EQ(Stage(0, TextureStageState::ColorArg2), platform::TextureArgDiffuse);
    EXPECT_EQ(GetRenderState().drawCallCount, 2);
    graphics->EndFrame();
}

// The quad indices are 16-bit: from quad 16384 on they would name quad 0's vertices again, so a longer
// batch is a caller's mistake that debug builds stop at.
TEST_F(GraphicsTest, QuadBatchesPastTheSixteenBitIndicesStopDebugBuilds)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    // One quad more than allowed. A 16-bit index reaches 65536 vertices, which is 16384 quads of
    // four.
    constexpr u32 kQuads = kMaxQuadsPerBatch + 1;
    cVertexBuffer buffer(0x142, nullptr, 0);
    // The buffer is big enough even for the batch that is too long, so only the range of the
    // indices is at stake.
    buffer.SetVertices(std::vector<u8>(size_t(kQuads) * 4 * 24).data(), kQuads * 4);
    graphics->BeginFrame();
    buffer.Bind();
    graphics->GetQuadIndexBuffer().Bind();
    // The longest permitted batch has to go through, so the limit itself is still allowed.
    graphics->DrawIndexedTriangles(kMaxQuadsPerBatch * 4, kMaxQuadsPerBatch * 2);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
    // Expects the stop only in debug builds; in release builds the macro simply runs the call.
    EXPECT_DEBUG_DEATH(graphics->DrawIndexedTriangles(kQuads * 4, kQuads * 2), "kMaxQuadsPerBatch");
    graphics->EndFrame();
}

TEST_F(GraphicsTest, ClipBoxPlanesKeepTheInsideOfTheBox)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    graphics->SetClipBox(true, cBoundingBox({100, 200, -10}, {300, 500, 10}));
    EXPECT_EQ(State(RenderState::ClipPlaneEnable), 0xFu);
    struct Point
    {
        f32 x, y;
        bool inside;
    };
    // Each side of the box, x 100 to 300 and y 200 to 500, is tested by a point one unit outside
    // it, and two corners by points just within.
    const Point points[] = {{150, 250, true},  {99, 250, false},  {301, 250, false},
                            {150, 199, false}, {150, 501, false}, {101, 499, true}};
    for (const Point& p : points)
    {
        bool kept = true;
        for (int i = 0; i < 4; ++i)
        {
            const std::array<float, 4> plane = Device().GetClipPlane(i);
            // A point is kept only if all four planes give zero or more. The z term is left out,
            // as the box is cut in x and y alone.
            kept = kept && plane[0] * p.x + plane[1] * p.y + plane[3] >= 0.0f;
        }
        EXPECT_EQ(kept, p.inside) << p.x << ", " << p.y;
    }
    // When switched off, the box is not looked at, so an empty one will do.
    graphics->SetClipBox(false, cBoundingBox());
    EXPECT_EQ(State(RenderState::ClipPlaneEnable), 0u);
}

TEST_F(GraphicsTest, TextureFormatFollowsTheMemoryThreshold)
{
    struct Case
    {
        u64 memory;
        bool allowUncompressed;
        i32 code;
    };
    // The threshold 0x6C00000 is 108 MiB and has to be exceeded: exactly that much still gives
    // code 8, one byte more gives 2. Without allowUncompressed the memory does not matter. The 8
    // GiB row needs 64 bits, as it would be cut to zero in 32.
    const Case cases[] = {{0x6C00001, true, 2},
                          {0x6C00000, true, 8},
                          {64u << 20, true, 8},
                          {1u << 30, false, 8},
                          {u64(8) << 30, true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.memory);
        cGraphics* graphics = cGraphics::GetInstance();
        graphics->SetTextureMemoryThreshold(0x6C00000);
        // The memory is read when the device is made, so it is set through the factory's device.
        cGraphics::SetDeviceFactory(
            [](platform::Window* w, int width, int height, bool fs, std::string& e)
            {
                // Goes through the fixture's factory, so the call is still noted and s_device is
                // set, and then changes only the reported memory.
                auto device = MakeDevice(w, width, height, fs, e);
                platform::DeviceCaps caps = device->GetCaps();
                caps.availableTextureMemory = s_memory;
                // The cast holds because MakeDevice creates exactly this type.
                static_cast<cFailingRecordingDevice*>(device.get())->SetCaps(caps);
                return device;
            });
        // Set before Init, whose call of the factory reads it.
        s_memory = c.memory;
        ASSERT_TRUE(graphics->Init(Settings(1024, 768, true)));
        graphics->SelectTextureFormat(c.allowUncompressed);
        EXPECT_EQ(GetRenderState().textureFormat.load(), c.code);
        SingletoneBase::DestroyAll();
    }
}

// The format change as the game makes it: through the device, with textures in use on it.
TEST_F(GraphicsTest, AFormatChangeReloadsTexturesInUseOnceAndKeepsTheirCounts)
{
    cGraphics::SetDeviceFactory(
        [](platform::Window* w, int width, int height, bool fs, std::string& e)
        {
            auto device = MakeDevice(w, width, height, fs, e);
            platform::DeviceCaps caps = device->GetCaps();
            // Far above the threshold that Start sets, so the uncompressed format is chosen at
            // Init and the first change below really is one.
            caps.availableTextureMemory = u64(8) << 30;
            static_cast<cFailingRecordingDevice*>(device.get())->SetCaps(caps);
            return device;
        });
    cGraphics* graphics = Start(Settings(1024, 768, true));
    ASSERT_EQ(GetRenderState().textureFormat.load(), kTextureFormatA8R8G8B8);

    // Comes before the relative directory \"data\" is created and mounted.
    m_home.Enter();
    fs::create_directories("data");
    const tBytes png = EncodeImage(eImageFile::Png, 8, 8, PatternPixels(8, 8));
    for (const char* name : {"a", "b", "c", "unused"})
        cTestHome::WriteFile(fs::path("data") / (std::string(name) + ".png"),
                             std::string(png.begin(), png.end()));
    // The group is mounted after the files are written, so that all four names are found.
    cResourceManager::GetInstance()->MountGroup("data");
    std::vector<cResourceHandle<cTextureResource>> handles;
    // Three handles to each of three names, stored in a row, so handles 0, 3 and 6 stand for the
    // three different resources. The fourth file gets no handle.
    for (const char* name : {"a", "b", "c"})
        for (int reference = 0; reference < 3; ++reference)
            handles.emplace_back(name);

    // Each change to another code gives every texture in use one new device texture in that code.
    for (const bool allowUncompressed : {false, false, true})
    {
        SCOPED_TRACE(allowUncompressed);
        const i32 previous = GetRenderState().textureFormat.load();
        std::vector<platform::TextureHandle> before;
        for (size_t i = 0; i < handles.size(); i += 3)
            before.push_back(handles[i]->GetTexture()->GetHandle());

        graphics->SelectTextureFormat(allowUncompressed);
        const i32 code = allowUncompressed ? kTextureFormatA8R8G8B8 : kTextureFormatDxt3;
        EXPECT_EQ(GetRenderState().textureFormat.load(), code);
        // Nine handles but three textures: one per resource, and none left over from the format
        // before.
        EXPECT_EQ(Device().GetLiveTextureCount(), 3) << "the replaced device textures are released";
        for (size_t i = 0; i < handles.size(); i += 3)
        {
            cTextureResource* resource = handles[i].Get();
            EXPECT_EQ(resource->GetReferenceCount(), 3);
            ASSERT_NE(resource->GetTexture(), nullptr);
            EXPECT_EQ(resource->GetTexture()->GetFormatCode(), code);
            // Compares two yes-or-no answers, whether the handle is new and whether the code
            // changed, so both a missing reload and a needless one fail.
            EXPECT_EQ(resource->GetTexture()->GetHandle() != before[i / 3], code != previous)
                << "reloaded exactly when the code changed";
        }
    }
    cResource* unused =
        cResourceManager::GetInstance()->GetRegistry(cTextureResource::kRegistryName).at("unused");
    EXPECT_EQ(unused->GetReferenceCount(), 0);
    // Without a reference, the resource must not be loaded by the format change either.
    EXPECT_EQ(static_cast<cTextureResource*>(unused)->GetTexture(), nullptr);
    // Dropping the last references has to release the device textures, not just the resources'
    // hold on them.
    handles.clear();
    EXPECT_EQ(Device().GetLiveTextureCount(), 0);
}

TEST_F(GraphicsTest, AnUnboundStageStaysDisabledForTheRestOfTheFrame)
{
    cGraphics* graphics = Start(Settings(1024, 768, true));
    graphics->BeginFrame();
    cTexture mask(4, 4, kTextureFormatA8R8G8B8, kTexturePoolManaged, false);
    // Binding to a stage above 0 also enables it, which the next two checks show.
    mask.Bind(2);
    EXPECT_TRUE(GetRenderState().stageEnabled[2]);
    EXPECT_EQ(Stage(2, TextureStageState::ColorOp), platform::TextureOpSelectArg1);

    UnbindTextureStage(2);
    EXPECT_EQ(Stage(2, TextureStageState::ColorOp), platform::TextureOpDisable);
    EXPECT_EQ(Stage(2, TextureStageState::AlphaOp), platform::TextureOpDisable);
    EXPECT_TRUE(GetRenderState().stageEnabled[2]) << "the entry stays until the next frame";

    // Stage 0 and stages never enabled are left alone.
    Device().SetTextureStageState(0, TextureStageState::ColorOp, 77);
    // The value 77 serves as a mark: had UnbindTextureStage written to these stages, it would be
    // gone.
    Device().SetTextureStageState(3, TextureStageState::ColorOp, 77);
    UnbindTextureStage(0);
    UnbindTextureStage(3);
    // Far past the eight stages, so the call has to return without touching the tables.
    UnbindTextureStage(99);
    EXPECT_EQ(Stage(0, TextureStageState::ColorOp), 77u);
    EXPECT_EQ(Stage(3, TextureStageState::ColorOp), 77u);
    graphics->EndFrame();
    graphics->BeginFrame();
    EXPECT_FALSE(GetRenderState().stageEnabled[2]);
    graphics->EndFrame();
}

TEST_F(GraphicsTest, NoDeviceEndsTheProgramWithTheFixedLine)
{
    cGraphics::SetDeviceFactory(
        [](platform::Window*, int, int, bool, std::string& error)
        {
            error = "refused";
            return std::unique_ptr<platform::RenderDevice>();
        });
    // The wanted mode is already the default window, so there is no other mode to try and the
    // program ends with the fixed line.
    EXPECT_EXIT(cGraphics::GetInstance()->Init(Settings(1024, 768, true)), testing::ExitedWithCode(1),
                "cDirectXGraphics\\(272\\).*Unable create 3d device");
}

// A display gone between the window and its drawing device (its X server ended as the game
// started) is said as such: neither the settings nor another mode are blamed or tried.
TEST_F(GraphicsTest, ADisplayLostBeforeTheDeviceIsSaidAsSuch)
{
    class cLostWindow : public cModeWindow
    {
    public:
        using cModeWindow::cModeWindow;
        // Makes the window report a lost display, which Init has to tell apart from a device that
        // refuses the mode.
        bool IsDisplayLost() const override { return true; }
    };
    std::vector<ModeChange> changes;
    cWin32Application::GetInstance()->SetWindow(std::make_unique<cLostWindow>(changes));
    cGraphics::SetDeviceFactory(
        [](platform::Window*, int, int, bool, std::string& error)
        {
            error = "Could not create GL context";
            return std::unique_ptr<platform::RenderDevice>();
        });
    // The pattern allows no bracket before \"(272)\". The line about the settings quotes the
    // reason in brackets, so it would break the match if it were printed first.
    EXPECT_EXIT(
        cGraphics::GetInstance()->Init(Settings(1920, 1080, false)), testing::ExitedWithCode(1),
        "^[^(]*cDirectXGraphics\\(272\\)[^\n]*The display was lost \\(its X server went away\\) before "
        "the first frame");
}

TEST(DebugManager, RateChangesOncePerGatheredSecond)
{
    cDebugManager stats(1024, 768, 1, 2000, cVector3d(0, 0, 0));
    for (int i = 0; i < 60; ++i)
    {
        stats.Draw();
        // The extra microsecond brings sixty steps to about 1.00006 seconds, so rounding cannot
        // leave the sum just short of a second. The rate is then about 59.996, within the
        // tolerance.
        stats.Update(1.0f / 60.0f + 1e-6f);
    }
    EXPECT_NEAR(stats.GetFramesPerSecond(), 60.0f, 0.01f);
    // The frame count starts again once the rate has been worked out.
    EXPECT_EQ(stats.GetFrameCount(), 0);
    for (int i = 0; i < 30; ++i)
    {
        stats.Draw();
        // Thirty steps of 0.01 gather only 0.3 seconds. A rate computed now would be 100, so the
        // old 60 shows that it was left alone.
        stats.Update(0.01f);
    }
    EXPECT_NEAR(stats.GetFramesPerSecond(), 60.0f, 0.01f) << "changed before a second had gathered";
    // The triangle and draw counts in the line come from the global render state, so they are set
    // there and not on the manager.
    GetRenderState().triangleCount = 12;
    GetRenderState().drawCallCount = 3;
    EXPECT_EQ(stats.FormatLine(), "FPS=60.00, tri: 12, dip: 3");
}
} // namespace
