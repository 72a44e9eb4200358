#pragma once

#include "engine/core/cThread.h"
#include "engine/scene/cSceneObject.h"

#include <atomic>

class cGameMainMenu;

// Until the game has its loading screen: a worker that builds the three dialogs and the main
// menu with its options and profile windows, wires the menu's sounds and events, and hands it
// over. The windows reach the scene through the re-parent queue.
class cMenuBuilder : public cThread
{
public:
    // onGame: what the menu's "on_game" calls, once its start animation has ended.
    explicit cMenuBuilder(const cSceneEventHandler& onGame);
    ~cMenuBuilder() override;

    // The finished menu, or null while the worker still builds it.
    cGameMainMenu* GetMenu() const { return m_menu.load(std::memory_order_acquire); }
    // The worker has ended, with or without a menu.
    bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }

protected:
    bool Step() override;
    void OnExit() override { m_finished.store(true, std::memory_order_release); }

private:
    void OnOptionsOpened(cSceneObject* menu);
    void OnOptionsClosed(cSceneObject* options);

    cSceneEventHandler m_onGame;
    std::atomic<cGameMainMenu*> m_menu{nullptr};
    std::atomic<bool> m_finished{false};
};
