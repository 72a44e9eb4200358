#pragma once

#include "engine/core/Types.h"

#include <span>

// The key's rubbing as plain rules. Alphas stay in single precision: six steps of 0.1 from 1.0 give
// 0.39999992 (clean), ten give -7.5e-8 (the patch leaves the rub list).

constexpr f32 kKeyRubStep = 0.1f;
// Seconds between rub passes.
constexpr f32 kKeyRubInterval = 0.04f;
// A key patch at this alpha or below counts as clean.
constexpr f32 kKeyCleanAlpha = 0.4f;
constexpr f32 kKeySolvedProgress = 0.98f;
// Half the side of the square rubbed around the cursor.
constexpr f32 kKeyRubHalfSize = 16.0f;

// One rub on a patch of this alpha; at 0 or below the patch is done and keeps its colour.
inline f32 RubbedAlpha(f32 alpha)
{
    return alpha - kKeyRubStep;
}

// 0 for a patch at alpha 1, 1 for a patch at 0.4 or below.
f32 KeyPatchCleanliness(f32 alpha);

// The squared mean cleanliness of the key patches; an empty list is clean (1).
f32 KeyProgress(std::span<const f32> alphas);

// Every key patch at 0.4 or below, or a progress above 0.98.
bool IsKeyClean(std::span<const f32> alphas);

// Seconds of the cloth's glide back over a distance in world units: 1 ms per unit.
f32 KeyGlideDuration(f32 distance);
