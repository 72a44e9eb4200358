// The window's making, where the window system may fault or wait for ever once its X server has
// gone: a fault there while a connection's server has closed it is the display's loss, and ends
// the call as one (the end the caller gave); any other fault is left to the crash handler.
#include "platform/sdl/X11Connection.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A real fault, as the driver's read of a missing reply makes: a write to a page nothing may touch.
void Fault()
{
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        std::abort();
    *static_cast<volatile int*>(page) = 1;
}

// A connection's socket, noted as X connections are; with serverGone its other end is closed.
void NoteAConnection(bool serverGone)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        std::abort();
    platform::NoteX11Socket(ends[0], true);
    if (serverGone)
        close(ends[1]);
}

void SayTheLossAndEnd()
{
    std::fputs("the display went away\n", stderr);
    std::_Exit(3);
}

// The process ended otherwise than by the end given (killed by the fault, or a sanitizer's report).
bool NotEndedAsALoss(int status)
{
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 3);
}

class X11CallThatCannotReturnTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(X11CallThatCannotReturnTest, AFaultWhileTheServerIsGoneEndsTheCallAsTheDisplaysLoss)
{
    EXPECT_EXIT(
        {
            NoteAConnection(true);
            const platform::X11CallThatCannotReturn call(&SayTheLossAndEnd);
            Fault();
        },
        ::testing::ExitedWithCode(3), "the display went away");
}

TEST_F(X11CallThatCannotReturnTest, AFaultWhileTheServerAnswersIsStillACrash)
{
    EXPECT_EXIT(
        {
            NoteAConnection(false);
            const platform::X11CallThatCannotReturn call(&SayTheLossAndEnd);
            Fault();
        },
        NotEndedAsALoss, "");
}

TEST_F(X11CallThatCannotReturnTest, AFaultOutsideTheCallIsStillACrashWhateverTheServer)
{
    EXPECT_EXIT(
        {
            NoteAConnection(true);
            {
                const platform::X11CallThatCannotReturn call(&SayTheLossAndEnd);
            }
            Fault();
        },
        NotEndedAsALoss, "");
}
} // namespace
