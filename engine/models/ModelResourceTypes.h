#pragma once

// Registers the resource types "model" (extension "model"), "particle" ("psys") and "emitter"
// ("emitter") with the resource manager; the graphics device calls it on creation.
void RegisterModelResourceTypes();
