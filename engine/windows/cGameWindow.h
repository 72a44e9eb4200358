#pragma once

#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneObject.h"
#include "engine/sound/cSoundResource.h"

#include <string>
#include <vector>

// The base of every screen-level window: a scene object with a five-state life cycle driven by
// the "appear", "working" and "disappear" clips and motions of its own subtree, and a sound
// played when it is shown and one when it is hidden.
class cGameWindow : public cSceneObject
{
public:
    enum eState
    {
        kIdle = 0,
        kAppear = 1,
        kWorking = 2,
        kDisappear = 3,
        kClosed = 4,
    };

    // With no parent and underCamera, the window hangs under the default camera object. A new
    // window is hidden.
    cGameWindow(const std::string& name, cSceneObject* parent, bool underCamera);
    ~cGameWindow() override;

    void Update(f32 dt) override;
    // A window that was modal stays in its draw layer while it disappears, over what it covered.
    bool KeepsDrawLayer() const override { return m_state == kDisappear; }

    // The three tests get the frame time; the base ignores it.
    virtual bool IsAppearFinished(f32 dt);
    virtual bool IsWorkingFinished(f32 dt);
    virtual bool IsDisappearFinished(f32 dt);
    virtual void OnClosed() {}
    // Every state change passes here: the hook through which subclasses observe it.
    virtual void SetState(i32 state) { m_state = state; }
    virtual void EnterState(i32 state);
    // No guard: showing a visible window plays its appear again.
    virtual void Show();
    virtual void Hide();
    // Decodes ahead, on the calling thread, the first step of every sound that the window and the
    // objects under it may start (the windows' own, the buttons' and edit boxes'): a window built
    // by a loader calls it there, so that the frame a sound starts in only copies that step. The
    // decoded step belongs to the sound and goes when the sound is unloaded.
    virtual void PrepareSounds();
    // Appends the sounds the window itself may start (shown and hidden; subclasses add theirs),
    // not those of the objects under it.
    virtual void CollectSounds(std::vector<cSoundResource*>& out) const;
    // Every sound that the objects of the tree, root included, may start, each once.
    static std::vector<cSoundResource*> CollectTreeSounds(const cSceneObject* root);

    i32 GetState() const { return m_state; }
    bool IsClipStarted() const { return m_clipStarted; }

    // An empty name silences the window without a log line.
    void SetShowSound(const std::string& name);
    void SetHideSound(const std::string& name);
    // Nothing when the path does not resolve.
    void SetChildEventHandler(const std::string& path, const std::string& event,
                              const cSceneEventHandler& handler);

    // Builds the children from the scene template of that name; false (logged by the resource
    // manager) when there is none, and the window stays empty.
    bool BuildFromTemplate(const std::string& templateName);

    // Once, not looping; nothing for an empty handle or while no sound system runs.
    static void PlaySoundOnce(const cResourceHandle<cSoundResource>& sound);
    static cResourceHandle<cSoundResource> FindSound(const std::string& name);

protected:
    // A window that takes the input alone covers what lies under it from its first frame: its
    // clips may move it in but do not fade it in, so nothing it covers (a speech bubble, a help
    // popup, the live room) shows through it while it takes the input. Run after the clips have
    // set this frame's colours and before the world colours are made from them.
    //
    // The window and the roots of its template, which carry its clips, are drawn opaque while their
    // current motion is "appear"; deeper objects keep the appear clips of their own (a comic's
    // panels wait hidden for their turn).
    void KeepAppearOpaque();
    // OBJECT is drawn opaque while its current motion is CLIP.
    static void KeepOpaqueDuring(cSceneObject* object, const std::string& clip);

private:
    cResourceHandle<cSoundResource> m_showSound;
    cResourceHandle<cSoundResource> m_hideSound;
    i32 m_state = kIdle;
    bool m_clipStarted = false;
};
