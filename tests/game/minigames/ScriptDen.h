#pragma once

// The puzzle bench with a location around the puzzle: a bare main location "den" whose script opens
// it through the real "game" command, as a level designer's script does.

#include "game/location/cLocationForm.h"
#include "support/MinigameBench.h"

#include <algorithm>
#include <filesystem>
#include <string>

class cScriptDen : public cMinigameBench
{
protected:
    void TearDown() override
    {
        {
            cSceneManager* scene = cSceneManager::GetInstance();
            cScopedLock lock(&scene->GetSceneLock());
            scene->DeleteScene();
        }
        sGameState& game = sGameState::Get();
        game.mainLocation = game.nextLocation = game.closingLocation = nullptr;
        cMinigameBench::TearDown();
    }

    // A bare main location "den" whose state "play", entered from "startup", runs the given "game"
    // command (single quotes stand for double quotes), its branches switching to the states "won"
    // and "closed". The location's files live beside the demo's data, in a group of their own.
    cLocationForm* OpenDen(std::string game)
    {
        std::string script = "<?xml version='1.0' encoding='utf-8'?>\n<script><state name='startup'><state "
                             "name='play'/></state><state name='play'>" +
                             game + "</state><state name='won'/><state name='closed'/></script>\n";
        std::replace(script.begin(), script.end(), '\'', '"');
        const std::filesystem::path rooms = m_home.Root() / "rooms";
        std::filesystem::create_directories(rooms);
        cTestHome::WriteFile(rooms / "den.xml", script);
        cTestHome::WriteFile(rooms / "den.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources><resource name="den" type="scene_resource"><object name="floor"/></resource></resources>
)");
        const std::filesystem::path demo = std::filesystem::current_path();
        m_home.Enter(m_home.Root());
        cResourceManager::GetInstance()->MountGroup("rooms");
        m_home.Enter(demo);

        cSceneManager* scene = cSceneManager::GetInstance();
        auto* den = new cLocationForm("den", nullptr);
        {
            cScopedLock lock(&scene->GetSceneLock());
            den->GetLinks().SetParent(scene->GetRoot(), false);
        }
        den->Show();
        // The script's puzzle opens once its room is on screen, no longer appearing.
        Frame();
        for (int i = 0; i < 256 && den->GetState() != cGameWindow::kWorking; ++i)
            Frame();
        // The script polls before the room's own update in a frame: one more for the opening.
        Frame();
        return den;
    }

    // The usual command: key opened, "won" on "win", "closed" otherwise.
    cLocationForm* OpenDenWith(const std::string& key)
    {
        return OpenDen("<game><item name='" + key + "'/><state result='win' name='won'/><state name='closed'/></game>");
    }
};
