#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>
#include <vector>

class cMinigameBase;

// Opens one puzzle straight from the command line ("--minigame KEY"), for level designers: a bare
// stand-in location under the scene root that holds the puzzle, opens it as a location's "game"
// command does, and, whenever it closes, writes its outcome to the log and to standard output and
// opens it again. Cheat mode is on, so F3 solves it.
class cMinigameLauncher : public cSceneObject
{
public:
    // Null, with the registered keys told to the user, for a key no puzzle has or a puzzle whose
    // data is missing.
    static cMinigameLauncher* Start(const std::string& key);
    // The keys the factory knows, for messages.
    static std::string ListKeys();

    void Update(f32 dt) override;

    cMinigameBase* GetGame() const { return m_game; }
    int GetOpenings() const { return m_openings; }

private:
    cMinigameLauncher(const std::string& key, cSceneObject* parent);
    void OpenGame();

    std::string m_key;
    cMinigameBase* m_game = nullptr;
    int m_openings = 0;
};
