#include "engine/core/cWin32Application.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cApplicationClient.h"
#include "engine/core/cConfig.h"
#include "engine/core/cLog.h"
#include "engine/core/cThread.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Passes after a re-activation in which the client may still be unable to draw;
// the pass after the last of them ends the loop.
constexpr int kReactivationRetries = 3;
// The longest frame: a stall (debugger, window drag) must not throw the game forward.
constexpr float kMaxFrameTime = 0.1f;
// What one step of the end that waits on the display may take: a server that answers takes a
// fraction of a second, even on a loaded machine.
constexpr double kDisplayAnswerSeconds = 5.0;

} // namespace

cWin32Application::cWin32Application() : cWin32Application(platform::Window::CreateDefault()) {}

cWin32Application::cWin32Application(std::unique_ptr<platform::Window> window)
    : m_window(std::move(window)), m_cursors(platform::Cursors::CreateDefault())
{
}

cWin32Application::~cWin32Application() = default;

void cWin32Application::SetWindow(std::unique_ptr<platform::Window> window)
{
    m_window = window ? std::move(window) : platform::Window::CreateDefault();
}

void cWin32Application::SetCursors(std::unique_ptr<platform::Cursors> cursors)
{
    m_cursors = cursors ? std::move(cursors) : platform::Cursors::CreateDefault();
}

bool cWin32Application::AcquireSingleInstance(const char* className)
{
    if (m_instanceLock.IsHeld())
        return true;
    const cConfig* config = cConfig::PeekInstance();
    // A per-user folder that could not be made holds no saves for two copies to lose: the lock
    // then stands where it stands without one.
    const std::string userFolder = config && config->IsUserFolderMade()
                                       ? platform::ToOsPath(config->GetUserFolder())
                                       : std::string();
    return m_instanceLock.Acquire(std::string(className) + "my_project", userFolder);
}

bool cWin32Application::Create(const sApplicationParams& params, const char* className, const char* title)
{
    m_params = params;
    // A second copy leaves quietly: its log line would land in the first copy's log.
    if (params.singleInstance && !AcquireSingleInstance(className))
        return false;

    // Before the first frame nothing is saved yet: a display lost where the window system cannot
    // come back from it ends the start there, as a failed start.
    m_window->SetEndInsideCreate(
        [](const std::string& reason)
        {
            LOG_ERROR("Creation window failed: %s", reason.c_str());
            TellWindowNotOpened(reason);
            cLog::GetInstance()->Close();
            std::_Exit(1);
        });
    const platform::Window::CreateResult result = m_window->Create(className, title);
    LogSurvivedWindowErrors();
    // The system's error in words; the video system's own text follows on the next line.
    const int code = m_window->GetLastErrorCode();
    const std::string reason = code != 0 ? std::strerror(code) : "no system error given";
    switch (result)
    {
    case platform::Window::CreateResult::Created:
        return true;
    case platform::Window::CreateResult::SystemFailed:
        LOG_ERROR("Class registering failed: %s", reason.c_str());
        break;
    case platform::Window::CreateResult::WindowFailed:
        LOG_ERROR("Creation window failed: %s", reason.c_str());
        break;
    case platform::Window::CreateResult::NoDisplay:
        // The caller says it in one line, the text naming the display.
        return false;
    }
    LOG_TEXT("%s", m_window->GetLastErrorText().c_str());
    return false;
}

void cWin32Application::TellWindowNotOpened(const std::string& reason)
{
    LOG_TELL(2, "the game window could not be opened: %s", reason.c_str());
}

void cWin32Application::LogSurvivedWindowErrors()
{
    for (const std::string& line : m_window->TakeSurvivedErrors())
        LOG_WARNING("%s", line.c_str());
}

bool cWin32Application::SetDisplayMode(int x, int y, int width, int height, bool fullscreen)
{
    m_window->SetDisplayMode(x, y, width, height, fullscreen);
    return true;
}

void cWin32Application::SetTitle(const std::string& title)
{
    m_window->SetTitle(title);
}

void cWin32Application::ShowWindow(bool shown)
{
    if (m_window)
        m_window->SetShown(shown);
}

void cWin32Application::SetTitleW(const std::u16string& title)
{
    m_window->SetTitle(ToUtf8(title));
}

void cWin32Application::AddActivationListener(const cActivationDelegate& listener)
{
    for (const cActivationDelegate& existing : m_activationListeners)
    {
        if (DelegatesEqual(existing, listener))
            return;
    }
    m_activationListeners.push_back(listener);
}

void cWin32Application::RemoveActivationListener(const cActivationDelegate& listener)
{
    for (auto it = m_activationListeners.begin(); it != m_activationListeners.end(); ++it)
    {
        if (DelegatesEqual(*it, listener))
        {
            m_activationListeners.erase(it);
            return;
        }
    }
}

void cWin32Application::SetDoubleClickHandler(int button, const cClickDelegate& handler)
{
    if (button >= 0 && button < 3)
        m_doubleClickHandlers[button] = handler;
}

const cWin32Application::cClickDelegate& cWin32Application::GetDoubleClickHandler(int button) const
{
    static const cClickDelegate kNone;
    return button >= 0 && button < 3 ? m_doubleClickHandlers[button] : kNone;
}

void cWin32Application::NotifyActivationListeners(bool active)
{
    // A copy: a listener may add or remove listeners while it is told.
    std::vector<cActivationDelegate> listeners = m_activationListeners;
    for (const cActivationDelegate& listener : listeners)
    {
        if (listener)
            listener->Invoke(active);
    }
}

void cWin32Application::SetActive(bool active)
{
    if (m_active.load(std::memory_order_acquire) == active)
        return;
    m_active.store(active, std::memory_order_release);
    if (!m_running)
        return;
    // An inactive game sleeps until the next event; whoever drives it from outside waits for this.
    LOG_TEXT("%s", active ? "Window active" : "Window inactive");
    NotifyActivationListeners(active);
}

bool cWin32Application::HandleEvent(const platform::Event& event)
{
    switch (event.type)
    {
    case platform::EventType::Activated:
        SetActive(true);
        return true;
    case platform::EventType::Deactivated:
        SetActive(false);
        return true;
    case platform::EventType::CloseRequest:
        if (m_closeHandler)
        {
            m_closeHandler->Invoke(IsQuitRequested());
            return true;
        }
        RequestQuit();
        return false;
    case platform::EventType::Quit:
        if (m_window && m_window->IsDisplayLost())
        {
            // Before the first frame nothing was shown: a start that failed, as when the drawing
            // device could not be made.
            m_lostBeforeFirstFrame = !m_rendered;
            if (m_lostBeforeFirstFrame)
                LOG_ERROR("The display was lost (its X server went away) before the first frame");
            else
                LOG_ERROR("The display was lost (its X server went away): the game ends as on a quit");
        }
        RequestQuit();
        return false;
    case platform::EventType::MouseButtonDown:
        // Every second click of a series is a double click, as the desktop counts them.
        if (event.clicks >= 2 && event.clicks % 2 == 0 && event.button >= 0 && event.button < 3)
        {
            if (cClickDelegate handler = m_doubleClickHandlers[event.button])
                handler->Invoke(event.button);
        }
        [[fallthrough]];
    case platform::EventType::KeyDown:
    case platform::EventType::KeyUp:
    case platform::EventType::TextInput:
    case platform::EventType::MouseMotion:
    case platform::EventType::MouseButtonUp:
    case platform::EventType::MouseWheel:
    case platform::EventType::JoystickAxis:
    case platform::EventType::JoystickButtonDown:
    case platform::EventType::JoystickButtonUp:
        if (cInputDelegate handler = m_inputHandler)
            handler->Invoke(event);
        return true;
    case platform::EventType::None:
    case platform::EventType::Other:
        return true;
    }
    return true;
}

void cWin32Application::BeginTeardown(int status)
{
    if (!m_window || !m_window->IsCreated() || m_teardownWatch.IsArmed())
        return;
    // Whoever holds the display back waits for this line.
    LOG_TEXT("Closing the game window");
    m_teardownWatch.Arm(status, kDisplayAnswerSeconds,
                        []
                        {
                            LOG_WARNING("The display did not answer while the window closed: the game ends "
                                        "without waiting for it");
                            cLog::GetInstance()->Close();
                        });
}

int cWin32Application::Run(cApplicationClient* client)
{
    m_running = true;
    m_active.store(true, std::memory_order_release);
    bool wasInactive = false;
    int retries = 0;
    m_frames = 0;

    double last = GetTime();
    double carry = 0.0;

    while (!IsQuitRequested())
    {
        LogSurvivedWindowErrors();
        platform::Event event;
        if (m_window->PollEvent(event))
        {
            if (!HandleEvent(event))
                break;
        }
        else if (!IsActive())
        {
            retries = 0;
            wasInactive = true;
            client->OnInactive();
            if (client->CanRender())
                client->Render();
            m_window->WaitForEvent();
        }
        else if (wasInactive && !client->CanRender())
        {
            // The device is not back yet: ask the listeners (graphics, sound) again.
            if (++retries > kReactivationRetries)
                break;
            NotifyActivationListeners(true);
        }
        else
        {
            wasInactive = false;
            double now = GetTime();
            double exact = now - last + carry;
            float dt = float(exact);
            if (dt >= kMaxFrameTime)
            {
                dt = kMaxFrameTime;
                carry = 0.0;
                last = now;
            }
            else if (dt < 0.0f)
            {
                // The clock went back: an empty frame, measured later from the old time.
                dt = 0.0f;
            }
            else
            {
                // The float loses part of the step; the next frame gets it back.
                carry = exact - double(dt);
                last = now;
            }
            if (!client->Update(dt))
                RequestQuit();
            client->Render();
            m_rendered = true;
            if (m_frameLimit > 0 && ++m_frames >= m_frameLimit)
                RequestQuit();
        }
    }

    m_activationListeners.clear();
    cThread::StopAll();
    return m_lostBeforeFirstFrame ? 1 : 0;
}
