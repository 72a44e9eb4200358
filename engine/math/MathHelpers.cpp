/*
 * Comparisons with NaN are false, so Sign falls through to 0 and FloatInRange fails.
 */
#include "engine/math/MathHelpers.h"

f32 Sign(f32 x)
{
    if (x < 0.0f)
        return -1.0f;
    if (x > 0.0f)
        return 1.0f;
    return 0.0f;
}

bool FloatInRange(const f32* value, const f32* low, const f32* high)
{
    return *low <= *high && *low <= *value && *value <= *high;
}
