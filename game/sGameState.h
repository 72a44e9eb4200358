#pragma once

#include <atomic>
#include <string>
#include <vector>

class cResource;
class cSceneObject;

// The game-wide state: the long-lived windows and the locations the game's parts reach one
// another through, and the flags they share. One record for the process. The pointers are set
// and cleared under the scene lock (loader threads hand locations over through the scene's
// queue); flags read on one thread and written on another are atomic. The current saved
// progress is the current profile (cGameProgress::GetCurrent).
struct sGameState
{
    static sGameState& Get();
    // Sets a game-wide pointer under the scene lock (windows are built on the loading worker
    // while the main thread reads the pointers in its scene passes); Withdraw clears it when it
    // still points at that object.
    static void Publish(cSceneObject*& slot, cSceneObject* object);
    static void Withdraw(cSceneObject*& slot, const cSceneObject* object);

    // Windows, made once by the loading screen.
    cSceneObject* gamePanel = nullptr;
    std::atomic<bool> panelExists{false};
    cSceneObject* dialogManager = nullptr;
    cSceneObject* helpManager = nullptr;
    // The map/diary window, also the window shown between two locations.
    cSceneObject* mapWindow = nullptr;
    // The window "effect", whose "rt/target" holds the main location.
    cSceneObject* effectLayer = nullptr;
    cSceneObject* mainMenu = nullptr;
    cSceneObject* creditsWindow = nullptr;
    // The victory effect window "special_effect".
    cSceneObject* specialEffect = nullptr;
    cSceneObject* selectedLight = nullptr;

    // Locations.
    cSceneObject* mainLocation = nullptr;
    // The location to show once the page turn is over.
    cSceneObject* nextLocation = nullptr;
    // The location being closed during a page turn.
    cSceneObject* closingLocation = nullptr;
    // The location asked for by a script; guarded by the scene lock.
    std::string pendingLocation;
    std::atomic<bool> leaveInstantly{false};
    std::atomic<bool> loading{false};

    // The hidden-object search.
    std::atomic<bool> searchMode{false};
    std::atomic<bool> searchListOpen{false};

    // Music resources kept loaded until the game ends, one reference each.
    std::vector<cResource*> retainedMusic;
};
