// The real program played on a copy of the demo by the step tool's recording, as a player would
// drive it: a fresh HOME, a startup.txt naming the room to start in, headless fixed-step frames,
// and the pictures the steps take. For the tests of the demo's test rooms.
#pragma once

#include "engine/core/cMemoryStream.h"
#include "engine/graphics/ImageDecoding.h"
#include "game/cGameProgress.h"
#include "support/GameProcess.h"
#include "support/MakeInputCommand.h"
#include "support/PictureMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace demo_room
{
namespace fs = std::filesystem;

using game_process::ReadText;

inline sImage LoadPicture(const fs::path& path)
{
    const std::string bytes = ReadText(path);
    sImage image;
    if (!bytes.empty())
        DecodeImage(reinterpret_cast<const u8*>(bytes.data()), u32(bytes.size()), &image);
    return image;
}

// The share of pixels that match the other picture's (see PictureMatch.h); 0 for pictures of
// different sizes.
inline double MatchingShare(const sImage& a, const sImage& b)
{
    return picture_match::Compare(a, b).matchingShare;
}

// The folder of the steps files and reference pictures.
inline fs::path TestData()
{
    return fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
}

// TEXT with every WORD replaced by WITH.
inline std::string Replace(std::string text, const std::string& word, const std::string& with)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + with.size()))
        text.replace(at, word.size(), with);
    return text;
}

// TEXT with each line that holds only WORD replaced by the steps STEPS (whole lines, or nothing).
inline std::string ReplaceLine(const std::string& text, const std::string& word, const std::string& steps)
{
    return Replace(text, "\n" + word + "\n", "\n" + steps);
}

// The pointer where the recorded INPUT left it when it took the picture SHOT (the last move before
// the shot's line), as a mask: the cursor is drawn where the last click was, which two pictures
// compared with each other need not share. Masks nothing when the input moved no pointer.
inline picture_match::sMask PointerMask(const fs::path& input, const std::string& shot)
{
    picture_match::sMask mask = {"the pointer", {0, 0, 0, 0}};
    std::istringstream lines(ReadText(input));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string frame;
        std::string verb;
        words >> frame >> verb;
        if (verb == "screenshot")
        {
            std::string name;
            words >> name;
            if (name == shot)
                break;
        }
        int x = 0;
        int y = 0;
        // The cursor's pictures lie right of and below their hot spot, within 48 x 64 pixels.
        if (verb == "move" && words >> x >> y)
            mask.region = {u32(std::max(x - 16, 0)), u32(std::max(y - 16, 0)), u32(x + 48), u32(y + 64)};
    }
    return mask;
}

class cDemoRoomRun : public game_process::cGameProcess
{
protected:
    // A copy of the demo whose "Set sail" starts in ROOM, in a folder of its own for this test.
    void CopyDemo(const std::string& room)
    {
        cGameProcess::CopyDemo(room);
        fs::create_directories(Shots());
        // No line break: the loading form takes the file's text up to its end as the name.
        std::ofstream(Game() / "startup.txt", std::ios::binary) << room;
    }

    fs::path Shots() const { return m_root / "shots"; }

    // Turns the steps file of the test data into a recording, plays it with those run arguments
    // (the last picture is "end.png") and gives the run's log; a failed run fails the test.
    std::string PlaySteps(const std::string& steps, const std::string& runArguments)
    {
        const fs::path input = m_root / "input.txt";
        const std::string convert = MakeInputCommand(TestData() / steps, input);
        EXPECT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
        EXPECT_EQ(Run(runArguments + " --input '" + input.string() + "' --screenshot '" +
                      (Shots() / "end.png").string() + "'"),
                  0)
            << m_err;
        return Log();
    }

    // The steps file NAME of the test data (a template such as resume_steps.txt) with ROOM and the
    // steps put in place of its lines BEFORE, LEAVE and AFTER, as recorded input beside the copy;
    // gives the input's last frame.
    int RecordSteps(const std::string& name, const std::string& room, const std::string& before,
                    const std::string& leave, const std::string& after, const fs::path& input)
    {
        std::string steps = ReadText(TestData() / name);
        EXPECT_FALSE(steps.empty()) << name;
        steps = ReplaceLine(steps, "BEFORE", before);
        steps = ReplaceLine(steps, "LEAVE", leave);
        steps = ReplaceLine(steps, "AFTER", after);
        steps = Replace(steps, "ROOM", room);
        return RecordStepsText(steps, input);
    }

    // STEPS (one a line) as recorded input beside the copy; gives the input's last frame.
    int RecordStepsText(const std::string& steps, const fs::path& input)
    {
        const fs::path stepsFile = fs::path(input).replace_extension(".steps");
        std::ofstream(stepsFile, std::ios::binary) << steps;
        const std::string convert = MakeInputCommand(stepsFile, input);
        EXPECT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
        int lastFrame = 0;
        std::istringstream lines(ReadText(input));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                lastFrame = std::max(lastFrame, std::atoi(line.c_str()));
        return lastFrame;
    }

    // Plays the recorded input for FRAMES frames (the last picture is "last.png"); gives the run's
    // log.
    std::string Play(const fs::path& input, int frames)
    {
        EXPECT_EQ(Run("--frames " + std::to_string(frames) + " --fixed-step 0.0625 --input '" +
                      input.string() + "' --screenshot '" + (Shots() / "last.png").string() + "'"),
                  0)
            << m_err;
        return Log();
    }

    // The one player's saved progress, as the game wrote it when it ended.
    cGameProgress ReadProfile()
    {
        cGameProgress progress;
        fs::path file;
        for (const auto& entry : fs::recursive_directory_iterator(m_root / "home"))
            if (entry.path().extension() == ".profile")
                file = entry.path();
        const std::string bytes = ReadText(file);
        EXPECT_FALSE(bytes.empty()) << "no saved progress";
        cMemoryStream stream;
        stream.Write(bytes.data(), u32(bytes.size()));
        stream.Seek(0, 0);
        progress.ReadBody(stream);
        return progress;
    }

    // The picture NAME.png of this run against REFERENCE of the test data, leaving out the MASKS: the
    // share that matches, and a picture that differs kept in the working folder as ACTUAL for review.
    double CompareWithReference(const std::string& name, const std::string& reference,
                                const std::string& actual,
                                const std::vector<picture_match::sMask>& masks = {})
    {
        SCOPED_TRACE(name);
        const sImage expected = LoadPicture(TestData() / reference);
        EXPECT_FALSE(expected.IsEmpty()) << "no reference " << reference;
        const sImage picture = LoadPicture(Shots() / (name + ".png"));
        EXPECT_EQ(picture.width, 1024u) << "no picture " << name;
        const picture_match::sComparison match =
            picture_match::Compare(picture, expected, picture_match::sRegion(), masks);
        EXPECT_TRUE(match.Matches()) << name << " differs from " << reference << ": " << match.Describe();
        if (!match.Matches())
        {
            std::error_code ignored;
            fs::copy_file(Shots() / (name + ".png"), fs::current_path() / actual,
                          fs::copy_options::overwrite_existing, ignored);
        }
        return match.matchingShare;
    }
};
} // namespace demo_room
