#pragma once

#include "engine/core/cThread.h"

#include <string>

class cSceneObject;

// Builds one main location on a thread of its own and hands it to the scene under the effect
// layer's "rt/target" (the camera without an effect layer). One loader at a time: the game
// keeps it in a single slot, joins it before the next one starts and at shutdown, so no loader
// outlives the scene it feeds.
class cLocationLoader : public cThread
{
public:
    // Sets the loading flag; with showTransition the transition window comes up in its loading
    // mode. The thread starts with Start.
    cLocationLoader(const std::string& name, bool showTransition);
    ~cLocationLoader() override;

    // Starts a loader for the name in the game's slot. While one is loading the request is
    // refused with a log line; false then.
    static bool Start(const std::string& name, bool showTransition);
    // Stops and deletes the slot's loader (its location is deleted when not yet queued).
    static void StopLoader();
    // Waits until the slot's loader has finished (tests and the headless replay).
    static void WaitForLoader();

    // With on, a loader that has built its location waits until the main thread has drawn it off
    // screen (WarmLoadedLocation) before handing it over, so that the location's drawing states
    // are met while the loading screen shows. The game turns it on; off by default.
    static void SetWarming(bool on);
    // Main thread: draws off screen the tree a loading thread waits with (a location, with the
    // panel's effects); nothing when none waits.
    static void WarmLoadedLocation();
    // A loading thread, with warming on: waits until the main thread has drawn root off screen at
    // its next frame, or until stopped(context) says so. One such wait at a time (a location loader
    // starts once the loading screen's worker has finished).
    static void WaitUntilDrawnOffScreen(cSceneObject* root, bool withPanelEffects,
                                        bool (*stopped)(const void*), const void* context);

    // The window loaders show between two locations.
    static cSceneObject* SetTransitionWindow(cSceneObject* window);
    static cSceneObject* GetTransitionWindow();
    // Deletes the main location at exit.
    static void DeleteMainLocation();

protected:
    bool Step() override;

private:
    static void OnLocationInserted(cSceneObject* location);

    std::string m_name;
};
