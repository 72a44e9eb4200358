#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

#include <memory>
#include <string>

class cCamera;

// The statistics overlay: frames per second, triangles and draw calls of the frame.
// Frames are counted when the line is drawn, so the rate is that of the frames shown
// with statistics on. The line is written by the text renderer, a layer above this one,
// which installs its drawer when it is made.
class cDebugManager
{
public:
    // Writes the line at the current world matrix: frames per second, triangles, draw calls.
    using tLineDrawer = void (*)(f32 framesPerSecond, i32 triangles, i32 drawCalls);
    static void SetLineDrawer(tLineDrawer drawer);

    // An orthographic camera over width by height, looking at the origin from z -1000;
    // the line is placed at textPosition.
    cDebugManager(f32 width, f32 height, f32 znear, f32 zfar, const cVector3d& textPosition);
    virtual ~cDebugManager();

    // Every frame: the rate is updated once a second of time has gathered.
    void Update(f32 dt);
    // Counts the frame and draws the line through its own camera at the text position, with the
    // depth test off; nothing is drawn before a drawer is installed.
    void Draw();

    // "FPS=%3.2f, tri: %i, dip: %i" with the rate and the frame's counts so far.
    std::string FormatLine() const;

    f32 GetFramesPerSecond() const { return m_framesPerSecond; }
    i32 GetFrameCount() const { return m_frameCount; }
    const cCamera* GetCamera() const { return m_camera.get(); }
    const cVector3d& GetTextPosition() const { return m_textPosition; }

private:
    std::unique_ptr<cCamera> m_camera;
    cVector3d m_textPosition;
    i32 m_frameCount = 0;
    f32 m_accumulatedTime = 0.0f;
    f32 m_framesPerSecond = 0.0f;
};
