#pragma once

#include "engine/core/Singletone.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "engine/text/cGraphicsTextBase.h"

// The renderer singleton. Its vertex buffer keeps its vertices in memory, so device loss and reset
// need nothing here.
class cGraphicsText : public Singletone<cGraphicsText>,
                      public cDirectXGraphicsObject,
                      public cGraphicsTextBase
{
public:
    // Also installs the statistics line's drawer.
    cGraphicsText();
    ~cGraphicsText() override;

    // The texture factor carries the colour; indexed quads from the shared quad index buffer, in
    // batches the 16-bit indices can address. Not counted in the frame statistics.
    void Draw(const f32 color[4]) override;

    void OnLostDevice() override {}
    void OnResetDevice() override {}
};
