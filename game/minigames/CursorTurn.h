#pragma once

#include "engine/core/Types.h"

class cVector3d;

// Turning a control by dragging the cursor around a centre (the lock's pick, the safe's dial).

// Wraps a place on a range of length 1 whose ends meet into [0, 1).
f32 WrapUnit(f32 position);

// The position after the cursor moved from last to cursor around centre, in the screen's plane (z is
// ignored): the angle between the two cursor vectors in radians, times factor, signed by the z of their cross
// product (a clockwise turn on the y-up screen adds), then wrapped into [0, 1). A cursor on the centre or a
// radial move changes nothing.
f32 TurnByCursor(f32 position, const cVector3d& centre, const cVector3d& last, const cVector3d& cursor,
                 f32 factor);
