#pragma once

#include "engine/core/Types.h"

// The globe's drags as plain rules: cursor pixels to motion time.

// Pixels of sideways travel per second of "globroot1".
constexpr f32 kGlobePixelsPerSecond = 300.0f;
// Pixels of vertical travel per second of "rule_on".
constexpr f32 kRulerPixelsPerSecond = 200.0f;
// Ruler steps smaller than this (seconds) are dropped.
constexpr f32 kRulerMinStep = 0.001f;

// Wraps a globe time into [0, length]: -0.5 on a length of 2 is 1.5. A length of 0 or less gives the
// time unchanged (the drag then sets nothing).
f32 WrapGlobeRotation(f32 rotation, f32 length);

// The globe time after a sideways cursor move of dx pixels (right is positive).
f32 TurnGlobe(f32 rotation, f32 dx, f32 length);

// The ruler time after a cursor move of dy pixels (down is positive), kept within 0..length.
f32 SlideRuler(f32 position, f32 dy, f32 length);
