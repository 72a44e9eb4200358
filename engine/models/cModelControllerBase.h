#pragma once

// What an animator needs of the model controller that owns it. Only the sprite-sheet offset so far;
// the full controller (model binding, materials, drawing buffers, hit tests) builds on this class.
class cModelControllerBase
{
public:
    virtual ~cModelControllerBase() = default;

    // Moves the texture coordinates of every material by (u, v): the sprite-sheet cell to show.
    virtual void SetTextureOffset(float u, float v) = 0;
};
