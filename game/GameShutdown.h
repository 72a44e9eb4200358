#pragma once

// After the main loop: deletes the whole game scene (the trees still queued for it included)
// and releases the retained music, then saves the configuration, while every service those
// destructors use still lives. Singletons are deleted after it, newest first.
void ShutdownGame();
