#pragma once

class cSceneObject;

// What the widgets share about input: the left mouse button's edges of this frame and the hit test
// of an object's own local box by the pick ray (children are not tested).
bool IsLeftPressed();
bool IsLeftReleased();
bool IsLeftDown();
bool HitsOwnBounds(cSceneObject* object);
