#pragma once

#include "engine/core/Types.h"

class cSceneObject;

// One running fade of a location object: in or out over half a second, through the object's
// own alpha with the colour kept white.
class cObjectFade
{
public:
    static constexpr f32 kLength = 0.5f;

    cObjectFade(cSceneObject* object, bool fadeIn);
    virtual ~cObjectFade() = default;

    // Restarts the fade: the object becomes visible at the start alpha of its direction.
    void Start();
    // Advances the fade; true once it has reached its end.
    bool Step(f32 dt);
    // The end state at once: visible after a fade-in, hidden after a fade-out.
    void Finish();

    cSceneObject* GetObject() const { return m_object; }
    bool IsFadeIn() const { return m_fadeIn; }

private:
    cSceneObject* m_object;
    bool m_fadeIn;
    f32 m_remaining = kLength;
};
