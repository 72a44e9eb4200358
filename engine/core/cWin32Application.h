#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cDelegate.h"
#include "engine/core/cSharedPointer.h"
#include "engine/core/sApplicationParams.h"
#include "platform/Cursors.h"
#include "platform/InstanceLock.h"
#include "platform/TeardownWatch.h"
#include "platform/Window.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class cApplicationClient;

// The application shell: the one game window, the single-instance lock, the event
// pump and the frame loop that drives the client. Everything here runs on the main
// thread except IsActive and GetTime, which any thread may call.
class cWin32Application : public Singletone<cWin32Application>
{
public:
    using cActivationDelegate = cSharedPointer<cDelegate<bool>>;
    using cClickDelegate = cSharedPointer<cDelegate<int>>;
    using cInputDelegate = cSharedPointer<cDelegate<const platform::Event&>>;

    cWin32Application();
    // Runs on the given window, clock and event source instead of the platform's own.
    explicit cWin32Application(std::unique_ptr<platform::Window> window);
    ~cWin32Application() override;

    // Takes the single-instance lock named after the window class; false when another
    // copy holds it. The game calls this before it opens its log so that a refused
    // start leaves the running copy's files alone; Create takes the lock itself when
    // it is not held yet.
    // The lock file lies in the configuration's per-user folder, beside the saved files it
    // guards; only without a per-user folder is it in the runtime or temporary folder.
    bool AcquireSingleInstance(const char* className);
    // After a refused AcquireSingleInstance: true when another copy holds the lock,
    // false when no lock file could be made at all.
    bool IsAnotherCopyRunning() const { return m_instanceLock.WasHeldElsewhere(); }
    const std::string& GetSingleInstanceLockPath() const { return m_instanceLock.GetPath(); }
    // Why the lock file could not be opened or locked (an errno value), 0 when it could.
    int GetSingleInstanceLockError() const { return m_instanceLock.GetError(); }

    // Stores the parameters, refuses a second instance (false, no log line) and
    // creates and shows the window. False, with a log line, when the window fails.
    bool Create(const sApplicationParams& params, const char* className, const char* title);
    // Places the window: fullscreen, or windowed with a client area of exactly width
    // by height at (x, y). Always true.
    bool SetDisplayMode(int x, int y, int width, int height, bool fullscreen);

    // The loop. Ends on a close request without a close handler, a false Update, a
    // RequestQuit, the frame limit, or the client still unable to draw after the
    // fourth pass following a re-activation. Stops every worker thread before it
    // returns; returns 0, or 1 when the display went away before the first frame.
    int Run(cApplicationClient* client);
    // The loop ends at the end of the current pass.
    void RequestQuit() { m_quit.store(true, std::memory_order_release); }
    bool IsQuitRequested() const { return m_quit.load(std::memory_order_acquire); }
    // Ends the loop after this many frames (0: no limit); headless runs use it.
    void SetFrameLimit(int frames) { m_frameLimit = frames; }
    // True while the client draws a pass after which the loop ends (a quit asked for, or the frame
    // limit reached); a close event that ends the loop at once is not foreseen.
    bool IsLastPass() const { return IsQuitRequested() || (m_frameLimit > 0 && m_frames + 1 >= m_frameLimit); }

    // The run's end from here on only lets go: what it keeps is saved and logged, and it ends with
    // STATUS. Once a window was made, says so and bounds each step of the end that waits on the
    // display (the drawing device's context, the cursors, the window): a display that does not
    // answer within seconds no longer holds the end, which then says so, writes the log's end and
    // ends the process with STATUS at once.
    void BeginTeardown(int status);
    // Says in the log and on the terminal why the game window could not be opened.
    static void TellWindowNotOpened(const std::string& reason);

    // Seconds on the monotonic clock, from an arbitrary origin.
    double GetTime() const { return m_window->GetSeconds(); }

    void SetTitle(const std::string& title);
    void SetTitleW(const std::u16string& title);
    // Hides or shows the application window.
    void ShowWindow(bool shown);

    // Called with the quit flag when the user asks to close the window; without one
    // a close request ends the loop.
    void SetCloseHandler(const cActivationDelegate& handler) { m_closeHandler = handler; }
    // Listeners hear true when the window becomes active and false when it stops
    // being active, while the loop runs. Equal delegates are kept once.
    void AddActivationListener(const cActivationDelegate& listener);
    void RemoveActivationListener(const cActivationDelegate& listener);
    size_t GetActivationListenerCount() const { return m_activationListeners.size(); }
    // Handlers for double clicks of the left (0), middle (1) and right (2) button;
    // each is called with its button code.
    void SetDoubleClickHandler(int button, const cClickDelegate& handler);
    const cClickDelegate& GetDoubleClickHandler(int button) const;
    // Hears every keyboard, text, mouse and joystick event the pump takes (the input
    // manager); empty drops them.
    void SetInputHandler(const cInputDelegate& handler) { m_inputHandler = handler; }
    const cInputDelegate& GetInputHandler() const { return m_inputHandler; }

    // Handles one window event; false when it ends the loop at once.
    bool HandleEvent(const platform::Event& event);

    // The window's pointer, kept for the window until the next call (main thread).
    void SetCursor(platform::CursorHandle cursor) { m_cursors->SetCursor(cursor); }
    void ShowCursor(bool show) { m_cursors->ShowCursor(show); }
    // Where cursors are made and freed; tests put a fake in place of the platform's.
    platform::Cursors* GetCursors() const { return m_cursors.get(); }
    void SetCursors(std::unique_ptr<platform::Cursors> cursors);

    platform::Window* GetWindowHandle() const { return m_window.get(); }
    // Runs on another window from now on, before Create; tests put a fake in place of the platform's.
    void SetWindow(std::unique_ptr<platform::Window> window);
    bool IsActive() const { return m_active.load(std::memory_order_acquire); }
    const sApplicationParams& GetParams() const { return m_params; }

private:
    void SetActive(bool active);
    // Errors the window system survived (an X error a window manager caused) go to the log as
    // warnings, from the main thread.
    void LogSurvivedWindowErrors();
    void NotifyActivationListeners(bool active);

    std::atomic<bool> m_quit{false};
    bool m_running = false;
    // Whether a frame was drawn, and whether the display went before one was.
    bool m_rendered = false;
    bool m_lostBeforeFirstFrame = false;
    // Read by other threads without a lock.
    std::atomic<bool> m_active{false};
    sApplicationParams m_params;
    // Before the window and the cursors: it watches their teardown.
    platform::TeardownWatch m_teardownWatch;
    std::unique_ptr<platform::Window> m_window;
    // After the window: the cursors go before the video system does.
    std::unique_ptr<platform::Cursors> m_cursors;
    platform::InstanceLock m_instanceLock;
    std::vector<cActivationDelegate> m_activationListeners;
    cActivationDelegate m_closeHandler;
    cClickDelegate m_doubleClickHandlers[3];
    cInputDelegate m_inputHandler;
    int m_frameLimit = 0;
    // Passes drawn since Run began, counted for the frame limit.
    int m_frames = 0;
};
