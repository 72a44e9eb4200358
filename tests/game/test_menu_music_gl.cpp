// The music of the game's start on the demo: the menu's music plays while the logos and the main
// menu are up; "on_game" starts the first location, and the hidden title scene's music never starts. A hidden
// title scene (its motion stopped by the menu start) used to start its music at once, cross-fading it over
// the menu's. The demo's menus, as the game wires them, show no button whose click nobody answers.

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundResource.h"
#include "engine/text/cFontResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cOptionsMenu.h"
#include "game/cGame.h"
#include "game/sGameState.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

cProfile* MakeProfile()
{
    return new cProfile();
}

class MenuMusic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_home.Root() / "game", fs::copy_options::recursive);
        m_home.Enter(m_home.Root() / "game");
        m_home.SetVariable("SDL_AUDIODRIVER", "dummy");
        cConfig::GetInstance()->SetValue("engine_directory", m_home.Root().string());
        cGraphics::AddResourceTypeRegistrar(&RegisterModelResourceTypes);
        ASSERT_TRUE(StartOffscreenGraphics(m_home, "kv2_menu_music_test", "menu music"));
        cFontResource::RegisterResourceType();
        cInputManager::GetInstance()->Init(false);
        cProfileManager::GetInstance()->Init(&MakeProfile, nullptr, 18);
        cSceneManager::GetInstance();
        RegisterWidgetTypes();
        cSoundManager::GetInstance();
        cResourceManager::GetInstance()->MountGroup("data");
        cResourceManager::GetInstance()->MountGroup("localization");
        m_game = std::make_unique<cGame>();
        m_game->SetFixedStep(1.0f / 64);
    }

    void TearDown() override
    {
        m_game.reset();
        SingletoneBase::DestroyAll();
    }

    // The sounds of the music channels, by their decoders.
    static std::set<std::uintptr_t> Playing()
    {
        std::set<std::uintptr_t> keys;
        for (cSoundChannel* channel : cSoundManager::GetInstance()->GetMusicChannels())
            if (!channel->IsFinished())
                keys.insert(channel->GetKey());
        return keys;
    }
    static std::uintptr_t Key(const char* sound)
    {
        cResourceHandle<cSoundResource> handle(sound);
        return handle ? reinterpret_cast<std::uintptr_t>(handle->GetDecoder()) : 0;
    }

    // The loading screen's worker builds the menu once the logos have gone; past them, into the
    // menu, which asks the new player's name. Null, with a failure said, when it never does.
    cGameMainMenu* ReachTheNameQuestion()
    {
        for (int frame = 0; frame < 64 * 10 && !m_game->GetMainMenu(); ++frame)
            if (!m_game->Update(1.0f / 64))
                return nullptr;
        auto* mainMenu = static_cast<cGameMainMenu*>(m_game->GetMainMenu());
        EXPECT_NE(mainMenu, nullptr);
        if (!mainMenu)
            return nullptr;
        for (int frame = 0; frame < 64 * 10 && mainMenu->GetState() != 2; ++frame)
            if (!m_game->Update(1.0f / 64))
                return nullptr;
        EXPECT_EQ(mainMenu->GetState(), 2);
        return mainMenu->GetState() == 2 ? mainMenu : nullptr;
    }

    cTestHome m_home{"kv2_menu_music_"};
    std::unique_ptr<cGame> m_game;
};

TEST_F(MenuMusic, OnlyTheMenuMusicPlaysUntilTheGameStartsAndTheTitleSceneStaysSilent)
{
    const std::uintptr_t menu = Key("track00menu");
    const std::uintptr_t title = Key("track07map");
    ASSERT_NE(menu, 0u);
    ASSERT_NE(title, 0u);
    m_game->StartMenu();
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_TRUE(m_game->Update(1.0f / 64));
    EXPECT_EQ(Playing(), std::set<std::uintptr_t>{menu});

    cGameMainMenu* mainMenu = ReachTheNameQuestion();
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_EQ(Playing(), std::set<std::uintptr_t>{menu});
    // Start: "on_game" loads the first location on the loader thread and the menu goes; the title
    // scene stays hidden, so its music never starts. The same track is the map's, which may come
    // up between the menu and the first location: it plays only while the map is up.
    mainMenu->OnStartClicked(nullptr);
    for (int frame = 0; frame < 64 * 5; ++frame)
    {
        ASSERT_TRUE(m_game->Update(1.0f / 64));
        const cSceneObject* map = sGameState::Get().mapWindow;
        if (Playing().count(title))
            EXPECT_TRUE(map && map->GetProperties().IsVisible()) << "frame " << frame;
    }
    EXPECT_NE(mainMenu->GetState(), 2);
}
// The main menu's log book and help and the options' help only fire an event of their menu: a
// button the demo shows must have that event answered, or a player's click does nothing.
TEST_F(MenuMusic, EveryMenuButtonTheDemoShowsIsAnswered)
{
    m_game->StartMenu();
    cGameMainMenu* mainMenu = ReachTheNameQuestion();
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_NE(mainMenu->GetOptionsMenu(), nullptr);
    struct sCase
    {
        cSceneObject* menu;
        const char* button;
        const char* event;
    };
    const sCase cases[] = {{mainMenu, "main_menu_back/high_score", "on_high_score"},
                           {mainMenu, "main_menu_back/help", "on_help"},
                           {mainMenu->GetOptionsMenu(), "window_options/help", "help"}};
    for (const sCase& c : cases)
    {
        const cSceneObject* button = c.menu->GetLinks().FindByPath(c.button);
        if (button && button->GetProperties().IsVisible())
            EXPECT_TRUE(bool(c.menu->GetEventHandler(c.event)))
                << "\"" << c.button << "\" is shown and its \"" << c.event << "\" goes unanswered";
    }
    // The buttons that act stay.
    for (const char* button : {"main_menu_back/start", "main_menu_back/text_profile_select",
                               "main_menu_back/options", "main_menu_back/quit"})
        EXPECT_NE(mainMenu->GetLinks().FindByPath(button), nullptr) << button;
    for (const char* button : {"window_options/to_main_menu", "window_options/close"})
        EXPECT_NE(mainMenu->GetOptionsMenu()->GetLinks().FindByPath(button), nullptr) << button;
}
} // namespace
