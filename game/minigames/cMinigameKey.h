#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cGlide.h"
#include "game/minigames/cMinigameBase.h"

#include <vector>

// "key": a cloth rubbed over patches of dirt until the key under them is clean.
class cMinigameKey : public cMinigameBase
{
public:
    // The requested name is not used: the window is named after its key.
    cMinigameKey(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;
    void Close() override;

    const std::vector<cSceneObject*>& GetDirt() const { return m_dirt; }
    const std::vector<cSceneObject*>& GetKeyPieces() const { return m_keyPieces; }
    bool IsDragging() const { return m_dragging; }
    bool IsReturning() const { return m_glide.IsRunning(); }
    f32 GetGlideDuration() const { return m_glide.GetDuration(); }

private:
    void Rub(const cVector3d& cursor);
    f32 Progress(bool* clean);
    void StartGlideBack();

    std::vector<cSceneObject*> m_dirt;
    std::vector<cSceneObject*> m_keyPieces;
    std::vector<f32> m_alphas;
    f32 m_rubTimer = 0.0f;
    cMatrix m_startMatrix;
    bool m_dragging = false;
    bool m_rubSoundOn = false;
    f32 m_rubSoundTimeout = 0.0f;
    cSceneObject* m_cloth = nullptr;
    cGlide m_glide;
};
