/*
 * Measures how often the statistics line is drawn and passes the rate, with the render state's
 * triangle and draw call counts, to an installed drawer. Draw counts frames and Update turns the
 * count into a rate, so both must run for the figure to move.
 */
#include "engine/graphics/cDebugManager.h"

#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/cMatrix.h"

#include <cstdio>

cDebugManager::cDebugManager(f32 width, f32 height, f32 znear, f32 zfar, const cVector3d& textPosition)
    : m_camera(std::make_unique<cCamera>()), m_textPosition(textPosition)
{
    m_camera->SetOrtho(0.0f, 0.0f, width, height, znear, zfar);
    cMatrix eye(cVector3d(0.0f, 0.0f, -1000.0f));
    eye.LookAt(cVector3d(0.0f, 0.0f, 0.0f));
    m_camera->SetTransform(eye);
}

cDebugManager::~cDebugManager() = default;

void cDebugManager::Update(f32 dt)
{
    m_accumulatedTime += dt;
    if (m_accumulatedTime >= 1.0f)
    {
        // Divides by the time really gathered, not by one second: 45 frames in 1.5 s give 30.
        m_framesPerSecond = static_cast<f32>(m_frameCount) / m_accumulatedTime;
        m_frameCount = 0;
        m_accumulatedTime = 0.0f;
    }
}

namespace
{
// Shared by every instance; null until SetLineDrawer is called.
cDebugManager::tLineDrawer s_lineDrawer = nullptr;
}

void cDebugManager::SetLineDrawer(tLineDrawer drawer)
{
    s_lineDrawer = drawer;
}

void cDebugManager::Draw()
{
    ++m_frameCount;
    if (!s_lineDrawer)
        return;
    // This camera stays the current one afterwards, so later drawing needs its own camera applied
    // again.
    m_camera->Apply();
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->SetWorldMatrix(cMatrix(m_textPosition));
    const bool zEnabled = graphics->IsZEnabled();
    graphics->SetZEnable(false);
    const sRenderState& state = GetRenderState();
    s_lineDrawer(m_framesPerSecond, state.triangleCount, state.drawCallCount);
    graphics->SetZEnable(zEnabled);
}

std::string cDebugManager::FormatLine() const
{
    const sRenderState& state = GetRenderState();
    // The longest float takes 43 characters and each integer 11, so the line needs at most 84
    // bytes with its terminator.
    char line[96];
    // The process keeps the "C" locale, so the decimal point is a point.
    std::snprintf(line, sizeof(line), "FPS=%3.2f, tri: %i, dip: %i", static_cast<double>(m_framesPerSecond),
                  state.triangleCount, state.drawCallCount);
    return line;
}
