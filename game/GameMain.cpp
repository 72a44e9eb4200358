#include "game/GameMain.h"

#include "engine/core/FileUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/GameShutdown.h"
#include "game/cGame.h"
#include "game/cGameProgress.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/minigames/cMinigameLauncher.h"
#include "game/panel/cInventory.h"
#include "game/scenario/cCommandFactory.h"
#include "game/story/StoryTypes.h"
#include "platform/DisplayModes.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace
{
const char* const kClassName = "Sample_2";

std::vector<std::string> SplitArguments(const std::string& commandLine)
{
    std::vector<std::string> arguments;
    std::istringstream in(commandLine);
    for (std::string word; in >> word;)
        arguments.push_back(word);
    return arguments;
}

// The back buffer still holds the last frame when the loop ends. False (logged) when it could
// not be saved.
bool SaveScreenshot(const std::string& path)
{
    std::vector<u8> rgba;
    int width = 0;
    int height = 0;
    platform::RenderDevice* device = cGraphics::GetInstance()->GetDevice();
    std::string reason;
    if (!device)
        reason = "no picture was drawn";
    else if (!device->ReadBackBuffer(rgba, width, height))
        reason = "the last frame could not be read back";
    else
        platform::SavePng(path, rgba, width, height, &reason);
    if (!reason.empty())
    {
        LOG_ERROR("The screenshot \"%s\" could not be saved: %s", path.c_str(), reason.c_str());
        return false;
    }
    LOG_TEXT("Screenshot saved to \"%s\" (%d x %d)", path.c_str(), width, height);
    return true;
}

// "645273" as "645,273".
std::string GroupThousands(u32 value)
{
    std::string digits = std::to_string(value);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ",");
    return digits;
}

// Writes one group into a temporary file beside target and renames it over target only
// when the whole pack was written, so a failed run leaves the previous pack intact.
bool PackGroupAtomically(const std::string& group, const std::string& target)
{
    const std::string temporary = target + ".tmp";
    bool ok;
    {
        cFileStream out(temporary, cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ok = out.IsOpen() && cResourceManager::GetInstance()->PackGroup(group, &out, 0);
    }
    if (ok && RenameFile(temporary, target) == 0)
    {
        const cFileStream written(target, cFileStream::kOpenExisting, cFileStream::kAccessRead,
                                  cFileStream::kShareRead);
        LOG_TELL(0, "%s: %s bytes", ToDisplayPath(GetCurrentDirectoryPath() + "\\" + target).c_str(),
                 GroupThousands(written.GetSize()).c_str());
        return true;
    }
    RemoveFile(temporary);
    LOG_ERROR("Packing the resource group %s into %s failed", group.c_str(), target.c_str());
    return false;
}

// Writes the groups "data" and "localization" into "my_data" and "my_localization";
// false when either could not be written whole.
bool PackGroups()
{
    const bool data = PackGroupAtomically("data", "my_data");
    const bool localization = PackGroupAtomically("localization", "my_localization");
    return data && localization;
}

// True when a mounted group holds a resource: started from a folder without the game's
// data, the game would only show a black window.
bool HasAnyResource(const std::vector<std::string>& groups)
{
    for (const std::string& name : groups)
    {
        const cResourceGroup* group = cResourceManager::GetInstance()->FindGroup(name);
        if (group && !group->GetResources().empty())
            return true;
    }
    return false;
}
} // namespace

bool HasCommandLineSwitch(const std::vector<std::string>& arguments, const std::string& name)
{
    for (const std::string& argument : arguments)
        if (argument == name)
            return true;
    return false;
}

bool HasCommandLineSwitch(const std::string& commandLine, const std::string& name)
{
    return HasCommandLineSwitch(SplitArguments(commandLine), name);
}

bool HasPackSwitch(const std::vector<std::string>& arguments)
{
    // The switches whose next argument is a value: a file such as "walk-pack.txt" packs nothing.
    static const char* const kValued[] = {"--frames", "--screenshot", "--fixed-step", "--input",
                                          "--minigame"};
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (std::find(std::begin(kValued), std::end(kValued), arguments[i]) != std::end(kValued))
        {
            ++i;
            continue;
        }
        if (arguments[i].find("-pack") != std::string::npos)
            return true;
    }
    return false;
}

bool HasPackSwitch(const std::string& commandLine)
{
    return HasPackSwitch(SplitArguments(commandLine));
}

int GetFrameLimit(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--frames")
            return std::max(0, std::atoi(arguments[i + 1].c_str()));
    return 0;
}

int GetFrameLimit(const std::string& commandLine)
{
    return GetFrameLimit(SplitArguments(commandLine));
}

std::string GetCommandLineValue(const std::vector<std::string>& arguments, const std::string& name)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name)
            return arguments[i + 1];
    return "";
}

std::string GetCommandLineValue(const std::string& commandLine, const std::string& name)
{
    return GetCommandLineValue(SplitArguments(commandLine), name);
}

const char* GetUsageText()
{
    return "usage: kv2 [options], started from the game's data folder\n"
           "  --frames N            stop after N frames (0: no limit)\n"
           "  --fixed-step SECONDS  advance every frame by exactly that time\n"
           "  --screenshot FILE     save the last frame as a PNG picture\n"
           "  --input FILE          replay recorded input\n"
           "  --skip-menu           start on the title scene, past the logos and menu\n"
           "  --minigame KEY        open one puzzle straight away\n"
           "  -pack                 write the packs my_data and my_localization, then stop\n"
           "  --help                print this text\n";
}

eCommandLine CheckCommandLine(const std::vector<std::string>& arguments, std::string& message)
{
    struct sSwitch
    {
        const char* name;
        // What the value must be: 0 none, 1 any word, 2 a whole number >= 0, 3 a positive, finite
        // number.
        int value;
        // What the value is called when it is missing.
        const char* missing;
    };
    static const sSwitch kSwitches[] = {{"--frames", 2, "a value"},
                                        {"--fixed-step", 3, "a value"},
                                        {"--screenshot", 1, "a value"},
                                        {"--input", 1, "a value"},
                                        {"--minigame", 1, "a key"},
                                        {"--skip-menu", 0, ""},
                                        {"-pack", 0, ""},
                                        {"--help", 0, ""},
                                        {"-h", 0, ""}};
    auto findSwitch = [](const std::string& argument) -> const sSwitch*
    {
        for (const sSwitch& known : kSwitches)
            if (argument == known.name)
                return &known;
        return nullptr;
    };
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const sSwitch* found = findSwitch(argument);
        // Packing is asked by "-pack" anywhere in an argument, as HasPackSwitch reads it.
        if (!found && argument.find("-pack") != std::string::npos)
            continue;
        if (!found)
        {
            message = "unknown argument '" + argument + "' (--help lists them)";
            return eCommandLine::Refused;
        }
        if (found->value == 0)
            continue;
        // "--minigame --frames 5": the next switch is no value, the one before it lacks its own.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty() ||
            (found->value == 1 && findSwitch(arguments[i + 1])))
        {
            message = argument + " needs " + found->missing + " (--help lists them)";
            return eCommandLine::Refused;
        }
        const std::string& value = arguments[++i];
        char* end = nullptr;
        bool ok = true;
        const char* wanted = "a number";
        if (found->value == 2)
        {
            const long long number = std::strtoll(value.c_str(), &end, 10);
            ok = *end == '\0' && value[0] != '-' && value[0] != '+' && number <= 0x7FFFFFFF;
            wanted = "a whole number";
        }
        else if (found->value == 3)
        {
            std::strtod(value.c_str(), &end);
            ok = *end == '\0';
            // A step of no time, of negative time or of none at all would stall or run the game
            // backwards. The game reads the step as a float, without hexadecimal: that value is
            // checked, as a number far beyond a float's range reads as infinite and a tiny one or
            // "0x10" as zero.
            const float step = StringToFloat(value);
            if (ok && !(std::isfinite(step) && step > 0.0f))
            {
                ok = false;
                wanted = "a positive, finite number of seconds";
            }
        }
        if (!ok)
        {
            message = argument + " takes " + wanted + ", not '" + value + "'";
            return eCommandLine::Refused;
        }
    }
    for (const std::string& argument : arguments)
        if (argument == "--help" || argument == "-h")
            return eCommandLine::Help;
    return eCommandLine::Run;
}

int GameMain(const sApplicationParams* params)
{
    {
        std::string message;
        switch (CheckCommandLine(params->arguments, message))
        {
        case eCommandLine::Help:
            std::fputs(GetUsageText(), stdout);
            return 0;
        case eCommandLine::Refused:
            std::fprintf(stderr, "kv2: %s\n", message.c_str());
            return 1;
        case eCommandLine::Run:
            break;
        }
    }
    cConfig* config = cConfig::GetInstance();
    config->SetValue("short_name", "kv2");
    config->Load();

    // The log exists before the application shell, so it is deleted after it and keeps
    // the shell's last lines; it is opened only after the lock, so a refused second copy
    // neither truncates the running copy's log nor overwrites its configuration.
    cLog* log = cLog::GetInstance();
    cWin32Application* application = cWin32Application::GetInstance();
    if (params->singleInstance && !application->AcquireSingleInstance(kClassName))
    {
        if (application->IsAnotherCopyRunning())
        {
            LOG_TELL(2, "kv2 is already running");
            return 1;
        }
        // Nothing says another copy runs, so the log may be opened to say why this one stops.
        log->Open();
        const int error = application->GetSingleInstanceLockError();
        std::string reason = error ? std::strerror(error) : "it could not be locked";
        // The system's words for a refused link ("too many levels of symbolic links") do not say
        // what is there.
        if (error == int(std::errc::too_many_symbolic_link_levels))
            reason = "a symbolic link stands at its name and is not followed";
        LOG_TELL(2, "No single-instance lock could be had at %s (%s); kv2 does not start unguarded",
                 application->GetSingleInstanceLockPath().c_str(), reason.c_str());
        return 1;
    }

    log->Open();
    // The settings file's faults were logged before the log opened and are in it now. A file that
    // could not be read whole is kept aside before the settings are saved in its place; it is no
    // player's progress, so no box tells of it: the log does.
    if (config->IsFileUnreadable())
    {
        const bool keptAside = !cProfile::KeepUnreadableFile(config->GetFilePath()).empty();
        cProfile::TakeKeptCopies();
        if (keptAside)
            config->FileKeptAside();
    }
    SeedRandom();
    // A fixed step asks for a run that ends on the same picture every time: the particles then draw
    // the same random numbers too.
    if (StringToFloat(GetCommandLineValue(params->arguments, "--fixed-step")) > 0.0f)
        SeedRandom(1);

    // "--minigame KEY" opens one puzzle; a key no puzzle has ends the start here.
    const std::string minigame = GetCommandLineValue(params->arguments, "--minigame");
    if (!minigame.empty() && cMinigameFactory::GetInstance()->GetRegistry().FindIndex(minigame) < 0)
    {
        LOG_TELL(2, "minigame '%s' not registered; the keys are: %s", minigame.c_str(),
                 cMinigameLauncher::ListKeys().c_str());
        return 1;
    }

    // Packing opens no window, so it needs no display.
    const bool pack = HasPackSwitch(params->arguments);

    // Without a display the video system falls back to one that shows nothing, and the game
    // would run unseen for ever; a headless run says so by naming a driver or a frame count.
    if (!pack && GetFrameLimit(params->arguments) == 0 && !platform::IsDisplayNamed())
    {
        LOG_TELL(2, "no display found: run it in a desktop session, or set SDL_VIDEODRIVER=offscreen for a "
                    "headless run");
        return 1;
    }

    if (!pack && !application->Create(*params, kClassName, "Loading..."))
    {
        cWin32Application::TellWindowNotOpened(application->GetWindowHandle()->GetLastErrorText());
        // Straight to the end of a run: nothing else was started, and the configuration is saved.
        ShutdownGame();
        return 1;
    }
    // From here on a termination request (SIGTERM, SIGINT) is a quit, as the video system's start
    // made it, and a fatal signal a crash report, as main made it first thing: whoever signals
    // the game waits for this line.
    if (!pack)
        LOG_TEXT("Signal handlers installed");

    // The device registers the texture resource types, and the model, particle and emitter
    // types of the layer above it through the registrar added here; it binds the "video.*" keys.
    cGraphics::AddResourceTypeRegistrar(&RegisterModelResourceTypes);
    cGraphics* graphics = cGraphics::GetInstance();
    cFontResource::RegisterResourceType();
    graphics->SetTextureMemoryThreshold(0x6C00000);
    const i32 virtualRect[4] = {0, 0, 1024, 768};
    graphics->SetVirtualRect(virtualRect);
    if (!pack)
        graphics->Init(graphics->GetSettings());

    cInputManager::GetInstance()->Init(false);
    // Reads the player list and loads the last player's progress. A puzzle opened from the command
    // line plays in a stand-in location, which must neither read nor write any player's progress.
    if (minigame.empty())
        cProfileManager::GetInstance()->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
    // From here on a frame that saves only makes the bytes: the file writer's thread writes and
    // syncs them, and the shutdown waits for it.
    cProfile::SetSavesInBackground(true);
    // Before mounting: the scene manager registers the template and motion types.
    cSceneManager* scene = cSceneManager::GetInstance();
    RegisterWidgetTypes();
    scene->GetTypeRegistry().Register("inventory", &cInventory::Create);
    RegisterStoryTypes();
    cTextManager::GetInstance();
    // Before mounting, so that the sounds are found as "sound" resources; starts the sound thread,
    // which then writes the part of each ring that a start writes, so that no start in a frame
    // faults in those pages.
    cSoundManager::GetInstance()->GetDevice().TouchPoolStartsAhead();
    // Here on the main thread, not lazily on the first location loader.
    cCommandFactory::GetInstance();
    cResourceManager* resources = cResourceManager::GetInstance();
    resources->MountGroup("data");
    resources->MountGroup("localization");
    resources->MountGroup("splash");
    if (!HasAnyResource({"data", "localization", "splash"}))
    {
        LOG_TELL(2,
                 "nothing to run in %s: it has no \"data\" or \"localization\" folder or pack; start the "
                 "game from its data folder (./play does this)",
                 ToDisplayPath(GetCurrentDirectoryPath()).c_str());
        return 1;
    }

    if (pack)
        return PackGroups() ? 0 : 1;

    // Exactly 800 by 600 selects compressed textures and the system cursors.
    const bool small = StringToInt(config->GetValue("video.width")) == 800 &&
                       StringToInt(config->GetValue("video.height")) == 600;
    graphics->SelectTextureFormat(!small);

    // The sprite cursors come with the game configuration, which cGame reads.
    cCursorManager* cursors = cCursorManager::GetInstance();
    cursors->AddSystemCursor("cursor", cCursorManager::kCursorId);
    cursors->AddSystemCursor("dialog", cCursorManager::kDialogId);
    cursors->AddSystemCursor("hours", cCursorManager::kHoursId);
    cursors->AddSystemCursor("lens", cCursorManager::kLensId);
    cursors->SetSystemMode(small);

    bool refused = false;
    {
        cGame game;
        cursors->SetCursor("cursor");
        cursors->SetVisible(true);
        cGraphicsText::GetInstance()->SetTextRect(graphics->GetVirtualRect());

        // The default camera: orthographic over the virtual screen, the eye at z -1800
        // looking at the origin.
        cCamera& camera = scene->GetCamera()->camera;
        camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
        cMatrix eye(cVector3d(0, 0, -1800));
        eye.LookAt(cVector3d(0, 0, 0));
        camera.SetTransform(eye);

        // A fixed step makes every run of the same length end on the same picture.
        const float step = StringToFloat(GetCommandLineValue(params->arguments, "--fixed-step"));
        if (step > 0.0f)
            game.SetFixedStep(step);
        const std::string input = GetCommandLineValue(params->arguments, "--input");
        // A replay that cannot be read would leave the run undriven: it ends here, failed.
        if (!input.empty() && !game.LoadInputReplay(input))
            refused = true;
        // The replay's screenshots go beside the --screenshot file, or into the game's folder.
        const std::string lastShot = GetCommandLineValue(params->arguments, "--screenshot");
        const size_t slash = lastShot.find_last_of("/\\");
        const std::string shotFolder =
            slash == std::string::npos ? std::string() : lastShot.substr(0, slash + 1);
        game.SetReplayScreenshot([shotFolder](const std::string& name)
                                 { SaveScreenshot(shotFolder + name); });
        if (!lastShot.empty() || !input.empty())
            game.KeepFramesForScreenshots(!lastShot.empty());
        // Logos and the main menu first, unless asked to start on the title scene or a puzzle.
        if (!refused && !minigame.empty())
        {
            game.LeaveOutTitleScenes();
            refused = !cMinigameLauncher::Start(minigame);
        }
        else if (!refused && !HasCommandLineSwitch(params->arguments, "--skip-menu"))
            game.StartMenu();
        application->SetFrameLimit(GetFrameLimit(params->arguments));
        if (!refused)
        {
            // A display lost before the first frame is a start that failed.
            refused = application->Run(&game) != 0;
            game.LogFrameTimes();
        }

        const std::string screenshot = GetCommandLineValue(params->arguments, "--screenshot");
        if (!screenshot.empty() && !refused && !SaveScreenshot(screenshot))
            refused = true;
    }
    ShutdownGame();
    // Progress the player would lose unseen: the terminal has the reason, the status says it.
    if (cProfile::LastSaveFailed())
    {
        LOG_TELL(2, "the player's progress could not be saved (%s)", cProfile::GetLastSaveError().c_str());
        return 1;
    }
    // A delete the player asked for and was told had failed: the run did not do all it was asked.
    if (const std::string undone = cProfileManager::GetFailedDeleteError(); !undone.empty())
    {
        LOG_TELL(2, "a player could not be deleted (%s)", undone.c_str());
        return 1;
    }
    // The settings too: a run whose last save failed did not do all it was asked.
    if (config->LastSaveFailed())
    {
        LOG_TELL(2, "the settings could not be saved (%s)", config->GetLastSaveError().c_str());
        return 1;
    }
    return refused ? 1 : 0;
}
