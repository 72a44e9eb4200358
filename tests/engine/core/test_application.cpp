/*
 * Runs the application's main loop against a scripted window and a client that records each call,
 * so frame times, activation, quitting and the single-instance lock can be checked without a
 * display or real waiting. The application takes ownership of the window, while the test keeps a
 * raw pointer for queuing events and clock readings. Run draws on that script through the window
 * interface and calls back into the client and the listeners, whose records are then compared. The
 * script and the frame limit have to be in place before Run, because it returns only once the loop
 * has ended. The last test swaps the script for the platform's own window.
 */
#include "engine/core/cApplicationClient.h"
#include "engine/core/cThread.h"
#include "engine/core/cWin32Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The software OpenGL driver behind the real window keeps a few blocks past unloading;
// they are the driver's. It has no frame pointers, hence the slow unwinder.
extern "C" const char* __asan_default_options()
{
    // The sanitizer runtime finds this function by its unmangled C name and reads the options at
    // start-up, which is why it is extern "C" and called from nowhere in the code.
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    // Suppressions are matched against the frames of the allocation's stack, so the unwinder has
    // to get through the driver's frames back to Create for this line to take effect.
    return "leak:platform::SdlWindow::Create\n";
}

namespace
{
using platform::Event;
using platform::EventType;

Event MakeEvent(EventType type)
{
    Event e;
    e.type = type;
    return e;
}

// clicks is the position of this press in a run of quick clicks: 1 for the first, 2 for the
// second, and so on.
Event MakeClick(int button, int clicks)
{
    Event e;
    e.type = EventType::MouseButtonDown;
    e.button = button;
    e.clicks = clicks;
    return e;
}

// A scripted window: queued events, a clock that steps through given times (and
// stays on the last one), and a hook for the blocking wait of the inactive loop.
class cFakeWindow : public platform::Window
{
public:
    // PollEvent takes from the front. What is left after Run shows which events the loop never
    // asked for.
    std::deque<Event> events;
    // Each GetSeconds call uses up one entry, so an extra clock read in the loop would shift every
    // later frame time of a test.
    std::deque<double> times;
    // With no times scripted the clock stands at 0.0, and tests that do not care about time get
    // frames of zero length.
    double lastTime = 0.0;
    int waits = 0;
    int creates = 0;
    CreateResult createResult = CreateResult::Created;
    std::string title;
    std::function<void(cFakeWindow&)> onWait;
    bool displayLost = false;

    CreateResult Create(const std::string&, const std::string& t) override
    {
        // Counted before the result is looked at, so a failed attempt shows up too; the title and
        // the created flag change only on success.
        ++creates;
        if (createResult == CreateResult::Created)
        {
            created = true;
            title = t;
        }
        return createResult;
    }
    // On Linux 5 is EIO, whose system text "Input/output error" is what the window failure test
    // looks for in the log.
    int GetLastErrorCode() const override { return 5; }
    std::string GetLastErrorText() const override { return "refused by the test"; }
    bool IsCreated() const override { return created; }
    bool IsDisplayLost() const override { return displayLost; }
    void SetTitle(const std::string& t) override { title = t; }
    void SetDisplayMode(int, int, int, int, bool) override {}

    bool PollEvent(Event& event) override
    {
        if (events.empty())
            return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    void WaitForEvent() override
    {
        // Raised before the hook runs, so a hook comparing waits with 3 acts during the third
        // wait. The call does not block: an inactive loop with neither an event queued nor a quit
        // requested by the hook would spin for ever.
        ++waits;
        if (onWait)
            onWait(*this);
    }
    double GetSeconds() const override
    {
        // The interface makes reading the clock const, but this clock has to step forward on each
        // read. The cast is valid because the windows here are created as non-const objects.
        auto* self = const_cast<cFakeWindow*>(this);
        if (!self->times.empty())
        {
            self->lastTime = self->times.front();
            self->times.pop_front();
        }
        return lastTime;
    }

private:
    bool created = false;
};

// Records what the loop asks of it. CanRender answers false while the window is
// inactive and for the given number of active asks after that.
class cFakeClient : public cApplicationClient
{
public:
    // Only a reference is kept, so the application has to outlive the client.
    explicit cFakeClient(cWin32Application& app) : m_app(app) {}

    std::vector<float> dts;
    int renders = 0;
    int inactiveRenders = 0;
    int inactiveTicks = 0;
    int notReadyAsks = 0;
    // The default of -1 matches no update, since the index compared with it starts at 0.
    int updateFalseAt = -1; // the update (0-based) that answers false
    std::function<void()> onUpdate;

    bool CanRender() override
    {
        if (!m_app.IsActive())
            return false;
        if (notReadyAsks > 0)
        {
            // Asks made while inactive return earlier and do not use up the count, so a number set
            // during a wait is still whole when the window becomes active again.
            --notReadyAsks;
            return false;
        }
        return true;
    }
    bool Update(float dt) override
    {
        // Stored before the hook and the answer, so the current frame is already counted in both.
        // With updateFalseAt = 2 the third call finds a size of 3, and 3 - 1 = 2 makes it answer
        // false.
        dts.push_back(dt);
        if (onUpdate)
            onUpdate();
        return int(dts.size()) - 1 != updateFalseAt;
    }
    void OnInactive() override { ++inactiveTicks; }
    void Render() override
    {
        ++renders;
        if (!m_app.IsActive())
            ++inactiveRenders;
        // Read during the render itself, because the loop must know by then, from Update's answer
        // or the frame limit, that no further frame follows.
        lastPass.push_back(m_app.IsLastPass());
    }
    // IsLastPass as each Render saw it.
    std::vector<bool> lastPass;

private:
    cWin32Application& m_app;
};

// Serves both as activation listener and as close handler, as the two share one delegate type; for
// a close handler the recorded value is the quit flag.
class cListener
{
public:
    std::vector<bool> calls;
    void OnActivate(bool active) { calls.push_back(active); }
};

// Tests add and remove with a freshly made delegate each time, so two delegates for the same
// listener must compare equal.
cWin32Application::cActivationDelegate ListenerDelegate(cListener& l)
{
    return cWin32Application::cActivationDelegate(MakeMemberDelegate(&l, &cListener::OnActivate));
}

// Built anew for each test, so no event, listener or limit passes from one to another. The client
// refers to the application and is declared after it, so it is destroyed first.
struct ApplicationTest : ::testing::Test
{
    ApplicationTest()
    {
        auto owned = std::make_unique<cFakeWindow>();
        // Taken before the move, which leaves owned null. The pointer stays usable as long as app
        // lives.
        window = owned.get();
        app = std::make_unique<cWin32Application>(std::move(owned));
        client = std::make_unique<cFakeClient>(*app);
    }

    cFakeWindow* window;
    std::unique_ptr<cWin32Application> app;
    std::unique_ptr<cFakeClient> client;
};

// times holds one entry more than dts, because a frame is the difference between two readings.
struct FrameTimeCase
{
    const char* name;
    std::vector<double> times; // the first one is read when the loop starts
    std::vector<float> dts;
};

TEST_F(ApplicationTest, FrameTimesFollowTheClockWithCapAndBackwardSteps)
{
    // In the stall row 5.0 - 0.0 is cut to 0.1 and the next frame is 5.01 - 5.0 = 0.01, so the
    // other 4.9 seconds are dropped and not caught up later. In the backwards row the reading 10.0
    // lies before the reference 10.016 and gives 0; the next frame is then 10.032 - 10.016 =
    // 0.016.
    const FrameTimeCase cases[] = {
        {"steady", {100.0, 100.02, 100.04}, {float(0.02), float(0.02)}},
        // A stall gives exactly the cap; the next frame is measured from the stall's end.
        {"stall", {0.0, 5.0, 5.01}, {0.1f, float(0.01)}},
        // 0.1 rounds to the cap itself: capped, not carried.
        {"exactly the cap", {0.0, 0.1, 0.15}, {0.1f, float(0.05)}},
        {"just under the cap", {0.0, 0.0999, 0.1}, {float(0.0999), float(0.0001)}},
        // A clock going back gives an empty frame and keeps the old reference time.
        {"backwards", {10.0, 10.016, 10.0, 10.032}, {float(0.016), 0.0f, float(0.016)}},
        {"no time passes", {3.0, 3.0}, {0.0f}},
    };
    for (const FrameTimeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new window and application for each row keep the reference time and the carried
        // remainder of one row out of the next. The locals app and client hide the fixture's
        // members of the same names.
        auto owned = std::make_unique<cFakeWindow>();
        owned->times.assign(c.times.begin(), c.times.end());
        cWin32Application app(std::move(owned));
        cFakeClient client(app);
        app.SetFrameLimit(int(c.dts.size()));
        EXPECT_EQ(app.Run(&client), 0);
        ASSERT_EQ(client.dts.size(), c.dts.size());
        // The tolerance covers the rounding of the clock differences and the carried remainder,
        // yet is far below the smallest non-zero frame in the table, 0.0001.
        for (size_t i = 0; i < c.dts.size(); ++i)
            EXPECT_NEAR(client.dts[i], c.dts[i], 2e-7) << "frame " << i;
        EXPECT_EQ(client.renders, int(c.dts.size()));
    }
}

TEST_F(ApplicationTest, RoundingRemainderIsCarriedSoTheSumFollowsTheClock)
{
    // 60 Hz frames far from the clock's origin: each float step is off by up to half
    // an ulp, which a loop without the carry adds up frame after frame.
    const int frames = 6000;
    const double start = 50000.0;
    // As a float, 1/60 is about 8.7e-10 too large, which over 6000 frames adds up to about 5.2e-6
    // seconds. Neighbouring floats of this size are about 1.9e-9 apart, so a leftover smaller than
    // that fits well within the 1e-8 allowed below.
    const double step = 1.0 / 60.0;
    // Runs up to and including frames: 6001 readings, one for the start and one for each frame.
    for (int i = 0; i <= frames; ++i)
        window->times.push_back(start + i * step);
    app->SetFrameLimit(frames);
    app->Run(client.get());

    ASSERT_EQ(client->dts.size(), size_t(frames));
    double sum = 0.0;
    for (float dt : client->dts)
        sum += dt;
    // Written with the same expression as the last clock reading, so both sides share its
    // rounding.
    const double elapsed = (start + frames * step) - start;
    // What is left over is less than one float step of the last frame.
    EXPECT_NEAR(sum, elapsed, 1e-8);
    // Without the carry every frame would get float(step), and the sum would drift.
    ASSERT_GT(std::abs(double(float(step)) * frames - elapsed), 1e-6);
}

TEST_F(ApplicationTest, UpdateAnsweringFalseEndsTheLoopAfterItsRender)
{
    // No frame limit is set here, so the end of the loop has to come from the third update's
    // answer.
    client->updateFalseAt = 2;
    EXPECT_EQ(app->Run(client.get()), 0);
    EXPECT_EQ(client->dts.size(), 3u);
    EXPECT_EQ(client->renders, 3);
    // The last render knows it is the last: a screenshot taken after the run reads its frame.
    EXPECT_EQ(client->lastPass, (std::vector<bool>{false, false, true}));
}

TEST_F(ApplicationTest, TheFrameLimitsLastRenderKnowsItIsTheLast)
{
    app->SetFrameLimit(3);
    app->Run(client.get());
    EXPECT_EQ(client->lastPass, (std::vector<bool>{false, false, true}));
}

TEST_F(ApplicationTest, QuitBeforeRunReturnsAtOnceClearingListenersAndStoppingThreads)
{
    struct cIdleThread : cThread
    {
        // The thread calls the virtual Step, so it has to be stopped while this class still
        // exists; by the time the base destructor runs, the override is gone.
        ~cIdleThread() override { Stop(); }
        bool Step() override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Step never asks to end, so the worker standing still after Run is the result of a
            // stop request.
            return true;
        }
    } worker;
    worker.Start();

    cListener listener;
    app->AddActivationListener(ListenerDelegate(listener));
    // A probe: had the loop taken this event, the queue would be empty and the listener would have
    // heard false.
    window->events.push_back(MakeEvent(EventType::Deactivated));
    // Run must not reset a quit request made before it starts.
    app->RequestQuit();

    EXPECT_EQ(app->Run(client.get()), 0);
    EXPECT_TRUE(client->dts.empty());
    EXPECT_EQ(client->renders, 0);
    EXPECT_EQ(window->events.size(), 1u) << "no event is taken after a quit request";
    EXPECT_EQ(app->GetActivationListenerCount(), 0u);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(worker.IsStopRequested());
    // The worker may be in the middle of its sleep when asked to stop, so Run has to wait for the
    // thread to end, not just raise the flag.
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(ApplicationTest, PendingEventsAreHandledOneEachPassBeforeTheNextFrame)
{
    for (int i = 0; i < 4; ++i)
        window->events.push_back(MakeEvent(EventType::Other));
    // 99 cannot be a real queue length here, so an update that never ran would fail the check
    // instead of passing as 0.
    size_t pendingAtUpdate = 99;
    client->onUpdate = [&] { pendingAtUpdate = window->events.size(); };
    // Passes that handle an event do not count towards the limit: four events go by and the one
    // allowed frame still runs.
    app->SetFrameLimit(1);
    app->Run(client.get());
    EXPECT_EQ(pendingAtUpdate, 0u);
    EXPECT_EQ(client->dts.size(), 1u);
}

TEST_F(ApplicationTest, CloseRequestEndsTheLoopAtOnceUnlessAHandlerTakesIt)
{
    // Without a handler: no frame after the close.
    window->events.push_back(MakeEvent(EventType::CloseRequest));
    // Stays in the queue if the loop stops at the close request, hence the size of 1 expected
    // below.
    window->events.push_back(MakeEvent(EventType::Other));
    app->SetFrameLimit(5);
    app->Run(client.get());
    EXPECT_TRUE(client->dts.empty());
    EXPECT_EQ(client->renders, 0);
    EXPECT_EQ(window->events.size(), 1u);

    // With a handler: only the handler hears it, with the quit flag; the game goes on.
    auto owned = std::make_unique<cFakeWindow>();
    cFakeWindow* w = owned.get();
    cWin32Application app2(std::move(owned));
    cFakeClient client2(app2);
    cListener handler;
    app2.SetCloseHandler(ListenerDelegate(handler));
    w->events.push_back(MakeEvent(EventType::CloseRequest));
    app2.SetFrameLimit(2);
    app2.Run(&client2);
    EXPECT_EQ(handler.calls, std::vector<bool>{false});
    EXPECT_EQ(client2.dts.size(), 2u);

    // A quit from the system ends the loop even with a handler.
    auto owned3 = std::make_unique<cFakeWindow>();
    owned3->events.push_back(MakeEvent(EventType::Quit));
    cWin32Application app3(std::move(owned3));
    cFakeClient client3(app3);
    cListener handler3;
    app3.SetCloseHandler(ListenerDelegate(handler3));
    app3.SetFrameLimit(2);
    app3.Run(&client3);
    EXPECT_TRUE(handler3.calls.empty());
    EXPECT_TRUE(client3.dts.empty());
}

// The quit a lost display gives ends the loop as any quit does, and the log says why; a quit
// from a signal says nothing of the display.
TEST_F(ApplicationTest, ALostDisplayEndsTheLoopAndIsLogged)
{
    // Both runs get the same Quit event and differ only in what IsDisplayLost answers, so a
    // difference in the log can come from nothing else.
    for (const bool lost : {true, false})
    {
        SCOPED_TRACE(lost ? "display lost" : "signal");
        auto owned = std::make_unique<cFakeWindow>();
        owned->displayLost = lost;
        owned->events.push_back(MakeEvent(EventType::Quit));
        cWin32Application lostApp(std::move(owned));
        cFakeClient lostClient(lostApp);
        cListener handler;
        lostApp.SetCloseHandler(ListenerDelegate(handler));
        lostApp.SetFrameLimit(2);
        ::testing::internal::CaptureStderr();
        lostApp.Run(&lostClient);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(handler.calls.empty());
        EXPECT_TRUE(lostClient.dts.empty());
        // Compared with lost, so the message has to be there in the first run and missing in the
        // second.
        EXPECT_EQ(log.find("The display was lost") != std::string::npos, lost) << log;
    }
}

TEST_F(ApplicationTest, InactiveWindowTicksRendersWhenPossibleAndWaits)
{
    cListener listener;
    app->AddActivationListener(ListenerDelegate(listener));
    window->events.push_back(MakeEvent(EventType::Deactivated));
    // Three idle passes; the third wait ends with the focus back.
    window->onWait = [](cFakeWindow& w)
    {
        if (w.waits == 3)
            w.events.push_back(MakeEvent(EventType::Activated));
    };
    // Every frame advances the clock a little; the idle time must not reach a frame.
    window->times = {1.0, 1.01, 1.02};
    // Idle passes do not use up the limit: two frames still follow the three waits.
    app->SetFrameLimit(2);
    app->Run(client.get());

    EXPECT_EQ(client->inactiveTicks, 3);
    EXPECT_EQ(window->waits, 3);
    EXPECT_EQ(client->inactiveRenders, 0) << "the client said it cannot draw while inactive";
    EXPECT_EQ(listener.calls, (std::vector<bool>{false, true}));
    ASSERT_EQ(client->dts.size(), 2u);
    // 0.01 is a single step of the script, whichever two neighbouring readings the loop measures
    // between. A value of 0.02 would mean that two steps had gone into one frame.
    EXPECT_NEAR(client->dts[0], 0.01f, 1e-6);
}

TEST_F(ApplicationTest, InactiveWindowRendersWhenTheClientCanDraw)
{
    // Answers true even while inactive, unlike its base, so the idle passes go on to Render.
    struct cAlwaysReady : cFakeClient
    {
        using cFakeClient::cFakeClient;
        bool CanRender() override { return true; }
    } ready(*app);
    window->events.push_back(MakeEvent(EventType::Deactivated));
    window->onWait = [this](cFakeWindow& w)
    {
        // The window never becomes active again, so the quit has to come from inside the wait. The
        // second pass still counts its tick and its render, and no third one starts.
        if (w.waits == 2)
            app->RequestQuit();
    };
    app->Run(&ready);
    EXPECT_EQ(ready.inactiveTicks, 2);
    EXPECT_EQ(ready.inactiveRenders, 2);
    EXPECT_TRUE(ready.dts.empty());
}

TEST_F(ApplicationTest, ReactivationIsRetriedThreeTimesThenTheLoopEnds)
{
    struct Case
    {
        // How many times in a row CanRender refuses once the window is active again.
        int notReadyPasses;
        size_t resends; // "true" sent again after the activation itself
        bool framesAfter;
    };
    // With 3 refusals each one brings a resend, and the fourth ask succeeds, so frames run. With
    // 4, the three resends are used up when the fourth ask fails, and the loop ends without a
    // frame. With 9 the outcome is the same, since nothing is asked beyond the fourth.
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {3, 3, true}, {4, 3, false}, {9, 3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.notReadyPasses);
        auto owned = std::make_unique<cFakeWindow>();
        cFakeWindow* w = owned.get();
        cWin32Application app(std::move(owned));
        cFakeClient client(app);
        cListener listener;
        app.AddActivationListener(ListenerDelegate(listener));
        w->events.push_back(MakeEvent(EventType::Deactivated));
        w->onWait = [&](cFakeWindow& fw)
        {
            fw.events.push_back(MakeEvent(EventType::Activated));
            // Set during the wait, when the loop is already inactive, so the refusals fall after
            // the reactivation and not on the asks at the start of the run.
            client.notReadyAsks = c.notReadyPasses;
        };
        app.SetFrameLimit(2);
        app.Run(&client);

        // false for the deactivation and true for the activation itself; the resends are added
        // behind them.
        std::vector<bool> expected{false, true};
        expected.insert(expected.end(), c.resends, true);
        EXPECT_EQ(listener.calls, expected);
        EXPECT_EQ(client.dts.size(), c.framesAfter ? 2u : 0u);
    }
}

TEST_F(ApplicationTest, ActivationListenersAreKeptOnceAndToldOnlyOfChangesWhileRunning)
{
    cListener a, b;
    app->AddActivationListener(ListenerDelegate(a));
    app->AddActivationListener(ListenerDelegate(a));
    app->AddActivationListener(ListenerDelegate(b));
    EXPECT_EQ(app->GetActivationListenerCount(), 2u);
    cListener stranger;
    // Removing a delegate that was never added must leave the list as it is.
    app->RemoveActivationListener(ListenerDelegate(stranger));
    EXPECT_EQ(app->GetActivationListenerCount(), 2u);

    // Before the loop: the flag follows, nobody is told.
    EXPECT_TRUE(app->HandleEvent(MakeEvent(EventType::Activated)));
    EXPECT_TRUE(app->IsActive());
    app->HandleEvent(MakeEvent(EventType::Deactivated));
    EXPECT_FALSE(app->IsActive());
    EXPECT_TRUE(a.calls.empty());

    // In the loop (which starts active): an unchanged state tells nobody.
    window->events = {MakeEvent(EventType::Activated), MakeEvent(EventType::Deactivated),
                      MakeEvent(EventType::Deactivated), MakeEvent(EventType::Activated)};
    app->RemoveActivationListener(ListenerDelegate(b));
    EXPECT_EQ(app->GetActivationListenerCount(), 1u);
    app->SetFrameLimit(1);
    app->Run(client.get());
    // The flag was false before Run, yet the loop starts active, so the first Activated changes
    // nothing. Deactivated gives false, its repeat nothing, and the last Activated gives true.
    EXPECT_EQ(a.calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(b.calls.empty());
}

TEST_F(ApplicationTest, ListenerMayChangeTheListenerListWhileBeingTold)
{
    cListener first, later;
    struct cSelfRemover
    {
        cWin32Application* app = nullptr;
        int calls = 0;
        void OnActivate(bool)
        {
            ++calls;
            // The delegate built here equals the one added by the test, so the listener drops out
            // of the list while the loop is still telling it.
            app->RemoveActivationListener(
                cWin32Application::cActivationDelegate(MakeMemberDelegate(this, &cSelfRemover::OnActivate)));
            for (int i = 0; i < 16; ++i) // enough to move the vector's storage
            {
                // Each listener gets an allocation of its own, so its address stays the same while
                // extras grows; a vector of plain listeners would move them and leave the
                // delegates pointing at old places.
                cListener* extra = new cListener;
                extras.emplace_back(extra);
                app->AddActivationListener(ListenerDelegate(*extra));
            }
        }
        std::vector<std::unique_ptr<cListener>> extras;
    } remover;
    remover.app = app.get();

    app->AddActivationListener(ListenerDelegate(first));
    app->AddActivationListener(
        cWin32Application::cActivationDelegate(MakeMemberDelegate(&remover, &cSelfRemover::OnActivate)));
    app->AddActivationListener(ListenerDelegate(later));
    window->events = {MakeEvent(EventType::Deactivated)};
    // Ends the run in the first wait, so exactly one change of state is announced.
    window->onWait = [this](cFakeWindow&) { app->RequestQuit(); };
    app->Run(client.get());

    EXPECT_EQ(first.calls, std::vector<bool>{false});
    EXPECT_EQ(remover.calls, 1);
    // This one stands behind the remover, so the removal shifts its place and the additions may
    // move the storage before its turn comes. It must still be told, and just once.
    EXPECT_EQ(later.calls, std::vector<bool>{false});
    for (const auto& extra : remover.extras)
        EXPECT_TRUE(extra->calls.empty()) << "added during the notice, told from the next one";
}

TEST_F(ApplicationTest, EverySecondClickOfASeriesIsADoubleClick)
{
    // One list for each handler slot. The number a handler receives is expected to equal its slot.
    std::vector<int> heard[3];
    struct cClicks
    {
        std::vector<int>* heard;
        void OnClick(int button) { heard->push_back(button); }
    } handlers[3] = {{&heard[0]}, {&heard[1]}, {&heard[2]}};
    for (int b = 0; b < 3; ++b)
        app->SetDoubleClickHandler(
            b, cWin32Application::cClickDelegate(MakeMemberDelegate(&handlers[b], &cClicks::OnClick)));

    // Counts 2 and 4 are double clicks, 1 and 3 are not, so a series of four is heard twice.
    for (int clicks = 1; clicks <= 4; ++clicks)
    {
        app->HandleEvent(MakeClick(platform::MouseButtonLeft, clicks));
        app->HandleEvent(MakeClick(platform::MouseButtonRight, clicks));
        app->HandleEvent(MakeClick(platform::MouseButtonOther, clicks));
    }
    // This single click, with a count of 2, is the one entry expected in slot 1. Three buttons
    // were sent full series above, but only slots 0 and 2 hear one, so one of those buttons has no
    // slot.
    app->HandleEvent(MakeClick(platform::MouseButtonMiddle, 2));
    EXPECT_EQ(heard[0], (std::vector<int>{0, 0}));
    EXPECT_EQ(heard[1], (std::vector<int>{1}));
    EXPECT_EQ(heard[2], (std::vector<int>{2, 2}));
}

TEST_F(ApplicationTest, WideTitleReachesTheWindowAsUtf8)
{
    const struct
    {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"Loading...", "Loading..."},
        {u"K\u00e4fer \u041c", "K\xc3\xa4"
                               "fer \xd0\x9c"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"}, // a surrogate pair is one character
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xef\xbf\xbdx"},
        {u"", ""},
    };
    for (const auto& c : cases)
    {
        app->SetTitleW(c.in);
        // The fake keeps the previous row's title, so the empty string in the last row passes only
        // if it is really handed over.
        EXPECT_EQ(window->title, c.out);
    }
}

// Points the lock files into a folder of the test's own.
struct SingleInstanceTest : ::testing::Test
{
    void SetUp() override
    {
        // A writable array, since mkdtemp puts the generated name in place of the X characters.
        char pattern[] = "/tmp/kv2_app_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Kept apart from the value, because a variable set to an empty string is not the same as
        // one that is unset.
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        // The old value has been copied by now; the pointer from getenv need not survive a change
        // to the environment.
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_RUNTIME_DIR", oldValue.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedBeforeItMakesAWindow)
{
    auto firstOwned = std::make_unique<cFakeWindow>();
    cFakeWindow* firstWindow = firstOwned.get();
    cWin32Application first(std::move(firstOwned));
    sApplicationParams params;
    EXPECT_TRUE(first.AcquireSingleInstance("Sample_2"));
    // Create has to accept the lock this same object already holds and not take it for another
    // copy's.
    EXPECT_TRUE(first.Create(params, "Sample_2", "Loading..."));
    EXPECT_EQ(firstWindow->creates, 1);
    EXPECT_EQ(firstWindow->title, "Loading...");
    // The file name is the class name with a fixed ending, in the folder that XDG_RUNTIME_DIR
    // names.
    EXPECT_TRUE(std::filesystem::exists(folder + "/Sample_2my_project.lock"));

    {
        auto secondOwned = std::make_unique<cFakeWindow>();
        cFakeWindow* secondWindow = secondOwned.get();
        cWin32Application second(std::move(secondOwned));
        // Both copies live in one process, so the lock has to refuse a second holder there too,
        // not just between processes.
        EXPECT_FALSE(second.AcquireSingleInstance("Sample_2"));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(second.Create(params, "Sample_2", "Loading..."));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a refused copy says nothing";
        EXPECT_EQ(secondWindow->creates, 0);

        // Another program's class is a different lock.
        cWin32Application other(std::make_unique<cFakeWindow>());
        EXPECT_TRUE(other.Create(params, "Sample_3", "Other"));

        // Without the single-instance wish a copy may run beside the first.
        sApplicationParams shared;
        shared.singleInstance = false;
        // The object refused above is used again: a refusal leaves it able to create a window
        // later.
        EXPECT_TRUE(second.Create(shared, "Sample_2", "Loading..."));
        EXPECT_EQ(secondWindow->creates, 1);
    }
}

TEST_F(SingleInstanceTest, LockIsFreedWhenTheHolderGoesAway)
{
    sApplicationParams params;
    {
        cWin32Application first(std::make_unique<cFakeWindow>());
        // An assertion, because the check after the block means something only if this copy really
        // got the lock.
        ASSERT_TRUE(first.Create(params, "Sample_2", "Loading..."));
    }
    cWin32Application next(std::make_unique<cFakeWindow>());
    EXPECT_TRUE(next.Create(params, "Sample_2", "Loading..."));
}

TEST_F(SingleInstanceTest, FailedWindowIsReportedAsFailure)
{
    auto owned = std::make_unique<cFakeWindow>();
    // The two failing results lead to different messages; the system text behind both comes from
    // the fake's error code.
    owned->createResult = platform::Window::CreateResult::WindowFailed;
    cWin32Application app(std::move(owned));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.Create(sApplicationParams{}, "Sample_2", "Loading..."));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Creation window failed: Input/output error"), std::string::npos) << log;
    auto owned2 = std::make_unique<cFakeWindow>();
    owned2->createResult = platform::Window::CreateResult::SystemFailed;
    cWin32Application app2(std::move(owned2));
    ::testing::internal::CaptureStderr();
    // The first application is still alive here, so another class name keeps any lock it holds out
    // of this check.
    EXPECT_FALSE(app2.Create(sApplicationParams{}, "Sample_4", "Loading..."));
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Class registering failed: Input/output error"), std::string::npos) << log;
    EXPECT_FALSE(app2.GetWindowHandle()->IsCreated());
}
// The platform's own window, clock and events, off screen.
TEST(ApplicationOnRealWindow, RunsFramesOnTheMonotonicClockUntilTheLimit)
{
    // SDL picks its video driver when video starts, so this has to be set before the window is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cWin32Application app;
    sApplicationParams params;
    params.singleInstance = false;
    ASSERT_TRUE(app.Create(params, "Sample_2", "Loading..."));
    ASSERT_TRUE(app.GetWindowHandle()->IsCreated());
    EXPECT_TRUE(app.SetDisplayMode(0, 0, 320, 240, false));

    cFakeClient client(app);
    app.SetFrameLimit(3);
    // Read before Run, so the span up to the later reading encloses all the frames. Their sum can
    // therefore not exceed it, apart from float rounding, which the 1e-6 covers.
    double before = app.GetTime();
    EXPECT_EQ(app.Run(&client), 0);
    ASSERT_EQ(client.dts.size(), 3u);
    double total = 0.0;
    for (float dt : client.dts)
    {
        // Real frame lengths are not predictable, so only the bounds are checked: never negative
        // and never above the cap.
        EXPECT_GE(dt, 0.0f);
        EXPECT_LE(dt, 0.1f);
        total += dt;
    }
    EXPECT_LE(total, app.GetTime() - before + 1e-6);
}
} // namespace
