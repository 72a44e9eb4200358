#pragma once

#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "game/story/cPopupForm.h"

#include <vector>

// The map/diary, one window with two uses. As the diary (the panel's room button) it shows one
// entry per completed location; an entry turns to that location's page and text. As the screen
// between two locations (the loader, the script action "map") it keeps its close button disabled
// until the next location has loaded, reveals a newly completed location, and on close shows
// the next location. The completed locations are the saved progress's map marks.
class cMapForm : public cPopupForm
{
public:
    static constexpr f32 kAppearSeconds = 1.5f;

    // Under the layer's "rt/target" (the page-turn layer "map_effect"); builds "diary".
    explicit cMapForm(cGameWindow* layer);
    ~cMapForm() override;

    void OnLoaded() override;
    bool HandleInput() override;
    void Update(f32 dt) override;
    bool IsAppearFinished(f32 dt) override;
    bool IsDisappearFinished(f32 dt) override;
    void Show() override;
    void Hide() override;
    // Its own sounds and its music.
    void CollectSounds(std::vector<cSoundResource*>& out) const override;

    // The setter of "complete": location n - 1 becomes completed and is revealed at the next
    // show; n below 1 or a location already completed changes nothing.
    void SetComplete(i32 n);
    // Moves the map to world depth z, keeping its rotation and x, y in its page-turn layer (also
    // when the layer's page turned away last and is only now turning in again).
    void PlaceAtDepth(f32 z);
    // The mode of the next show: transition (true) or diary (false).
    void SetNextMode(bool transition) { m_nextMode = transition; }
    bool GetNextMode() const { return m_nextMode; }
    bool IsTransitionMode() const { return m_transitionMode; }
    i32 GetRevealState() const { return m_revealState; }

    // Turns to the entry's page (null: page 0); also the entries' click handler.
    void OnEntryClick(cSceneObject* entry);
    void OnCloseClick(cSceneObject* button);

    const std::vector<cSceneObject*>& GetEntries() const { return m_entries; }
    const std::vector<cSceneObject*>& GetPages() const { return m_pages; }
    cSceneObject* GetSelected() const { return m_selected; }

private:
    void OnComplete(int* n) { SetComplete(*n); }
    // The entry of the last completed location; at or beyond the entries the last one when
    // clamp is set, else none.
    cSceneObject* LastCompletedEntry(bool clamp) const;
    i32 IndexOf(cSceneObject* entry) const;
    cSceneObject* Page(i32 index) const;

    f32 m_appearTimer = 0.0f;
    cGameWindow* m_layer;
    std::vector<cSceneObject*> m_entries;
    std::vector<cSceneObject*> m_pages;
    cSceneObject* m_text = nullptr;
    cSceneObject* m_selected = nullptr;
    i32 m_revealState = 0;
    bool m_transitionDone = false;
    cResourceHandle<cSoundResource> m_music;
    bool m_transitionMode = true;
    bool m_nextMode = true;
};
