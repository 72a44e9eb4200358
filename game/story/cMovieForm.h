#pragma once

#include "game/story/cPopupForm.h"

// The movie window: plays "movie" (model animation and motion) of its scene template (named like
// the window) once and closes when it has run out, or earlier on a left click or Escape after a
// 2 s guard, unless its property "notclicked" is "true". A window without movie content ends
// when its guard runs out, whatever "notclicked" says, so nothing waits on it forever.
class cMovieForm : public cPopupForm
{
public:
    static constexpr f32 kGuardSeconds = 2.0f;

    cMovieForm(const std::string& name, cSceneObject* parent);

    void OnLoaded() override;
    bool HandleInput() override;
    void Update(f32 dt) override;
    void EnterState(i32 state) override;
    void Show() override;
    void Hide() override;

    bool IsNoMovie() const { return m_noMovie; }
    bool IsNotClicked() const { return m_notClicked; }
    f32 GetRemaining() const { return m_remaining; }

private:
    bool m_noMovie = false;
    bool m_notClicked = false;
    f32 m_remaining = 0.0f;
    f32 m_guard = 0.0f;
};
