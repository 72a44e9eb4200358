#include "game/cGame.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/core/cXmlNode.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/input/cInputManager.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cLogoWindow.h"
#include "game/cGameProgress.h"
#include "game/location/cLoadingForm.h"
#include "game/location/cLocationForm.h"
#include "game/location/cLocationLoader.h"
#include "game/sGameState.h"
#include "game/story/cHelpManager.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/RenderDevice.h"

#include <algorithm>

namespace
{
// With a fixed step the scripts' delays count game time, so that a replay repeats on any machine.
double s_fixedTime = 0.0;
double FixedTime()
{
    return s_fixedTime;
}
} // namespace

cGame::cGame() : m_debug(1024, 768, 1, 2000, cVector3d(0, 0, 0))
{
    ReadGameConfig();
    m_replay.SetLoadingWait(&cLocationLoader::WaitForLoader);
    m_replay.SetCloseRequest([](const platform::Event& close)
                             { cWin32Application::GetInstance()->HandleEvent(close); });
    cLocationLoader::SetWarming(true);
    m_menuMusic.SetByName("track00menu");
    cSoundManager::GetInstance()->PlayMusic(m_menuMusic);
    const std::u16string& title = cTextManager::GetInstance()->GetText("game_title");
    if (!title.empty())
        cWin32Application::GetInstance()->SetTitleW(title);
}

cGame::~cGame()
{
    if (m_fixedStep > 0.0f)
        cLocationForm::SetClock(nullptr);
    // A loader takes the scene lock: it ends before anything is deleted under it.
    cLocationLoader::StopLoader();
    cLocationLoader::SetWarming(false);
    if (m_started)
    {
        // The form stays in the scene, which goes after the game; its worker ends now.
        if (m_loading)
        {
            m_loading->SetEventHandler("on_delete", cSceneEventHandler());
            m_loading->Stop();
        }
        // The scene owns the dialogs and goes after the game: later games make their own.
        ForgetDialogs();
    }
    // The scene goes while every service it uses still lives. A scene never attached is
    // still in the manager's queue, which deletes it.
    if (!m_scenes.empty())
    {
        cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
        for (cSceneObject* scene : m_scenes)
            delete scene;
    }
}

void cGame::ReadGameConfig()
{
    cResourceHandle<cXmlResource> config("game_config");
    if (!config)
        return;
    for (const cXmlNode* element = config->GetRoot().GetFirstChild(); element; element = element->GetNext())
    {
        if (element->GetName() == "texts")
            ReadTexts(element);
        else if (element->GetName() == "cursors")
            cCursorManager::GetInstance()->ReadCursors(element);
        else if (element->GetName() == "scene")
            ReadScene(element);
        else if (element->GetName() == "fonts")
            ReadFonts(element);
    }
}

void cGame::ReadScene(const cXmlNode* element)
{
    m_titleScenes.push_back(
        {nullptr, GetXmlAttribute(element, "name", ""), GetXmlAttribute(element, "motion", ""),
         GetXmlAttribute(element, "animation", ""), GetXmlAttribute(element, "music", "")});
}

void cGame::BuildTitleScenes()
{
    if (m_titleScenesBuilt)
        return;
    m_titleScenesBuilt = true;
    // Closing the window asks first, as it does once the menu is up.
    cWin32Application::GetInstance()->SetCloseHandler(
        cWin32Application::cActivationDelegate(MakeFunctionDelegate(&cGame::OnCloseOnTitleScene)));
    for (sTitleScene& title : m_titleScenes)
        BuildTitleScene(title);
}

void cGame::BuildTitleScene(sTitleScene& title)
{
    cResourceHandle<cSceneResource> resource(title.name);
    if (!resource || !resource->GetRoot())
    {
        LOG_ERROR("The scene \"%s\" named in game_config has no template", title.name.c_str());
        return;
    }
    cSceneManager* manager = cSceneManager::GetInstance();
    cScopedLock lock(&manager->GetSceneLock());
    // Built detached, then handed to the scene through the queue like any loaded tree.
    cSceneObject* scene = new cSceneObject(resource->GetRoot()->name, nullptr);
    scene->ApplyDesc(*resource->GetRoot());
    if (!title.motion.empty())
        scene->GetMotionProxy().PlayMotion(title.motion);
    if (!title.animation.empty())
        scene->GetAnimationProxy().PlayAnimation(title.animation);
    if (!title.music.empty())
    {
        m_sceneMusic.SetByName(title.music.c_str());
        m_musicScene = scene;
        m_sceneMotion = title.motion;
    }
    title.scene = scene;
    manager->QueueSetParent(scene, manager->GetRoot(),
                            cSceneEventHandler(MakeMemberDelegate(this, &cGame::OnSceneAttached)));
}

void cGame::OnCloseOnTitleScene(bool)
{
    AskToQuit();
}

void cGame::OnSceneAttached(cSceneObject* scene)
{
    m_scenes.push_back(scene);
}

void cGame::ReadFonts(const cXmlNode* fonts)
{
    cGraphicsText* text = cGraphicsText::GetInstance();
    for (const cXmlNode* font = fonts->GetFirstChild(); font; font = font->GetNext())
    {
        if (font->GetName() != "font")
            continue;
        // The renderer takes a reference of its own.
        cResourceHandle<cFontResource> resource(GetXmlAttribute(font, "name", ""));
        if (resource)
            text->SetFont(StringToInt(GetXmlAttribute(font, "id", "0")), resource.Get());
    }
}

void cGame::ReadTexts(const cXmlNode* texts)
{
    cTextManager* manager = cTextManager::GetInstance();
    for (const cXmlNode* text = texts->GetFirstChild(); text; text = text->GetNext())
    {
        if (text->GetName() == "text")
            manager->LoadTexts(cResourceHandle<cXmlResource>(GetXmlAttribute(text, "name", "")));
    }
}

void cGame::StartMenu()
{
    if (m_started)
        return;
    m_started = true;
    {
        cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
        for (const sTitleScene& title : m_titleScenes)
        {
            if (!title.scene)
                continue;
            title.scene->GetProperties().SetVisible(false);
            title.scene->GetMotionProxy().StopMotions();
            title.scene->GetAnimationProxy().StopAnimations();
        }
    }
    m_loading = new cLoadingForm();
    // Read by the worker when it wires the menu it builds.
    m_loading->SetEventHandler("on_game", cSceneEventHandler(MakeMemberDelegate(this, &cGame::OnGame)));
    m_loading->SetEventHandler("on_delete",
                               cSceneEventHandler(MakeMemberDelegate(this, &cGame::OnLoadingDeleted)));
}

void cGame::OnLoadingDeleted(cSceneObject*)
{
    m_loading = nullptr;
}

cSceneObject* cGame::GetMainMenu() const
{
    return m_loading ? m_loading->GetMainMenu() : m_mainMenu;
}

void cGame::WaitForLoadingWorker()
{
    if (m_fixedStep <= 0.0f || !m_loading)
        return;
    // The worker may wait for its windows to be drawn off screen, which this frame then does.
    cGraphics::GetInstance()->WaitSendingTextures(
        [](const void* form)
        {
            cLocationLoader::WarmLoadedLocation();
            return static_cast<const cLoadingForm*>(form)->IsWorkerBusy();
        },
        m_loading);
}

void cGame::OnGame(cSceneObject* menu)
{
    // "Set sail": the first location loads on its own thread and the menu closes. The title
    // scenes of game_config stay hidden; they are shown only by --skip-menu.
    cLoadingForm::StartFirstLocation(menu);
}

bool cGame::CanRender()
{
    return cGraphics::GetInstance()->CanRender();
}

bool cGame::Update(float dt)
{
    m_frameStart = platform::GetThreadCpuSeconds();
    // The first frame builds the logos and reads their pictures on this thread: loading too.
    m_frameLoading = m_frame == 0 || IsLoading();
    if (m_fixedStep > 0.0f)
    {
        dt = m_fixedStep;
        s_fixedTime += dt;
        cLocationForm::SetClock(&FixedTime);
    }
    m_debug.Update(dt);
    // The title scenes are built when the game starts on them, not behind the logos and menu, which
    // would hide them: their pictures would only hold up the first frame.
    if (!m_started)
        BuildTitleScenes();
    // The window may show the back buffer scaled or between bars; the pick ray wants back-buffer
    // pixels.
    f32 scaleX = 1.0f;
    f32 scaleY = 1.0f;
    f32 offsetX = 0.0f;
    f32 offsetY = 0.0f;
    cGraphics::GetInstance()->GetCursorTransform(&scaleX, &scaleY, &offsetX, &offsetY);
    cInputManager* input = cInputManager::GetInstance();
    input->SetCursorTransform(scaleX, scaleY, offsetX, offsetY);
    WaitForLoadingWorker();
    // Kept past the loading screen, which deletes itself once the menu is up.
    if (m_loading && m_loading->GetMainMenu())
        m_mainMenu = m_loading->GetMainMenu();
    const sViewportRect& screen = GetRenderState().gameViewport;
    if (screen.width > 0.0f && screen.height > 0.0f)
        m_replay.SetScreenPlacement(screen.x, screen.y, screen.width, screen.height);
    m_replay.Feed(m_frame++, input);
    input->Update(dt);
    // F1 toggles the statistics line in cheat mode, once per press.
    if (cProfileManager::GetInstance()->IsCheatMode() &&
        input->GetRecord(cInputManager::kKeyboard).IsPressed(platform::KeyF1))
        m_showStatistics = !m_showStatistics;
    cSceneManager* scene = cSceneManager::GetInstance();
    scene->ProcessInput();
    cHelpManager::RunPendingReplayOfGame();
    scene->Update(dt);
    // A close of the window asks whether to quit, and a saved game that could not be read or
    // written is said in a message box, one at a time, once the loading screen has made way for the
    // menu (which would hide an earlier box).
    if (!m_loading)
    {
        ShowPendingQuitQuestion();
        cGameProgress::ShowSaveNotices();
    }
    cCursorManager::GetInstance()->Update(dt);
    // The title scene's music follows its motion, and only while the scene is shown: behind the
    // menu the scene is hidden with its motion stopped, and its music would fade over the menu's.
    if (m_sceneMusic && !m_sceneMusicStarted &&
        std::find(m_scenes.begin(), m_scenes.end(), m_musicScene) != m_scenes.end() &&
        m_musicScene->GetProperties().IsVisible() &&
        (m_sceneMotion.empty() || !m_musicScene->GetMotionProxy().IsPlayingMotion(m_sceneMotion)))
    {
        m_sceneMusicStarted = true;
        cSoundManager::GetInstance()->PlayMusic(m_sceneMusic);
    }
    cSoundManager::GetInstance()->Update(dt);
    cSoundPlayer::GetInstance()->Update();
    return true;
}

void cGame::KeepShotFrameReadable()
{
    if (!m_keepShotFrames)
        return;
    // The first frame, a loading one, is copied too: the first copy has the driver build the copy's
    // program, some 20 ms that belong to the loading screen rather than to the frame a screenshot reads.
    const bool keep = m_frame == 1 || m_replay.HasPendingScreenshots() ||
                      (m_shotAtEnd && cWin32Application::GetInstance()->IsLastPass());
    platform::RenderDevice* device = cGraphics::GetInstance()->GetDevice();
    if (device && device->IsKeepingFramesReadable() != keep)
        device->KeepFramesReadable(keep);
}

void cGame::Render()
{
    cGraphics* graphics = cGraphics::GetInstance();
    KeepShotFrameReadable();
    graphics->BeginFrame();
    // While the loading screen shows, the next location is drawn once off screen.
    cLocationLoader::WarmLoadedLocation();
    cSceneManager::GetInstance()->Render();
    cCursorManager::GetInstance()->Draw();
    if (m_showStatistics)
        m_debug.Draw();
    graphics->EndFrame();
    LogStartMoments();
    // Once the first frame is on screen, the rest of it (a loading frame) meets the logos' and the
    // sprite cursors' drawing states, ahead of the frames that show them; no pixel changes.
    if (m_frame == 1)
    {
        if (m_loading)
            m_loading->DrawLogosOffScreen();
        cCursorManager::GetInstance()->DrawSpritesOffScreen();
    }
    EndFrameTiming();
    // The back buffer still holds this frame.
    m_replay.TakeScreenshots();
}

void cGame::LogStartMoments()
{
    if (m_firstFrameSeconds < 0.0)
    {
        m_firstFrameSeconds = platform::GetMonotonicSeconds();
        LOG_TEXT("First frame presented %.3f s after the start, %.3f s of CPU (monotonic clock %.6f s)",
                 m_firstFrameSeconds - platform::GetStartSeconds(), platform::GetProcessCpuSeconds(),
                 m_firstFrameSeconds);
    }
    if (m_menuLogged)
        return;
    const auto* menu = dynamic_cast<const cGameWindow*>(GetMainMenu());
    if (!menu || menu->GetState() == cGameWindow::kIdle || menu->GetState() == cGameWindow::kClosed)
        return;
    m_menuLogged = true;
    const double now = platform::GetMonotonicSeconds();
    LOG_TEXT("Main menu shown %.3f s after the first frame (monotonic clock %.6f s)",
             now - m_firstFrameSeconds, now);
}

bool cGame::IsLoading() const
{
    return sGameState::Get().loading.load() || (m_loading && m_loading->IsWorkerBusy());
}

void cGame::EndFrameTiming()
{
    if (m_frameStart < 0.0)
        return;
    const double seconds = platform::GetThreadCpuSeconds() - m_frameStart;
    m_frameStart = -1.0;
    const u32 frame = m_frame ? m_frame - 1 : 0;
    const bool loading = m_frameLoading || IsLoading();
    m_frameTimes.EndFrame(frame, seconds, platform::GetMonotonicSeconds(), loading);
}

void cGame::LogFrameTimes() const
{
    LOG_TEXT("%s", m_frameTimes.DescribeCpu().c_str());
    LOG_TEXT("%s", m_frameTimes.DescribePresents().c_str());
}
