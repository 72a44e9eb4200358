/*
 * Builds a small working engine for each window test and drives it frame by frame. The setup
 * writes a motion, XML templates and phrases to disk, starts the singletons afresh and mounts the
 * written folder as the group the resources come from. Tests then queue platform events and call
 * the stepping helpers, which hand the queue to the input manager and run the scene by a chosen
 * time. The teardown drops the dialogs, the singletons and the graphics device, in that order,
 * because this state is process-wide and would otherwise reach the next test.
 */
#pragma once

// Shared by the window tests: a private home with a "data" folder holding one motion and the
// templates of the dialogs, logos and menus, the recording graphics device, the widget types,
// the profile manager on the private folder, and helpers that step the scene with a fixed time
// and press keys and buttons through the input manager.

#include "engine/core/Singletone.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/input/cInputManager.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/widgets/cSceneMenuItem.h"
#include "engine/windows/MessageBoxes.h"
#include "platform/Window.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The initializer exists for its side effect: it runs during static initialization, before a test
// body could log. The last argument overwrites a value already in the environment, and setenv
// returns 0 on success, so the constant is true when the variable was set.
inline const bool kWindowsLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// Every window's clips on one motion with keys at 0, 1, 2 and 3 seconds: appear 0 -> 1 in 0.5 s,
// working 1 -> 2 looping, disappear 2 -> 3 in 0.5 s.
inline const char* const kWindowClips = R"(
    <add_motion name="appear" first="0" last="1" length="0.5"/>
    <add_motion name="working" first="1" last="2" length="1" loop="true"/>
    <add_motion name="disappear" first="2" last="3" length="0.5"/>)";

// The shared clips are spliced in as the first children of five templates. The others differ on
// purpose of the data: "one_shot" has a "working" clip without the loop, "logo" stretches each
// clip to 2 s, and the two pages have only "disappear" and differ in whether a "target" child
// exists.
inline std::string WindowTemplates()
{
    // A template's elements are the children of the window built from it.
    const std::string clips = kWindowClips;
    // An XML declaration must be the very first characters of a document, so the text starts right
    // after the opening parenthesis, with no line break.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="mb_ok" type="scene_resource">
    <object name="window_profile_small" motion="win">)" +
           clips + R"(
      <text name="text_title"/><text name="text_window"/>
      <button name="ok"/>
    </object>
  </resource>
  <resource name="mb_yn" type="scene_resource">
    <object name="window_profile_small" motion="win">)" +
           clips + R"(
      <text name="text_title"/><text name="text_window"/>
      <button name="yes"/><button name="no"/>
    </object>
  </resource>
  <resource name="edit_box" type="scene_resource">
    <object name="window_profile_small_q" motion="win">)" +
           clips + R"(
      <text name="text_title"/><text name="text_window"/>
      <editbox name="edit_box" max_length="20"/>
      <button name="ok"/><button name="cancel"/>
    </object>
  </resource>
  <resource name="plain" type="scene_resource">
    <object name="child"/>
  </resource>
  <resource name="clipped" type="scene_resource">
    <object name="clipped" motion="win">)" +
           clips + R"(</object>
  </resource>
  <resource name="one_shot" type="scene_resource">
    <object name="one_shot" motion="win">
      <add_motion name="appear" first="0" last="1" length="0.5"/>
      <add_motion name="working" first="1" last="2" length="1"/>
      <add_motion name="disappear" first="2" last="3" length="0.5"/>
    </object>
  </resource>
  <resource name="logo" type="scene_resource">
    <object name="picture" motion="win">
      <add_motion name="appear" first="0" last="1" length="2"/>
      <add_motion name="working" first="1" last="2" length="2"/>
      <add_motion name="disappear" first="2" last="3" length="2"/>
    </object>
  </resource>
  <resource name="options" type="scene_resource">
    <object name="window_options">
      <slider name="sound" min="0" max="100"/><slider name="music" min="0" max="100"/>
      <checkbox name="fullscreen"/><checkbox name="low_quality"/>
      <button name="help"/><button name="to_main_menu"/><button name="close"/>
    </object>
  </resource>
  <resource name="options_partial" type="scene_resource">
    <object name="window_options"><slider name="sound"/></object>
  </resource>
  <resource name="mainmenu" type="scene_resource">
    <object name="main_menu_back" motion="win">)" +
           clips + R"(
      <add_motion name="game_start" first="0" last="1" length="0.25"/>
      <button name="start"/><button name="text_profile_select"/><button name="options"/>
      <button name="high_score"/><button name="help"/><button name="quit"/>
    </object>
    <text name="text_profile_welcome"/>
  </resource>
  <resource name="profile_menu" type="scene_resource">
    <object name="window_users">
      <menu_item name="user_text_0"/><menu_item name="user_text_1"/><menu_item name="user_text_2"/>
      <button name="create"/><button name="rename"/><button name="delete"/><button name="ok"/>
    </object>
  </resource>
  <resource name="page" type="scene_resource">
    <object name="rt" motion="win">
      <add_motion name="disappear" first="2" last="3" length="0.5"/>
      <object name="target"/>
    </object>
  </resource>
  <resource name="page_without_target" type="scene_resource">
    <object name="rt" motion="win">
      <add_motion name="disappear" first="2" last="3" length="0.5"/>
      <object name="elsewhere"/>
    </object>
  </resource>
</resources>
)";
}

// The phrases sit four groups deep, and only the second group has a name. Phrases ending in _0 and
// _1 are the two halves around an inserted text, as in "Delete «" and "»?". The quotes are not
// ASCII, so this source must stay UTF-8 to match the declared encoding.
inline const char* const kWindowTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group><group name="texts"><group><group>
  <phrase name="profile_welcome_0" text="Welcome,"/>
  <phrase name="profile_welcome_1" text="!"/>
  <phrase name="exit_title" text="Quit?"/>
  <phrase name="quit_game" text="Really quit?"/>
  <phrase name="enter_title" text="Name"/>
  <phrase name="enter_your_name" text="Enter your name"/>
  <phrase name="name_conflict_title" text="Taken"/>
  <phrase name="name_conflict_text" text="That name is taken"/>
  <phrase name="delete_profile_title" text="Delete"/>
  <phrase name="delete_profile_text_0" text="Delete «"/>
  <phrase name="delete_profile_text_1" text="»?"/>
</group></group></group></group></texts>
)";

// The result is 100 bytes: three empty counts (12), a count with four colours of four floats (4 +
// 64), and a count with four key times (4 + 16).
inline std::string EncodeWindowMotion()
{
    std::string out;
    // Shifting writes the lowest byte first whatever the host's byte order: 4 becomes 04 00 00 00.
    auto u32 = [&out](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // The float's bits are written unchanged, not its value converted to an integer: 1.0f goes out
    // as 00 00 80 3F.
    auto f32 = [&u32](float v) { u32(std::bit_cast<std::uint32_t>(v)); };
    u32(0); // positions
    u32(0); // rotations
    u32(0); // scales
    u32(4); // colours: alpha 0, 1, 1, 0
    // Red, green and blue stay 1 and only alpha varies, so "appear" (keys 0 to 1) goes from 0 to
    // 1, "working" stays at 1 and "disappear" (keys 2 to 3) goes back to 0.
    for (float a : {0.0f, 1.0f, 1.0f, 0.0f})
        for (float c : {1.0f, 1.0f, 1.0f, a})
            f32(c);
    u32(4);
    for (float t : {0.0f, 1.0f, 2.0f, 3.0f})
        f32(t);
    return out;
}

class WindowsFixture : public ::testing::Test
{
protected:
    // An eighth of a second is exact in binary, so steps add up without rounding: 4 steps make a
    // 0.5 s clip, 16 a 2 s one.
    static constexpr float kStep = 0.125f;

    void SetUp() override
    {
        m_home.Enter();
        std::filesystem::create_directories(m_home.Root() / "data");
        cTestHome::WriteFile("data/win.motion", EncodeWindowMotion());
        cTestHome::WriteFile("data/windows.resource", WindowTemplates());
        cTestHome::WriteFile("data/texts_windows.xml", kWindowTexts);
        // Clears singletons left by an earlier test in this process, before the GetInstance calls
        // below create new ones.
        SingletoneBase::DestroyAll();
        // A fatal failure here leaves SetUp and skips the test body, but gtest still runs
        // TearDown.
        ASSERT_NE(cRecordingGraphics::Start(), nullptr);
        std::string folder = m_home.Root().string();
        // Only this copy for the config gets backslashes: "/tmp/x" becomes "\tmp\x".
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cInputManager::GetInstance()->Init(false);
        cSceneManager::GetInstance();
        RegisterWidgetTypes();
        // Called from SetUp and not from a constructor, so a derived fixture's override is the one
        // that runs.
        BeforeMount();
        cResourceManager::GetInstance()->MountGroup("data");
        // The texts are a resource of the "data" group, so this has to follow the mount.
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_windows"));
        cProfileManager::GetInstance()->Init(&MakeProfile, nullptr, 18);
    }

    void TearDown() override
    {
        ForgetDialogs();
        // The singletons go while the recording device is still there, the reverse of the order in
        // SetUp.
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    // For fixtures built on this one: more types or files before the "data" group is read.
    virtual void BeforeMount() {}

    static cProfile* MakeProfile() { return new cProfile(); }

    // Fetched on each call and not cached, since SetUp and TearDown destroy the instances.
    static cSceneManager* Scene() { return cSceneManager::GetInstance(); }
    static cProfileManager* Profiles() { return cProfileManager::GetInstance(); }

    // One frame: the input gathered since the last one, the input pass, the update pass.
    void Step(float dt = kStep)
    {
        cInputManager* input = cInputManager::GetInstance();
        for (const platform::Event& event : m_pending)
            input->HandleEvent(event);
        // Emptied at once so that no event is delivered again in the next step.
        m_pending.clear();
        input->Update(dt);
        // Input is processed before the update, so the scene reacts to an event in the same step
        // that delivers it.
        Scene()->ProcessInput();
        Scene()->Update(dt);
    }
    void Steps(int count, float dt = kStep)
    {
        // Events already queued all go into the first step; a count of 0 leaves them waiting.
        for (int i = 0; i < count; ++i)
            Step(dt);
    }

    // A key or the left button goes down in a frame of dt and up in a frame that takes no time.
    void PressKey(int code, float dt = kStep)
    {
        platform::Event down;
        down.type = platform::EventType::KeyDown;
        down.key = code;
        Press(down, platform::EventType::KeyUp, dt);
    }
    void ClickLeft(float dt = kStep)
    {
        platform::Event down;
        down.type = platform::EventType::MouseButtonDown;
        down.button = platform::MouseButtonLeft;
        Press(down, platform::EventType::MouseButtonUp, dt);
    }
    void Press(const platform::Event& down, platform::EventType upType, float dt)
    {
        m_pending.push_back(down);
        Step(dt);
        // The copy keeps the key or button, so the release matches its press. Together the two
        // frames advance time by dt alone.
        platform::Event up = down;
        up.type = upType;
        m_pending.push_back(up);
        Step(0.0f);
    }

    // The three dialogs, attached.
    void MakeDialogs()
    {
        CreateDialogs();
        Step(0.0f);
    }

    // What a text object or a menu item shows (their "text" can be written, not read back).
    static std::string Shown(cSceneObject* object)
    {
        // A null object fails both casts and ends at the last line as "<missing>", so a test's
        // comparison fails with a readable value instead of crashing.
        if (auto* text = dynamic_cast<cSceneText*>(object))
            return ToUtf8(text->GetTextController()->GetText());
        if (auto* item = dynamic_cast<cSceneMenuItem*>(object))
            return ToUtf8(item->GetTextController()->GetText());
        return object ? object->GetProperties().GetProperty("text") : "<missing>";
    }
    static std::string Text(cSceneObject* root, const std::string& path)
    {
        cSceneObject* object = root->GetLinks().FindByPath(path);
        return object ? Shown(object) : "<missing>";
    }

    cTestHome m_home{"kv2_windows_"};
    std::vector<platform::Event> m_pending;
};
