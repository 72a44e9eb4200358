#pragma once

#include "engine/math/cBoundingBox.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "engine/windows/cGameWindow.h"

#include <map>
#include <string>

class cSceneCamera;

// The window every puzzle derives from. It builds the puzzle's scene from the template named
// after the puzzle's key under a camera of its own, wires the frame ("border": close and skip
// buttons, the localized description), runs the skip bar, closes on a click outside the puzzle,
// solves on F3 in cheat mode, and turns "solved" into the result "win" once the victory delay has
// run out and the shared victory effect is over. A puzzle reacts to input, animates its objects
// and, when solved, sets solved and the victory delay.
//
// Every puzzle checks in its constructor that its template gave it what its rules need; the
// first thing missing is noted (NoteMissing) and the factory then refuses the puzzle.
class cMinigameBase : public cGameWindow
{
public:
    // Seconds after opening during which a click outside does not close the puzzle.
    static constexpr f32 kClickDelay = 0.4f;

    // key: the puzzle's key, its object name and the name of its scene template.
    cMinigameBase(const std::string& key, cSceneObject* parent);
    ~cMinigameBase() override;

    void Show() override;
    // Its own sounds and every sound it binds.
    void CollectSounds(std::vector<cSoundResource*>& out) const override;
    // Opens the puzzle over its location as a script's "game" command does: last among its
    // siblings, so that it is drawn over them, at (0, 0, -500), then shown.
    void Open();
    void Update(f32 dt) override;
    // Hiding a puzzle is closing it.
    void Hide() override { Close(); }
    // The border is drawn after everything else of the puzzle, whatever its own visible flag.
    void CollectRenderEntries(cRenderList& list, cCamera*& currentCamera) override;
    // Whether anything of the puzzle still moves, as the puzzles ask before they take a click. The
    // frame's "complete", played once the skip bar is full, is the frame's flourish, not a move of
    // the puzzle: it holds no click back.
    bool IsAnimating();

    virtual void Close();
    // The skip button: "win", then closed.
    void Skip();
    // The dialogue "need_code" of that group; the puzzle takes no input meanwhile. The text is
    // not used.
    void StartNeedCodeDialog(const std::string& group, const std::string& text);

    // Plays the sound bound to name and gives its length in seconds; 0 when nothing plays (a name
    // not bound, a missing resource, or the sound already playing without restart). "victory"
    // also sets the result "win" and shows the victory effect.
    f32 PlaySound(const std::string& name, bool loop, bool restart);
    void FadeOutSound(const std::string& name, f32 seconds);
    // Stops every playing instance of the bound sound at once.
    void StopSound(const std::string& name);
    // An instance of the bound sound is still listed; false for a name not bound.
    bool HasSound(const std::string& name) const;

    const std::string& GetKey() const { return m_key; }
    const std::string& GetResult() const { return m_result; }
    bool IsSolved() const { return m_solved; }
    bool IsClosing() const { return m_closing; }
    bool HasBorder() const { return m_hasBorder; }
    f32 GetVictoryDelay() const { return m_victoryDelay; }
    cSceneObject* GetBorder() const { return m_border; }
    cSceneCamera* GetCamera() const { return m_camera; }
    const cBoundingBox& GetMinigameArea() const { return m_minigameArea; }
    bool IsSkipFull() const { return m_skipFull; }
    f32 GetSkipLength() const { return m_skipLength; }
    // The first object or clip the puzzle needs and its template lacks; empty when complete.
    const std::string& GetMissing() const { return m_missing; }

protected:
    // Binds a logical sound name to the sound resource of that name.
    void BindSound(const std::string& name, const std::string& resource);
    // Notes the first thing missing; later ones are not noted.
    void NoteMissing(const std::string& what);
    // The direct child of that name; noted as missing when there is none.
    cSceneObject* RequireChild(const std::string& name);
    // prefix + first ... collected; noted as missing when fewer than count are there.
    void RequireNumbered(std::vector<cSceneObject*>& out, const std::string& prefix, i32 first, size_t count);
    // Solved, with the victory delay the "victory" sound gives (which also sets "win").
    void SolveWithVictorySound();

    std::string m_result;
    bool m_solved = false;
    bool m_hasBorder = false;
    f32 m_victoryDelay = 0.0f;
    cBoundingBox m_minigameArea;

private:
    void OnCloseClick(cSceneObject*);
    void OnSkipClick(cSceneObject*);
    bool IsVictoryEffectBusy() const;
    // Modal, with the game panel kept live beside it.
    void TakeInput();
    void UpdateClickOutside();

    std::string m_key;
    f32 m_skipElapsed = 0.0f;
    f32 m_skipLength = 0.0f;
    bool m_skipFull = false;
    cSceneCamera* m_camera = nullptr;
    cSceneObject* m_border = nullptr;
    cSceneObject* m_closeButton = nullptr;
    f32 m_clickDelay = 0.0f;
    bool m_closing = false;
    std::map<std::string, cResourceHandle<cSoundResource>> m_sounds;
    std::string m_missing;
};
