#pragma once

#include "game/minigames/cMinigameBase.h"

#include <map>
#include <string>

// "statue": the parts of a stone statue are struck in groups: the five feathers (any order), then the
// head, then the other parts. When the feathers, the head and both arms are done the doors open.
class cMinigameStatue : public cMinigameBase
{
public:
    cMinigameStatue(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    // Whether a click on part name is taken, given the states so far ("hit1" = done).
    static bool Accepts(const std::string& name, const std::map<std::string, std::string>& states);
    bool IsComplete() const { return m_complete; }
    const std::map<std::string, std::string>& GetStates() const { return m_states; }

private:
    // Depth-first below body: a child hit by the pick ray, else a hit below it.
    static cSceneObject* FindHitPart(cSceneObject* under);
    // Puts every part below under back where its hit clip starts.
    static void RestoreParts(cSceneObject* under);

    cSceneObject* m_body = nullptr;
    std::map<std::string, std::string> m_states;
    bool m_complete = false;
    bool m_doorsOpened = false;
};
