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
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/GameShutdown.h"
#include "game/cGame.h"
#include "game/cGameProgress.h"
#include "game/scenario/cCommandFactory.h"
#include "platform/RenderDevice.h"

#include <cstdlib>
#include <sstream>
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

// The back buffer still holds the last frame when the loop ends.
void SaveScreenshot(const std::string& path)
{
    std::vector<u8> rgba;
    int width = 0;
    int height = 0;
    platform::RenderDevice* device = cGraphics::GetInstance()->GetDevice();
    if (!device || !device->ReadBackBuffer(rgba, width, height) ||
        !platform::SavePng(path, rgba, width, height))
    {
        LOG_ERROR("The screenshot \"%s\" could not be saved", path.c_str());
        return;
    }
    LOG_TEXT("Screenshot saved to \"%s\" (%d x %d)", path.c_str(), width, height);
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
        return true;
    RemoveFile(temporary);
    LOG_ERROR("Packing the resource group %s into %s failed", group.c_str(), target.c_str());
    return false;
}

// Writes the groups "data" and "localization" into "my_data" and "my_localization".
void PackGroups()
{
    PackGroupAtomically("data", "my_data");
    PackGroupAtomically("localization", "my_localization");
}
} // namespace

bool HasCommandLineSwitch(const std::string& commandLine, const std::string& name)
{
    for (const std::string& argument : SplitArguments(commandLine))
        if (argument == name)
            return true;
    return false;
}

int GetFrameLimit(const std::string& commandLine)
{
    std::vector<std::string> arguments = SplitArguments(commandLine);
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--frames")
            return std::max(0, std::atoi(arguments[i + 1].c_str()));
    return 0;
}

std::string GetCommandLineValue(const std::string& commandLine, const std::string& name)
{
    std::vector<std::string> arguments = SplitArguments(commandLine);
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name)
            return arguments[i + 1];
    return "";
}

int GameMain(const sApplicationParams* params)
{
    cConfig* config = cConfig::GetInstance();
    config->SetValue("short_name", "kv2");
    config->Load();

    // The lock comes before the log: a refused second copy must neither truncate the
    // running copy's log nor overwrite its configuration.
    cWin32Application* application = cWin32Application::GetInstance();
    if (params->singleInstance && !application->AcquireSingleInstance(kClassName))
        return 0;

    cLog::GetInstance()->Open();
    SeedRandom();

    if (!application->Create(*params, kClassName, "Loading..."))
        return 0;

    // The device registers the texture resource types and binds the "video.*" keys.
    cGraphics* graphics = cGraphics::GetInstance();
    // The model, particle and emitter types sit a layer above the device, so they are
    // registered here, right after it.
    RegisterModelResourceTypes();
    cFontResource::RegisterResourceType();
    graphics->SetTextureMemoryThreshold(0x6C00000);
    const i32 virtualRect[4] = {0, 0, 1024, 768};
    graphics->SetVirtualRect(virtualRect);
    graphics->Init(graphics->GetSettings());

    cInputManager::GetInstance()->Init(false);
    // Reads the player list and loads the last player's progress.
    cProfileManager::GetInstance()->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
    // Before mounting: the scene manager registers the template and motion types.
    cSceneManager* scene = cSceneManager::GetInstance();
    RegisterWidgetTypes();
    cTextManager::GetInstance();
    // Here on the main thread, not lazily on the first location loader.
    cCommandFactory::GetInstance();
    cResourceManager* resources = cResourceManager::GetInstance();
    resources->MountGroup("data");
    resources->MountGroup("localization");
    resources->MountGroup("splash");

    if (HasCommandLineSwitch(params->commandLine, "-pack"))
    {
        PackGroups();
        return 0;
    }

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
        const float step = StringToFloat(GetCommandLineValue(params->commandLine, "--fixed-step"));
        if (step > 0.0f)
            game.SetFixedStep(step);
        const std::string input = GetCommandLineValue(params->commandLine, "--input");
        if (!input.empty())
            game.LoadInputReplay(input);
        // Logos and the main menu first, unless asked to start on the title scene.
        if (!HasCommandLineSwitch(params->commandLine, "--skip-menu"))
            game.StartMenu();
        application->SetFrameLimit(GetFrameLimit(params->commandLine));
        application->Run(&game);

        const std::string screenshot = GetCommandLineValue(params->commandLine, "--screenshot");
        if (!screenshot.empty())
            SaveScreenshot(screenshot);
    }
    ShutdownGame();
    return 0;
}
