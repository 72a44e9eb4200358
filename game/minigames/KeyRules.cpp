/*
 * Scores each patch by its alpha, then averages and squares the scores to tell how clean the key
 * is.
 */
#include "game/minigames/KeyRules.h"

#include "engine/core/TextUtils.h"

f32 KeyPatchCleanliness(f32 alpha)
{
    return 1.0f - Clamp(alpha - kKeyCleanAlpha, 0.0f, 0.6f) / 0.6f;
}

f32 KeyProgress(std::span<const f32> alphas)
{
    if (alphas.empty())
        return 1.0f;
    f32 sum = 0.0f;
    for (f32 alpha : alphas)
        sum += KeyPatchCleanliness(alpha);
    const f32 mean = sum / static_cast<f32>(alphas.size());
    // Squaring holds progress back: a mean of 0.5 gives 0.25, and passing 0.98 takes a mean of
    // about 0.99.
    return mean * mean;
}

bool IsKeyClean(std::span<const f32> alphas)
{
    bool allClean = true;
    for (f32 alpha : alphas)
        allClean = allClean && alpha <= kKeyCleanAlpha;
    return allClean || KeyProgress(alphas) > kKeySolvedProgress;
}

f32 KeyGlideDuration(f32 distance)
{
    return distance / 100.0f * 0.1f;
}
