#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

// The safe dial's rules without a scene: where the dial stands in its range, how cursor travel around
// the centre turns it, and which symbol a position selects.
class cSafeDial
{
public:
    struct sSector
    {
        f32 from;
        f32 to;
        i32 symbol;
    };

    static constexpr i32 kSymbols = 8;
    static constexpr i32 kSectorCount = 9;
    static constexpr i32 kCombinationLength = 4;
    // The four symbols to select in order (indices into "symbol_1_active".."symbol_8_active"); the demo's
    // safe door shows them as a scratched note.
    static constexpr i32 kCombination[kCombinationLength] = {2, 5, 0, 7};
    // Symbol 0 spans the wrap, so it has two sectors; gaps between sectors select nothing.
    static const sSector kSectors[kSectorCount];

    // The symbol of the first sector holding the position, or -1.
    static i32 SelectSymbol(f32 position);
    // The position after the cursor moved from previous to current around centre: twice the angle between
    // the two cursor vectors in the screen's plane (their depths are ignored), signed by the turn's
    // direction, wrapped into the range.
    static f32 Turn(f32 position, const cVector3d& centre, const cVector3d& previous,
                    const cVector3d& current);
    // Above 1: the remainder modulo 1; below 0: 1 minus (|position| modulo 1).
    static f32 Wrap(f32 position);
};
