#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cLocationForm;
class cMinigameBase;

// Opens one puzzle straight from the command line ("--minigame KEY"), for level designers: a bare
// stand-in main location whose script opens the puzzle through the "game" command, as a location of
// the game does, with its win branch and its branch for a puzzle closed unsolved. A game panel is
// made when there is none (hidden: it is there so that a click outside the puzzle closes it, as in
// the game). Whenever the script has taken a branch, the outcome goes to the log and to standard
// output and the script is sent back to the puzzle, which opens again; after a win the next play
// starts from a fresh puzzle built from its template, as a solved one would still be solved (the
// picture puzzle keeps its pieces where they lie) and win again by itself. Cheat mode is on, so F3
// solves it.
class cMinigameLauncher : public cSceneObject
{
public:
    // The stand-in location's name, also the name of its template and script.
    static constexpr const char* kLocationName = "minigame_stand_in";

    // Null, with the registered keys told to the user, for a key no puzzle has or a puzzle whose
    // data is missing.
    static cMinigameLauncher* Start(const std::string& key);
    // The keys the factory knows, for messages.
    static std::string ListKeys();
    // The stand-in location's script for that key.
    static std::string MakeScript(const std::string& key);

    void Update(f32 dt) override;

    // The puzzle of the current play: a new one after each win; null while it is being attached.
    cMinigameBase* GetGame() const { return m_game; }
    cLocationForm* GetLocation() const { return m_location; }
    // How many times the script has opened the puzzle so far.
    int GetOpenings() const { return m_openings; }

private:
    cMinigameLauncher(const std::string& key, cSceneObject* parent);

    // Builds the stand-in location, whose script makes the puzzle; null, with the keys told to the
    // user, when the puzzle is missing from it.
    static cLocationForm* BuildLocation(const std::string& key, cMinigameBase** puzzle);
    // After a win: the old location goes, a new one is queued into the scene and shown there.
    void StartFreshPlay();
    void OnFreshLocationAttached(cSceneObject* location);

    std::string m_key;
    cLocationForm* m_location = nullptr;
    cMinigameBase* m_game = nullptr;
    // The location and puzzle queued by StartFreshPlay until the scene attaches them.
    cLocationForm* m_nextLocation = nullptr;
    cMinigameBase* m_nextGame = nullptr;
    int m_openings = 0;
    bool m_wasOpen = false;
};
