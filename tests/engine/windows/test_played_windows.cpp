// Every dialog and menu window answered as a player does: the cursor moves over a control, the left
// button goes down and up through the input manager, and the scene's input pass hit-tests the
// control and clicks it. The window templates are those of the other window tests, with a model
// and a place of their own on every control so that each can be hit.
#include "WindowsFixture.h"

#include "engine/core/cWin32Application.h"
#include "engine/graphics/cGraphics.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/text/TextFixture.h"
#include "engine/windows/cEditBox.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"
#include "platform/KeyCodes.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "support/PlayerPointer.h"
#include "tools/modeltool/DemoModels.h"

#include <regex>

namespace
{
// The templates with a model and a free place on each button, check box, menu item and slider
// (a slider gets a track and a thumb), laid out on a grid so that no two controls overlap.
std::string PlayableTemplates()
{
    const std::string xml = WindowTemplates();
    const std::regex control(R"re(<(button|checkbox|menu_item|slider) name="([a-z_0-9]+)"([^/>]*)/>)re");
    std::string out;
    int index = 0;
    auto last = xml.cbegin();
    for (std::sregex_iterator it(xml.begin(), xml.end(), control), end; it != end; ++it, ++index)
    {
        const std::smatch& m = *it;
        out.append(last, m[0].first);
        last = m[0].second;
        const int x = 20 + (index % 4) * 240;
        const int y = 40 + (index / 4 % 8) * 80;
        const std::string local =
            " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\"";
        const std::string type = m[1].str();
        const std::string head = "<" + type + " name=\"" + m[2].str() + "\"" + m[3].str() + local;
        if (type == "slider")
            out +=
                head +
                R"(><geometry name="track" object="tracker" model="p_track" local="1 0 0 0 1 0 0 0 1 0 0 1"/>)"
                R"(<button name="thumb" object="button" model="p_thumb"/></slider>)";
        else if (type == "menu_item")
            out += head + R"( model="p_button" font_id="0"/>)";
        else
            out += head + (type == "checkbox" ? R"( model="p_check"/>)" : R"( model="p_button"/>)");
    }
    out.append(last, xml.cend());
    return out;
}

int g_yes = 0;
int g_no = 0;
int g_ok = 0;
int g_accepted = 0;
int g_games = 0;
void Count(int* counter)
{
    ++*counter;
}
template <int* N> cSceneEventHandler Counter()
{
    return cSceneEventHandler(MakeFunctionDelegate<cSceneObject*>([](cSceneObject*) { Count(N); }));
}

class PlayedWindowTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        g_yes = g_no = g_ok = g_accepted = g_games = 0;
        WindowsFixture::SetUp();
        m_small = cResourceHandle<cFontResource>("small");
        ASSERT_TRUE(m_small);
        cGraphicsText::GetInstance()->SetFont(0, m_small.Get());
        SetDefaultCamera(Scene()->GetCamera()->camera);
        MakeDialogs();
    }
    void TearDown() override
    {
        m_small = cResourceHandle<cFontResource>();
        WindowsFixture::TearDown();
    }

    void BeforeMount() override
    {
        RegisterModelResourceTypes();
        cFontResource::RegisterResourceType();
        std::vector<std::uint8_t> rgba(64 * 32 * 4, 255);
        ASSERT_TRUE(platform::SavePng("data/letters.png", rgba, 64, 32));
        cTestHome::WriteFile("data/fonts.resource", kSmallFontXml);
        WriteModelFile("data/p_button.model",
                       demo_models::AtlasQuad("p_button", 100, 40, "letters.png", 2, 2));
        WriteModelFile("data/p_check.model", demo_models::AtlasQuad("p_check", 20, 20, "letters.png", 4, 2));
        WriteModelFile("data/p_thumb.model", demo_models::AtlasQuad("p_thumb", 24, 24, "letters.png", 1, 1));
        WriteModelFile("data/p_track.model", demo_models::AtlasQuad("p_track", 212, 24, "letters.png", 1, 1));
        cTestHome::WriteFile("data/windows.resource", PlayableTemplates());
    }

    static cVector3d Centre(cSceneObject* object) { return player_pointer::Centre(object); }
    void MoveTo(f32 x, f32 y)
    {
        platform::Event e;
        e.type = platform::EventType::MouseMotion;
        e.x = int(x);
        e.y = int(768 - y);
        m_pending.push_back(e);
    }
    void Button(bool down)
    {
        platform::Event e;
        e.type = down ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp;
        e.button = platform::MouseButtonLeft;
        e.x = m_pending.empty() ? 0 : m_pending.back().x;
        e.y = m_pending.empty() ? 0 : m_pending.back().y;
        m_pending.push_back(e);
    }
    // The player points at the control and clicks it: down in one frame, up in the next.
    void ClickOn(cSceneObject* root, const std::string& path)
    {
        cSceneObject* object = root->GetLinks().FindByPath(path);
        ASSERT_NE(object, nullptr) << path;
        const cVector3d at = Centre(object);
        MoveTo(at.x, at.y);
        Step();
        MoveTo(at.x, at.y);
        Button(true);
        Step();
        MoveTo(at.x, at.y);
        Button(false);
        Step();
        // The window's answer: its disappear and whatever the click opened.
        Steps(5);
    }
    // Each letter as the window delivers it: its key goes down with the letter's text, then up.
    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
        {
            platform::Event down;
            down.type = platform::EventType::KeyDown;
            down.key = platform::KeyA;
            platform::Event typed;
            typed.type = platform::EventType::TextInput;
            typed.text = std::u16string(1, c);
            m_pending.push_back(down);
            m_pending.push_back(typed);
            Step();
            platform::Event up = down;
            up.type = platform::EventType::KeyUp;
            m_pending.push_back(up);
            Step();
        }
    }
    static bool Asking(cDialogWindow* dialog)
    {
        return dialog->GetProperties().IsVisible() && dialog->GetState() == cGameWindow::kWorking;
    }

    cResourceHandle<cFontResource> m_small;
};
} // namespace

TEST_F(PlayedWindowTest, TheOkBoxAnswersItsButton)
{
    ShowMessageBoxOk(u"Title", u"Text", Counter<&g_ok>());
    Steps(5);
    ASSERT_TRUE(Asking(GetMessageBoxOk()));
    // A click beside the button does nothing.
    const cVector3d at = Centre(GetMessageBoxOk()->GetLinks().FindByPath("window_profile_small/ok"));
    MoveTo(at.x + 200, at.y);
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_EQ(g_ok, 0);
    EXPECT_TRUE(Asking(GetMessageBoxOk()));
    ClickOn(GetMessageBoxOk(), "window_profile_small/ok");
    EXPECT_EQ(g_ok, 1);
    EXPECT_EQ(GetMessageBoxOk()->GetState(), cGameWindow::kClosed);
}

TEST_F(PlayedWindowTest, TheYesNoBoxAnswersEachButton)
{
    ShowMessageBoxYesNo(u"Title", u"Question", Counter<&g_yes>(), Counter<&g_no>());
    Steps(5);
    ClickOn(GetMessageBoxYesNo(), "window_profile_small/no");
    EXPECT_EQ(g_no, 1);
    EXPECT_EQ(g_yes, 0);
    EXPECT_FALSE(GetMessageBoxYesNo()->GetProperties().IsVisible());
    ShowMessageBoxYesNo(u"Title", u"Question", Counter<&g_yes>(), Counter<&g_no>());
    Steps(5);
    ClickOn(GetMessageBoxYesNo(), "window_profile_small/yes");
    EXPECT_EQ(g_yes, 1);
    EXPECT_EQ(g_no, 1);
}

TEST_F(PlayedWindowTest, TheEditBoxTakesTypedTextAndItsOkButton)
{
    ShowEditBox(u"Name", u"Your name", "", Counter<&g_accepted>(), cSceneEventHandler(),
                cSceneEventHandler());
    Steps(5);
    ASSERT_TRUE(Asking(GetEditBox()));
    Type(u"Anna");
    ClickOn(GetEditBox(), "window_profile_small_q/ok");
    EXPECT_EQ(g_accepted, 1);
    EXPECT_EQ(GetEditBoxText(), "Anna");
    EXPECT_FALSE(GetEditBox()->GetProperties().IsVisible());
}

// At a player's pace in a slow frame, the name's last letters and Enter all come between two frames:
// the name is accepted whole, even when the field was empty before that frame.
TEST_F(PlayedWindowTest, TheEditBoxAcceptsTheLettersTypedInEntersFrame)
{
    ShowEditBox(u"Name", u"Your name", "", Counter<&g_accepted>(), cSceneEventHandler(),
                cSceneEventHandler());
    Steps(5);
    ASSERT_TRUE(Asking(GetEditBox()));
    for (const auto& [key, text] : {std::pair{platform::KeyK, u"K"}, std::pair{platform::KeyA, u"a"},
                                    std::pair{platform::KeyI, u"i"}, std::pair{platform::KeyEnter, u""}})
    {
        platform::Event down;
        down.type = platform::EventType::KeyDown;
        down.key = key;
        m_pending.push_back(down);
        if (*text)
        {
            platform::Event typed;
            typed.type = platform::EventType::TextInput;
            typed.text = text;
            m_pending.push_back(typed);
        }
        platform::Event up = down;
        up.type = platform::EventType::KeyUp;
        m_pending.push_back(up);
    }
    Step();
    Steps(5);
    EXPECT_EQ(g_accepted, 1);
    EXPECT_EQ(GetEditBoxText(), "Kai");
    EXPECT_FALSE(GetEditBox()->GetProperties().IsVisible());
}

TEST_F(PlayedWindowTest, TheMainMenuQuitsOnlyAfterYesAndStartsTheGame)
{
    Profiles()->CreateProfile(u"Anna");
    Profiles()->SelectProfile(u"Anna");
    auto* menu = new cGameMainMenu("");
    Step(0.0f);
    menu->SetEventHandler("on_game", Counter<&g_games>());
    menu->Show();
    Steps(5);
    ClickOn(menu, "main_menu_back/quit");
    ASSERT_TRUE(Asking(GetMessageBoxYesNo()));
    ClickOn(GetMessageBoxYesNo(), "window_profile_small/no");
    EXPECT_FALSE(cWin32Application::GetInstance()->IsQuitRequested());
    EXPECT_EQ(menu->GetState(), cGameWindow::kWorking);
    ClickOn(menu, "main_menu_back/quit");
    ASSERT_TRUE(Asking(GetMessageBoxYesNo()));
    ClickOn(GetMessageBoxYesNo(), "window_profile_small/yes");
    EXPECT_TRUE(cWin32Application::GetInstance()->IsQuitRequested());
    // Start plays its clip, which carries the menu away, and then tells the game.
    EXPECT_EQ(g_games, 0);
    ClickOn(menu, "main_menu_back/start");
    EXPECT_EQ(g_games, 1);
    EXPECT_EQ(menu->GetState(), cGameWindow::kClosed);
}

TEST_F(PlayedWindowTest, TheOptionsWindowWritesWhatThePlayerChanges)
{
    cConfig* config = cConfig::GetInstance();
    config->SetValue("sound_volume", "0.555");
    config->SetValue("music_volume", "0.25");
    config->SetValue("video.window", "true");
    auto* options = new cOptionsMenu("options");
    std::vector<std::string> resets;
    struct cNoDisplay : cOptionsMenu::cDisplay
    {
        explicit cNoDisplay(std::vector<std::string>* calls) : calls(calls) {}
        bool Reset() override
        {
            calls->push_back("reset");
            return true;
        }
        void SelectTextureFormat(bool) override {}
        void SetSystemCursors(bool) override {}
        bool IsWindowed() override { return true; }
        void ShowApplicationWindow(bool) override {}
        std::vector<std::string>* calls;
    };
    options->SetDisplay(std::make_unique<cNoDisplay>(&resets));
    Step(0.0f);
    options->Show();
    Steps(5);
    // Opening shows the volumes without writing them.
    EXPECT_EQ(config->GetValue("sound_volume"), "0.555");
    EXPECT_EQ(config->GetValue("music_volume"), "0.25");

    // The player drags the sound thumb to the right end of its track.
    cSceneObject* thumb = options->GetLinks().FindByPath("window_options/sound/thumb");
    ASSERT_NE(thumb, nullptr);
    const cVector3d from = Centre(thumb);
    MoveTo(from.x, from.y);
    Step();
    MoveTo(from.x, from.y);
    Button(true);
    Step();
    for (int dx = 50; dx <= 400; dx += 50)
    {
        MoveTo(from.x + f32(dx), from.y);
        Step();
    }
    Button(false);
    Step();
    EXPECT_EQ(config->GetValue("sound_volume"), "1.000000");
    EXPECT_EQ(config->GetValue("music_volume"), "0.25");

    ClickOn(options, "window_options/fullscreen");
    EXPECT_EQ(config->GetValue("video.window"), "false");
    EXPECT_EQ(resets, std::vector<std::string>{"reset"});
    ClickOn(options, "window_options/close");
    EXPECT_EQ(options->GetState(), cGameWindow::kClosed);
}

TEST_F(PlayedWindowTest, TheProfileMenuCreatesAndSelectsByClicks)
{
    Profiles()->CreateProfile(u"Anna");
    Profiles()->SelectProfile(u"Anna");
    auto* menu = new cProfileMenu();
    Step(0.0f);
    menu->Show();
    Steps(5);
    ClickOn(menu, "window_users/create");
    ASSERT_TRUE(Asking(GetEditBox()));
    Type(u"Bob");
    ClickOn(GetEditBox(), "window_profile_small_q/ok");
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Bob");
    // The lines are sorted: "Anna" first. Clicking it selects her again.
    ClickOn(menu, "window_users/user_text_0");
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Anna");
    ClickOn(menu, "window_users/ok");
    EXPECT_EQ(menu->GetState(), cGameWindow::kClosed);
}
