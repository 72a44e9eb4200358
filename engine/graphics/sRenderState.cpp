/*
 * Builds the shared drawing state on its first call, thread-safely.
 */
#include "engine/graphics/sRenderState.h"

sRenderState& GetRenderState()
{
    static sRenderState state;
    return state;
}
