#pragma once

#include "game/story/cPopupForm.h"

class cSceneText;

// The comics viewer: plays the motion "show" of its scene template (named like the window),
// divided into equal panels ("parts" of the child "root"); a left click jumps to the next panel;
// once everything has played, "press any key" fades in and the next click closes it.
class cPressKeyForm : public cPopupForm
{
public:
    static constexpr f32 kFadeSeconds = 0.8f;

    cPressKeyForm(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    cSceneText* GetText() const { return m_text; }
    f32 GetPartLength() const { return m_partLength; }
    bool IsFading() const { return m_fading; }

private:
    cSceneText* m_text = nullptr;
    f32 m_partLength = 0.0f;
    f32 m_fadeTimer = 0.0f;
    bool m_fading = false;
    bool m_startPending = false;
};
