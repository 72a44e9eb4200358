#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "engine/models/cModelControllerBase.h"

// A model controller that draws: the model instance every scene visual, render target and sprite
// cursor holds. Device loss changes nothing here (its buffers are the model's or its own copy,
// which keep their vertices in memory).
class cModelInstance : public cDirectXGraphicsObject, public cModelControllerBase
{
public:
    cModelInstance() = default;
    explicit cModelInstance(const cModelReference& model);
    cModelInstance(const cModelInstance& other);
    cModelInstance& operator=(const cModelInstance& other);
    ~cModelInstance() override;

    // Draws every material in order, tinted by the colour (red, green, blue, alpha, each 0..1):
    // through the material colour when lighting is on, else through the texture factor. Nothing
    // without a model.
    void Draw(f32 red, f32 green, f32 blue, f32 alpha);
};
