#pragma once

#include "engine/core/cApplicationClient.h"
#include "engine/graphics/cDebugManager.h"
#include "engine/input/cInputReplay.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "game/cFrameTimes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class cGameMainMenu;
class cLoadingForm;
class cSceneObject;
class cXmlNode;

// The per-frame game object: the only client of the application loop. It reads the
// game configuration list "game_config" once, when it is built.
class cGame : public cApplicationClient
{
public:
    cGame();
    ~cGame() override;

    bool CanRender() override;
    bool Update(float dt) override;
    void OnInactive() override {}
    void Render() override;

    // Reads "texts" (localized text tables), "cursors" (the sprite cursors), "scene" (the scenes
    // shown at start) and "fonts" in document order.
    void ReadGameConfig();

    // Every frame then advances the game by exactly this many seconds (0: the measured time), so
    // that a headless run shows the same picture every time.
    void SetFixedStep(float seconds) { m_fixedStep = seconds; }
    // Recorded input replayed from the first frame on (see cInputReplay).
    bool LoadInputReplay(const std::string& path) { return m_replay.Load(path); }
    // What the replay's "screenshot" lines call once their frame is drawn.
    void SetReplayScreenshot(cInputReplay::tScreenshot save) { m_replay.SetScreenshot(std::move(save)); }
    // Screenshots read frames already shown, which a window keeps only when the frame is copied
    // before its swap. The copy costs the rasterizer a full-screen pass, so it is made for the
    // frames read: those the replay's "screenshot" lines name and, with atEnd, the run's last pass;
    // and for the first frame, which meets the copy's drawing state while it loads.
    void KeepFramesForScreenshots(bool atEnd)
    {
        m_keepShotFrames = true;
        m_shotAtEnd = atEnd;
    }

    // Logs the main thread's CPU time per frame over the run (update and drawing, without the
    // replay's screenshots): the average and the worst of the frames in which nothing loaded, and
    // the worst of those in which a location or the loading screen's worker was at work.
    void LogFrameTimes() const;

    // Whether the statistics line is drawn (F1 in cheat mode).
    bool IsShowingStatistics() const { return m_showStatistics; }

    // Opens like the game: the splash logos lead to the loading screen, whose worker builds the
    // dialogs and the main menu; the scenes of game_config stay hidden until the menu's "on_game".
    void StartMenu();
    // A puzzle opened from the command line plays alone: the title scenes are never built, as
    // their widgets would show through the puzzle's frame and their music play under it.
    void LeaveOutTitleScenes() { m_titleScenesBuilt = true; }
    // The menu once the worker has built it; null before (or without StartMenu).
    cSceneObject* GetMainMenu() const;

    // The first scene named in game_config, once it is attached under the scene root; null before.
    cSceneObject* GetScene() const { return m_scenes.empty() ? nullptr : m_scenes.front(); }

private:
    void ReadTexts(const cXmlNode* texts);
    // <scene name="template" motion="clip" animation="clip" music="sound"/>: noted, and built by the
    // first update unless the menu was started first (StartMenu hides the title scenes).
    void ReadScene(const cXmlNode* element);
    void OnSceneAttached(cSceneObject* scene);
    static void OnCloseOnTitleScene(bool quit);
    // <font name="resource" id="N"/>: each font set in the text renderer under its id (0 when missing).
    void ReadFonts(const cXmlNode* fonts);

    // Frame statistics; the line itself is drawn once fonts exist.
    cDebugManager m_debug;
    bool m_showStatistics = false;
    // The scenes of game_config in the order they were attached.
    std::vector<cSceneObject*> m_scenes;
    // The scenes of game_config, with the motion and animation they start with; the object once built.
    struct sTitleScene
    {
        cSceneObject* scene = nullptr;
        std::string name;
        std::string motion;
        std::string animation;
        std::string music;
    };
    void BuildTitleScenes();
    // Builds the template and queues it under the scene root, playing the motion and the model
    // animation over the whole tree; its music cross-fades in once the scene is shown (its motion,
    // if any, has played).
    void BuildTitleScene(sTitleScene& title);
    bool m_titleScenesBuilt = false;
    void OnGame(cSceneObject* menu);
    std::vector<sTitleScene> m_titleScenes;
    // The loading screen until it deletes itself.
    cLoadingForm* m_loading = nullptr;
    cGameMainMenu* m_mainMenu = nullptr;
    bool m_started = false;
    void OnLoadingDeleted(cSceneObject* form);
    // With a fixed step every run must see the same frames: the loading worker is waited for.
    void WaitForLoadingWorker();
    cInputReplay m_replay;
    u32 m_frame = 0;
    void KeepShotFrameReadable();
    bool m_keepShotFrames = false;
    bool m_shotAtEnd = false;
    // Held for the whole game, so the menu music never reloads.
    cResourceHandle<cSoundResource> m_menuMusic;
    // The music of the scene that names one, started once that scene is shown.
    cResourceHandle<cSoundResource> m_sceneMusic;
    cSceneObject* m_musicScene = nullptr;
    std::string m_sceneMotion;
    bool m_sceneMusicStarted = false;
    float m_fixedStep = 0.0f;
    // The frame's CPU time so far, for LogFrameTimes; the start is below 0 outside a frame.
    bool IsLoading() const;
    void EndFrameTiming();
    // Logs when the first frame is presented and when the main menu first shows, so that the
    // start's length can be read from the log (tools/measure_start.py does).
    void LogStartMoments();
    double m_firstFrameSeconds = -1.0;
    bool m_menuLogged = false;
    double m_frameStart = -1.0;
    bool m_frameLoading = false;
    // The main thread's CPU time of each frame and the wall-clock time from one present to the
    // next, as a player sees frames come: it holds what the driver's own threads and the waits on
    // them add to the main thread's work.
    cFrameTimeLog m_frameTimes;
};
