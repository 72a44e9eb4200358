#pragma once

class cGameWindow;

// Builds the victory effect that every puzzle shows when it is won: the window "special_effect"
// from the template "minigame_effect", in front of everything, queued under the scene root (it is
// attached by the main thread's next scene update) and kept in the game state. Any thread.
cGameWindow* CreateMinigameEffect();
