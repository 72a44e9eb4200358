#pragma once

#include "engine/windows/cGameWindow.h"

#include <map>
#include <string>

class cModalWindow;

// Shows the help window ("window_help") with an arrow ("d", "lt", "rt") at an object, makes the
// object to click pulse and waits for that click. A help with an id comes once per saved
// progress. The click that dismisses it reaches the target and, replayed once the input pass is
// over, the scene beneath.
class cHelpManager : public cGameWindow
{
public:
    static constexpr f32 kInputDelay = 0.3f;

    // Under the camera without a parent.
    explicit cHelpManager(cSceneObject* parent);
    ~cHelpManager() override;

    // pointAt: where the arrow points and whose lights glow; target: the object to click (null:
    // anywhere). An id already dismissed in this progress does nothing; an unknown arrow shows
    // none.
    void ShowHelp(const std::string& arrow, const std::string& id, cSceneObject* pointAt,
                  cSceneObject* target);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;
    // The manager's hide.
    void Hide() override;
    void Close() { Hide(); }

    // The dismissing click is passed on to the scene here, after the frame's input pass, never
    // inside it: the nested passes would change the child lists the outer walk is iterating.
    void RunPendingReplay();
    static void RunPendingReplayOfGame();

    // While set, a click that no script took does not drop the cursor item.
    bool IsReplayingClick() const { return m_replayingClick; }
    // While set, the location keeps the selected light.
    bool IsArmed() const { return m_armed; }
    cSceneObject* GetTarget() const { return m_target; }
    cModalWindow* GetHelpWindow() const { return m_helpWindow; }
    cSceneObject* GetArrow(const std::string& key) const;

private:
    void ForgetTarget();

    cModalWindow* m_helpWindow;
    cSceneObject* m_target = nullptr;
    std::map<std::string, cSceneObject*> m_arrows;
    std::string m_helpId;
    f32 m_delay = 0.0f;
    bool m_replayingClick = false;
    bool m_armed = false;
    bool m_pulseRising = false;
    bool m_replayPending = false;
};
