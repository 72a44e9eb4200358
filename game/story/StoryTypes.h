#pragma once

// Registers the story's scene-object types ("character", "light") with the scene manager; the
// start-up calls it right after the widget types.
void RegisterStoryTypes();
