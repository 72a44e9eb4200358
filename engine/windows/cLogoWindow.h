#pragma once

#include "engine/windows/cGameWindow.h"

// One splash logo from a scene template. While it disappears it shows the next window; through
// that window's "logo_end" it tells whether it is still in front. A left click cuts it short,
// reversing its fade from the point it had reached.
class cLogoWindow : public cGameWindow
{
public:
    static constexpr f32 kClickLock = 0.3f;
    static constexpr f32 kDepth = -1000.0f;

    cLogoWindow(const std::string& templateName, cGameWindow* next);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void EnterState(i32 state) override;

    f32 GetClickLock() const { return m_clickLock; }

private:
    cGameWindow* m_next;
    f32 m_clickLock = kClickLock;
};
