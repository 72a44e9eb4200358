#pragma once

// Registers the resource types "model" (extension "model"), "particle" ("psys") and "emitter"
// ("emitter") with the resource manager; the graphics device calls it on creation once it is
// added with cGraphics::AddResourceTypeRegistrar.
void RegisterModelResourceTypes();
