#pragma once

#include "engine/core/cThread.h"
#include "engine/windows/cGameWindow.h"

#include <atomic>
#include <string>

class cGameMainMenu;
class cLogoWindow;

// The first window of the game: the splash logos lead to it, and while it shows its bar its
// worker builds the long-lived windows (the dialogs, the effect layer, the transition window and
// the main menu; the panel, dialogue, map, help and victory windows join at their steps once
// they exist). When they are in the scene and the bar is at its end it hands over to the main
// menu and deletes itself.
class cLoadingForm : public cGameWindow, public cThread
{
public:
    // Builds the splash chain, ending at this form, and shows its first logo.
    cLoadingForm();
    ~cLoadingForm() override;

    void Update(f32 dt) override;
    void EnterState(i32 state) override;
    // Called by the last logo: the bar stands at its start and the worker starts.
    void Show() override;
    // Working lasts until the windows are in and the bar is at its end.
    bool IsWorkingFinished(f32 dt) override;

    // The worker's single step; tests call it inline.
    bool Step() override;

    // The worker has started and not yet ended.
    bool IsWorkerBusy() const { return m_workerBusy.load(std::memory_order_acquire); }
    float GetProgress() const { return m_progress.load(std::memory_order_acquire); }
    float GetShownPosition() const { return m_shown; }
    bool IsDone() const { return m_done; }
    // The number of logos of the splash chain (three with the "splash" texture, else two).
    int GetLogoCount() const;
    // Main thread: draws every logo, shown or not, with the device warming, so that the first frame
    // (a loading one) meets their drawing states rather than the frames that show them.
    void DrawLogosOffScreen() const;
    cGameMainMenu* GetMainMenu() const { return m_menu.load(std::memory_order_acquire); }

    // The start-game handler: the first location's name, then its loader; the menu closes.
    static void StartFirstLocation(cSceneObject* sender);
    // The credits (a movie window "credits" made on first use): a click may end them.
    static void ShowCredits(cSceneObject* sender);
    // The puzzles reach the panel and the dialogue manager through their host, as the game-wide
    // pointers stand at each call (nothing while those windows do not exist).
    static void ConnectMinigameHost();
    // The name the game starts at: the progress's location, else "startup.txt" up to its first
    // zero byte, untrimmed, else "location1".
    static std::string GetFirstLocationName();

protected:
    // Asked between the worker's steps; tests stop it at a chosen progress.
    virtual bool IsStopWanted() const { return IsStopRequested(); }

private:
    void OnLayersInserted(cSceneObject* sender);
    void OnLogoDeleted(cSceneObject* logo);
    // The menu outlives this form: its handlers reach it through the game-wide pointer.
    static void OnOptionsOpened(cSceneObject* menu);
    static void OnOptionsClosed(cSceneObject* options);
    void OnCloseWhileLoading(bool quit);
    // Installed once loading is done, these outlive the form, which goes right after.
    static void OnCloseAfterLoading(bool quit);
    // The layers not handed over yet go (with the windows built in them); the pointers
    // published for them are cleared.
    void DiscardUnsent(cGameWindow* effect, cGameWindow* mapLayer, cGameMainMenu* menu, cSceneObject* appear);
    // The windows of the effect layer and the map layer; false when stopped (all discarded).
    bool BuildStoryWindows(cGameWindow* effect, cGameWindow*& mapLayer);

    cGameWindow* m_logos[3] = {nullptr, nullptr, nullptr};
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_workerBusy{false};
    std::atomic<cGameMainMenu*> m_menu{nullptr};
    float m_length = 0.0f;
    float m_shown = 0.0f;
    bool m_done = false;
};
