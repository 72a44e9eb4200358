/*
 * Runs SdlWindow and InstanceLock against the real SDL library and file system. The window tests
 * create an off-screen window, empty its queue, push hand-made SDL events and check what PollEvent
 * turns them into. The lock tests point the environment at a temporary folder, then have several
 * holders, one of them in a forked process, compete for the same lock name. Both kinds change
 * environment variables, which belong to the whole process, so the order of setting, using and
 * restoring them matters.
 */
#include "platform/InstanceLock.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The software OpenGL driver that SDL loads for the window keeps a few blocks of its
// own past unloading; they are the driver's, not ours. The driver has no frame
// pointers, so only the slow unwinder reaches our frame to match them.
extern "C" const char* __asan_default_options()
{
    // The sanitizer runtime finds this hook and the next by their exact names, hence the C
    // linkage.
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    // The pattern is matched against the frames of the allocation's stack, so renaming or moving
    // Create means changing it here too.
    return "leak:platform::SdlWindow::Create\n";
}

namespace
{
using platform::Event;
using platform::EventType;

// A real window on SDL's off-screen driver: no display server needed.
struct WindowTest : ::testing::Test
{
    void SetUp() override
    {
        // Has to come before Create, since SDL picks its video driver when video starts. The 1
        // replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(window.Create("Sample_2", "Loading..."), platform::Window::CreateResult::Created)
            << window.GetLastErrorText();
        ASSERT_TRUE(window.IsCreated());
        // Without this, Next could return one of the window's own start-up events before the ones
        // a test pushes.
        Drain();
    }

    // Takes whatever the window system queued by itself (show, focus, exposure).
    void Drain()
    {
        Event e;
        // Stops at the first empty poll; the limit of 1000 keeps a window that goes on producing
        // events from hanging the test.
        for (int i = 0; i < 1000 && window.PollEvent(e); ++i)
        {
        }
    }

    void PushWindowEvent(Uint8 which)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The event must carry this window's id, or it would come back as EventType::Other.
        e.window.windowID = SDL_GetWindowID(window.GetSdlWindow());
        e.window.event = which;
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushClick(Uint8 button, Uint8 clicks, int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window.GetSdlWindow());
        e.button.button = button;
        e.button.clicks = clicks;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    Event Next()
    {
        Event e;
        // Not an ASSERT, because a fatal assertion needs a function that returns void. On an empty
        // queue the test is marked failed but runs on.
        EXPECT_TRUE(window.PollEvent(e));
        return e;
    }

    platform::SdlWindow window;
};

TEST_F(WindowTest, CreatedWindowShowsItsTitleAndKeepsTheScreenSaverOff)
{
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSdlWindow()), "Loading...");
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSdlWindow()) & SDL_WINDOW_SHOWN);

    // The title is UTF-8. The literal is split because f and e are hex digits and would otherwise
    // be read as part of the \xa4 escape.
    window.SetTitle("K\xc3\xa4"
                    "fer");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSdlWindow()), "K\xc3\xa4"
                                                            "fer");

    window.SetDisplayMode(10, 20, 640, 480, false);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.GetSdlWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // A window may be resized or maximised: the picture is scaled into it between bars.
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSdlWindow()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(WindowTest, EventsArriveOneEachCallTranslated)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    PushClick(SDL_BUTTON_RIGHT, 2, 33, 44);
    PushClick(SDL_BUTTON_X2, 1, 0, 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    EXPECT_EQ(Next().type, EventType::Deactivated);
    EXPECT_EQ(Next().type, EventType::Activated);
    EXPECT_EQ(Next().type, EventType::CloseRequest);
    Event click = Next();
    EXPECT_EQ(click.type, EventType::MouseButtonDown);
    EXPECT_EQ(click.button, platform::MouseButtonRight);
    EXPECT_EQ(click.clicks, 2);
    EXPECT_EQ(click.x, 33);
    EXPECT_EQ(click.y, 44);
    EXPECT_EQ(Next().button, platform::MouseButtonOther);
    EXPECT_EQ(Next().type, EventType::Quit);
    // Six events went in and six came out, so the queue must now be empty: no event was translated
    // into two.
    Event none;
    EXPECT_FALSE(window.PollEvent(none));
}

TEST_F(WindowTest, EventsOfAnotherWindowAreNotOurs)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // An id that is not this window's. The close must neither become a CloseRequest nor vanish:
    // the poll still reports an event, of type Other.
    e.window.windowID = SDL_GetWindowID(window.GetSdlWindow()) + 100;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    EXPECT_EQ(Next().type, EventType::Other);
}

TEST_F(WindowTest, WaitLeavesTheEventForThePoll)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // If the wait took the event out of the queue, Next would find nothing.
    window.WaitForEvent();
    EXPECT_EQ(Next().type, EventType::CloseRequest);
}

TEST(WindowClock, SecondsNeverGoBack)
{
    // Create is not called, so the clock has to work without a window. Two quick readings may be
    // equal, hence GE below.
    platform::SdlWindow window;
    double a = window.GetSeconds();
    double b = window.GetSeconds();
    EXPECT_GE(b, a);
}

// Lock files go to a folder of the test's own.
struct InstanceLockTest : ::testing::Test
{
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kv2_lock_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override
    {
        // An empty saved value stands for a variable that was not set.
        if (oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        // The locks are locals of the test bodies, so they are already destroyed when their folder
        // is removed.
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::string oldRuntime;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    // Both holders live in one process, so POSIX fcntl record locks alone, which never conflict
    // within a process, would not pass this test.
    platform::InstanceLock first, second;
    ASSERT_TRUE(first.Acquire("Sample_2my_project"));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.GetPath(), folder + "/Sample_2my_project.lock");

    EXPECT_FALSE(second.Acquire("Sample_2my_project"));
    EXPECT_FALSE(second.IsHeld());

    platform::InstanceLock other;
    EXPECT_TRUE(other.Acquire("Sample_3my_project"));

    first.Release();
    EXPECT_TRUE(second.Acquire("Sample_2my_project"));
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedWhileThisOneHoldsTheLock)
{
    platform::InstanceLock lock;
    ASSERT_TRUE(lock.Acquire("Sample_2my_project"));

    // Tries the lock in a forked child, which answers through its exit status: 0 when it got the
    // lock, 1 when it was refused.
    auto childAcquires = []
    {
        pid_t pid = fork();
        if (pid == 0)
        {
            platform::InstanceLock child;
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // test program.
            _exit(child.Acquire("Sample_2my_project") ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal also counts as not having the lock; the second call, which
        // expects true, would reveal that.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(childAcquires());
    lock.Release();
    EXPECT_TRUE(childAcquires());
}

TEST_F(InstanceLockTest, UnusableLockFileFallsBackToTheGivenFolderAndNeverRunsUnguarded)
{
    // A folder where the lock file would go: not even root can open that as a file.
    std::filesystem::create_directories(folder + "/Sample_2my_project.lock");
    const std::string user = folder + "/user";
    std::filesystem::create_directories(user);

    platform::InstanceLock first, second;
    ASSERT_TRUE(first.Acquire("Sample_2my_project", user));
    EXPECT_EQ(first.GetPath(), user + "/Sample_2my_project.lock");
    EXPECT_FALSE(second.Acquire("Sample_2my_project", user));
    EXPECT_TRUE(second.WasHeldElsewhere());

    // No folder takes the lock file: refused, and not because another copy runs.
    platform::InstanceLock nowhere;
    // No second folder is given, so only the blocked runtime folder is left. WasHeldElsewhere
    // tells this refusal from one caused by a running copy.
    EXPECT_FALSE(nowhere.Acquire("Sample_2my_project"));
    EXPECT_FALSE(nowhere.IsHeld());
    EXPECT_FALSE(nowhere.WasHeldElsewhere());
    std::filesystem::create_directories(user + "/Sample_3my_project.lock");
    std::filesystem::create_directories(folder + "/Sample_3my_project.lock");
    EXPECT_FALSE(nowhere.Acquire("Sample_3my_project", user));
    EXPECT_FALSE(nowhere.WasHeldElsewhere());
}

// Copies started with different environments still share the user folder the lock guards.
TEST_F(InstanceLockTest, TheUserFolderLockHoldsWhateverTheRuntimeFolder)
{
    const std::string user = folder + "/user";
    const std::string otherRuntime = folder + "/other_runtime";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(otherRuntime);

    platform::InstanceLock first, second, third;
    ASSERT_TRUE(first.Acquire("Sample_2my_project", user));
    // The runtime folder is usable here, yet the lock lies in the user folder. That is why
    // changing or unsetting XDG_RUNTIME_DIR below does not let a second holder in.
    EXPECT_EQ(first.GetPath(), user + "/Sample_2my_project.lock");
    setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1);
    EXPECT_FALSE(second.Acquire("Sample_2my_project", user));
    EXPECT_TRUE(second.WasHeldElsewhere());
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(third.Acquire("Sample_2my_project", user));
    EXPECT_TRUE(third.WasHeldElsewhere());
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheTemporaryFolderServesPerUser)
{
    unsetenv("XDG_RUNTIME_DIR");
    std::string oldTmp;
    if (const char* t = std::getenv("TMPDIR"))
        oldTmp = t;
    setenv("TMPDIR", folder.c_str(), 1);

    platform::InstanceLock first, second;
    EXPECT_TRUE(first.Acquire("Sample_2my_project"));
    // The temporary folder may be shared between users, so the file name carries the user id,
    // which the name in the runtime folder does not.
    EXPECT_EQ(first.GetPath(), folder + "/Sample_2my_project-" + std::to_string(getuid()) + ".lock");
    EXPECT_FALSE(second.Acquire("Sample_2my_project"));

    // The fixture restores only XDG_RUNTIME_DIR, so TMPDIR is put back here. The checks above are
    // all EXPECTs, so a failed one does not skip this step.
    if (oldTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", oldTmp.c_str(), 1);
}
} // namespace
