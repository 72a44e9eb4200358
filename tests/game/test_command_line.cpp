// The switches of the program's command line: whole words, a value after its switch.
#include "game/GameMain.h"

#include <gtest/gtest.h>

TEST(CommandLine, SwitchValuesAreTheWordAfterTheSwitch)
{
    struct Case
    {
        const char* commandLine;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"--frames 42 --screenshot shot.png", "--screenshot", "shot.png"},
        {"--screenshot shot.png --frames 42", "--screenshot", "shot.png"},
        {"--fixed-step 0.015625", "--fixed-step", "0.015625"},
        // The first of two.
        {"--screenshot a.png --screenshot b.png", "--screenshot", "a.png"},
        // Last, with nothing after it.
        {"--frames 42 --screenshot", "--screenshot", ""},
        // Only the whole word is the switch.
        {"--screenshots a.png -screenshot b.png", "--screenshot", ""},
        {"", "--screenshot", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCommandLineValue(c.commandLine, c.name), c.expected) << c.commandLine;
}

TEST(CommandLine, ArgumentsKeepTheirBoundaries)
{
    // As the shell passes them: a quoted path with spaces is one argument.
    const std::vector<std::string> arguments = {"--frames", "3", "--screenshot", "my shots/frame 1.png",
                                                "-pack"};
    EXPECT_EQ(GetCommandLineValue(arguments, "--screenshot"), "my shots/frame 1.png");
    EXPECT_EQ(GetFrameLimit(arguments), 3);
    EXPECT_TRUE(HasCommandLineSwitch(arguments, "-pack"));
    EXPECT_FALSE(HasCommandLineSwitch(arguments, "shots/frame"));
    EXPECT_EQ(GetCommandLineValue(std::vector<std::string>{"--screenshot"}, "--screenshot"), "");
}

TEST(CommandLine, FrameLimitIsANumberOrZero)
{
    EXPECT_EQ(GetFrameLimit("--frames 42"), 42);
    EXPECT_EQ(GetFrameLimit("--frames -3"), 0);
    EXPECT_EQ(GetFrameLimit("--frames"), 0);
    EXPECT_EQ(GetFrameLimit("--screenshot x.png"), 0);
}

TEST(CommandLine, PackIsFoundInsideAnyArgumentButNotInASwitchValue)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool pack;
    };
    const Case cases[] = {
        {{"-pack"}, true},
        {{"--frames", "3", "-pack"}, true},
        // Inside a longer word.
        {{"-packed"}, true},
        {{"x-pack"}, true},
        {{"a-packet"}, true},
        {{"--repack"}, false}, // no "-pack" in it
        // Case-sensitive.
        {{"-PACK"}, false},
        {{"-Pack"}, false},
        {{"pack"}, false},
        {{}, false},
        // A switch's value is a file or a key, never the switch.
        {{"--input", "walk-pack.txt"}, false},
        {{"--screenshot", "shots/my-pack.png", "--frames", "2"}, false},
        {{"--minigame", "x-pack"}, false},
        {{"--input", "walk.txt", "-pack"}, true},
        // A value switch at the end has no value to skip.
        {{"-pack", "--input"}, true},
    };
    for (const Case& c : cases)
    {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(HasPackSwitch(c.arguments), c.pack) << shown;
        EXPECT_EQ(HasPackSwitch(shown), c.pack) << shown;
    }
}

// Every argument is checked before anything starts: a switch the game does not know, a value
// missing or of the wrong kind is named in one line; "--help" asks for the usage.
TEST(CommandLine, ArgumentsAreCheckedBeforeTheStart)
{
    struct Case
    {
        std::vector<std::string> arguments;
        eCommandLine expected;
        const char* message;
    };
    const Case cases[] = {
        {{}, eCommandLine::Run, ""},
        {{"--frames", "42", "--fixed-step", "0.015625", "--screenshot", "a b.png", "--input", "in.txt"},
         eCommandLine::Run,
         ""},
        {{"--skip-menu", "--minigame", "bag", "-pack", "--frames", "0"}, eCommandLine::Run, ""},
        {{"--help"}, eCommandLine::Help, ""},
        {{"--frames", "3", "-h"}, eCommandLine::Help, ""},
        // A fault wins over the usage: the line says what to mend.
        {{"--help", "--bogus"}, eCommandLine::Refused, "unknown argument '--bogus' (--help lists them)"},
        {{"--frame", "3"}, eCommandLine::Refused, "unknown argument '--frame' (--help lists them)"},
        {{"shot.png"}, eCommandLine::Refused, "unknown argument 'shot.png' (--help lists them)"},
        {{"--frames", "abc"}, eCommandLine::Refused, "--frames takes a whole number, not 'abc'"},
        {{"--frames", "12x"}, eCommandLine::Refused, "--frames takes a whole number, not '12x'"},
        {{"--frames", "-3"}, eCommandLine::Refused, "--frames takes a whole number, not '-3'"},
        {{"--frames", "99999999999"},
         eCommandLine::Refused,
         "--frames takes a whole number, not '99999999999'"},
        {{"--frames"}, eCommandLine::Refused, "--frames needs a value (--help lists them)"},
        {{"--fixed-step", "fast"}, eCommandLine::Refused, "--fixed-step takes a number, not 'fast'"},
        {{"--screenshot", ""}, eCommandLine::Refused, "--screenshot needs a value (--help lists them)"},
        {{"--input"}, eCommandLine::Refused, "--input needs a value (--help lists them)"},
        // A step must move time forward by a real amount.
        {{"--fixed-step", "-1"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '-1'"},
        {{"--fixed-step", "0"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '0'"},
        {{"--fixed-step", "nan"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not 'nan'"},
        {{"--fixed-step", "inf"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not 'inf'"},
        {{"--fixed-step", "-inf"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '-inf'"},
        {{"--fixed-step", "1e400"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '1e400'"},
        // Numbers strtod takes that the game, reading a float without hexadecimal, would take as
        // infinite or as zero.
        {{"--fixed-step", "1e39"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '1e39'"},
        {{"--fixed-step", "1e-46"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '1e-46'"},
        {{"--fixed-step", "1e-300"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '1e-300'"},
        {{"--fixed-step", "0x10"},
         eCommandLine::Refused,
         "--fixed-step takes a positive, finite number of seconds, not '0x10'"},
        {{"--fixed-step", "1e-3"}, eCommandLine::Run, ""},
        {{"--fixed-step", "3e38"}, eCommandLine::Run, ""},
        // The word after a switch that needs one is another switch: the first one lacks its value.
        {{"--minigame", "--frames", "5"},
         eCommandLine::Refused,
         "--minigame needs a key (--help lists them)"},
        {{"--minigame"}, eCommandLine::Refused, "--minigame needs a key (--help lists them)"},
        {{"--screenshot", "--skip-menu"},
         eCommandLine::Refused,
         "--screenshot needs a value (--help lists them)"},
        {{"--input", "-pack"}, eCommandLine::Refused, "--input needs a value (--help lists them)"},
        // A value that merely looks like a switch is still a value.
        {{"--screenshot", "--shot.png"}, eCommandLine::Run, ""},
    };
    for (const Case& c : cases)
    {
        std::string message = "untouched";
        const eCommandLine result = CheckCommandLine(c.arguments, message);
        std::string joined;
        for (const std::string& argument : c.arguments)
            joined += argument + " ";
        EXPECT_EQ(result, c.expected) << joined;
        if (c.expected == eCommandLine::Refused)
        {
            EXPECT_EQ(message, c.message) << joined;
        }
    }
    EXPECT_NE(std::string(GetUsageText()).find("--frames N"), std::string::npos);
}
