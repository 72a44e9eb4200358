#pragma once

#include "engine/models/ModelData.h"
#include "engine/models/cAnimator.h"

// Plays the clips of a sprite sheet: each frame shows one cell of the sheet by moving the texture
// coordinates of every material of the controller. The sheet data belongs to the model, which the
// controller keeps loaded while the animator lives.
class cTextureAnimator : public cAnimator
{
public:
    cTextureAnimator(cModelControllerBase* controller, const sModelTextureAnim& data);

    bool IsLooping() const override { return m_loop; }
    // Shows the frame at t seconds into the clip. Past the duration it wraps, even for a clip that
    // does not loop, and the frame is not held to the last cell.
    void SetTime(float seconds) override;
    // Advances the clip; at the end it wraps when looping, else it stops on the end frame (held to
    // the last cell of the sheet).
    void Update(float dt) override;
    void Play(int channel, const sAnimPlayParams& params) override;
    void SetLoop(bool loop) override { m_loop = loop; }
    void Resume(int channel) override { m_playing = true; }
    void Stop(int channel) override { m_playing = false; }
    void SetEffect(cEffect* effect) override {}
    // Same sheet, fresh state: no clip, no overrides.
    cAnimator* Clone(cModelControllerBase* controller) const override;

    // The cell shown last.
    int GetFrame() const { return m_frame; }

private:
    // Sends the cell's texture offset to the controller.
    void ApplyFrame();

    const sModelTextureAnim* m_data;
    float m_start = 0.0f;
    float m_end = 0.0f;
    float m_duration = 0.0f;
    bool m_loop = false;
    int m_frame = 0;
};
