// A new keeper's name typed on the keyboard of a real X server as fast as a typing tool types it,
// into the name question of the main menu in a window. An accented letter, which the layout has on
// no key, is put on a spare key for its one press and taken back a few milliseconds later, long
// before the game's next frame reads its events: the letter still arrives, itself and not the
// next one put on that key, with every other one in its place. So it does when the whole game,
// its key reader included, is held while the name is typed, as a starved machine may hold it.
#include "engine/core/TextUtils.h"
#include "engine/core/Types.h"
#include "support/GameProcess.h"
#include "support/LogWait.h"
#include "support/XKeyboard.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;
using x_keyboard::cXKeyboard;

// Generous, for the sanitized build on a loaded machine; only ever waited out by a failure.
constexpr std::chrono::seconds kStartDeadline{90};
constexpr std::chrono::seconds kEndDeadline{90};

struct sTyping
{
    const char* name;
    std::u16string typed;
    // The next key goes down this long after the one before, each held for hold.
    std::chrono::milliseconds pace;
    std::chrono::milliseconds hold;
    // Then, after a pause, this many Backspaces at the pace of a tool's key command (one every
    // 30 ms, held half of it), and what is typed after them: the name that must arrive.
    int erased = 0;
    std::u16string retyped;
    // Whether the game is held (stopped, every thread of it) from before the first key until the
    // name is typed and every spare key taken back; Return is pressed once it runs again.
    bool held = false;
};

void PrintTo(const sTyping& typing, std::ostream* out)
{
    *out << typing.name;
}

// A key every 10 ms, as a typing tool's shortest delay gives. Two letters the layout lacks, a few
// keys apart, go on the same spare key one after the other: each arrives as itself, not as the
// letter the key held when the game's frame read its events.
const sTyping kTypings[] = {
    {"Every10ms", u"In\u00e8s Kai", std::chrono::milliseconds(10), std::chrono::milliseconds(5), 0, u""},
    {"TwoOnOneKeyEvery10ms", u"No\u00e9 \u00c9lie", std::chrono::milliseconds(10),
     std::chrono::milliseconds(5), 0, u""},
    // Backspaces a tool presses every 30 ms, more than the letters typed, after letters of spare
    // keys or not: each erases one, none is lost, and the name typed next goes into an empty box.
    {"ErasedWithoutSpareKeys", u"Noe Elie", std::chrono::milliseconds(10), std::chrono::milliseconds(5), 12,
     u"Kai"},
    {"ErasedAfterTheSpareKey", u"No\u00e9 \u00c9lie", std::chrono::milliseconds(10),
     std::chrono::milliseconds(5), 12, u"Kai"},
    // The game reads none of it until every letter is taken back from its spare key: the keys'
    // layout at each press's moment is all it can read them in.
    {"TypedWhileTheGameIsHeld", u"No\u00e9 \u00c9lie", std::chrono::milliseconds(10),
     std::chrono::milliseconds(5), 0, u"", true},
};

// What the box holds once TYPING is done.
std::u16string Expected(const sTyping& typing)
{
    std::u16string name = typing.typed;
    name.resize(typing.erased < int(name.size()) ? name.size() - size_t(typing.erased) : 0);
    return name + typing.retyped;
}

// Whether the tool's key is read before it is taken back depends on where in the game's frame it
// comes and on how busy the machine is, so each case types its name in several runs of the game,
// and every run must keep it whole. A run that is not whole says more when it only lacks letters of
// spare keys (all outside ASCII here) than when a key came as another or out of order: both fail.
constexpr int kTries = 4;

// Whether ARRIVED is TYPED with at most some of its letters outside ASCII left out.
bool LacksOnlySpareLetters(const std::u16string& arrived, const std::u16string& typed)
{
    size_t k = 0;
    for (const char16_t c : typed)
    {
        if (k < arrived.size() && arrived[k] == c)
            ++k;
        else if (c < 0x80)
            return false;
    }
    return k == arrived.size();
}

class XTyping : public game_process::cGameProcess, public ::testing::WithParamInterface<sTyping>
{
protected:
    void SetUp() override { CopyDemo("typing"); }

    fs::path UserFolder() const { return m_root / "home" / "share" / "Corlin's games" / "kv2"; }

    // The game started in the background on SERVER, in a window; its exit status goes to Status().
    void Start(const x_server::cXServer& server)
    {
        fs::create_directories(UserFolder());
        std::ofstream(UserFolder() / "kv2.xml", std::ios::binary)
            << "<config><config><item id=\"video.window\" value=\"true\"/></config></config>";
        StartOnDisplay(server.Display());
    }

    fs::path Status() const { return m_root / "status"; }

    // Asks the game to end, as a termination request does, and waits for it.
    void Stop()
    {
        std::system(("kill -TERM " + ReadText(m_root / "pid") + " 2>/dev/null").c_str());
        log_wait::WaitForExitStatus(Status(), kEndDeadline);
    }

    // The name of the list's first player ("PRFL", version, count, then the name's length and its
    // UTF-16 units), in UTF-8; empty when there is none.
    std::string FirstPlayer() const
    {
        const std::string bytes = ReadText(UserFolder() / "profiles.data");
        if (bytes.size() < 16)
            return std::string();
        u32 length = 0;
        std::memcpy(&length, bytes.data() + 12, 4);
        if (16 + size_t(length) * 2 > bytes.size())
            return std::string();
        std::u16string name;
        for (u32 k = 0; k < length; ++k)
            name += char16_t(u8(bytes[16 + k * 2]) | (u8(bytes[17 + k * 2]) << 8));
        return ToUtf8(name);
    }
};

TEST_P(XTyping, ANameTypedByAToolArrivesWhole)
{
    const sTyping& typing = GetParam();
    x_server::cXServer server("1280x1024x24");
    ASSERT_TRUE(server.Running()) << server.Error();
    cXKeyboard keyboard(server.Display());
    ASSERT_TRUE(keyboard.Ready()) << keyboard.Error();
    // The keys go to the window under the pointer, there being no window manager: the middle of
    // the screen, where the window is centred.
    keyboard.MovePointer(640, 512);
    int whole = 0;
    std::string arrived;
    for (int run = 0; run < kTries; ++run)
    {
        // A new keeper each time: the menu asks for the name only while there is none.
        const fs::path log = Game() / "kv2.txt";
        fs::remove(UserFolder() / "profiles.data");
        fs::remove(Status());
        fs::remove(log);
        Start(server);
        std::string shown;
        if (!WaitForLogLine(log, "Name box takes keys", kStartDeadline, &shown,
                            [&] { return fs::exists(Status()); }))
        {
            Stop();
            FAIL() << "the name box did not come\n" << shown;
        }
        const pid_t pid = pid_t(std::stol(ReadText(PidFile())));
        if (typing.held)
            ASSERT_EQ(kill(pid, SIGSTOP), 0);
        bool typed = keyboard.Type(typing.typed, typing.pace, typing.hold, cXKeyboard::Lending::ForOnePress);
        if (typing.held)
            ASSERT_EQ(kill(pid, SIGCONT), 0);
        if (typed && typing.erased > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            const std::chrono::milliseconds pace(30);
            for (int k = 0; typed && k < typing.erased; ++k)
            {
                const auto start = std::chrono::steady_clock::now();
                typed = keyboard.Tap(cXKeyboard::kBackspace, pace / 2);
                std::this_thread::sleep_until(start + pace);
            }
            typed = typed &&
                    keyboard.Type(typing.retyped, typing.pace, typing.hold, cXKeyboard::Lending::ForOnePress);
        }
        typed = typed && keyboard.Tap(cXKeyboard::kReturn, typing.hold);
        // The list is written once the name is taken.
        if (typed)
            log_wait::WaitUntil([&] { return fs::exists(UserFolder() / "profiles.data"); }, kEndDeadline);
        Stop();
        ASSERT_TRUE(typed) << keyboard.Error();
        ASSERT_TRUE(fs::exists(Status())) << "the game did not end on a termination request\n"
                                          << ReadText(log);
        const std::string name = FirstPlayer();
        whole += name == ToUtf8(Expected(typing)) ? 1 : 0;
        arrived += "\"" + name + "\" ";
        std::u16string units;
        Utf8ToUtf16(name, units);
        EXPECT_TRUE(LacksOnlySpareLetters(units, Expected(typing)))
            << "run " << run << ": expected \"" << ToUtf8(Expected(typing)) << "\", saved \"" << name << "\"";
    }
    EXPECT_EQ(whole, kTries) << "expected \"" << ToUtf8(Expected(typing)) << "\", saved " << arrived;
}

INSTANTIATE_TEST_SUITE_P(Typings, XTyping, ::testing::ValuesIn(kTypings),
                         [](const ::testing::TestParamInfo<sTyping>& info)
                         { return std::string(info.param.name); });
} // namespace
