#pragma once

#include "engine/windows/cGameWindow.h"
#include "game/story/sDialoguePhrase.h"

#include <map>
#include <string>
#include <vector>

class cXmlNode;

// Plays the short scripted conversations: every speaker has a window of its own, built from the
// scene template named after the speaker; the speakers slide in together ("move_in"), the one
// who speaks is singled out ("dialogue_start"/"dialogue_stop"), and they slide out at the end
// ("move_out"). The player advances with the left button or ends it with the skip button. One
// manager lives as long as the scene; the location, the panel, the "hint" command and the
// puzzles hold back while IsBusy.
class cDialogManager : public cGameWindow
{
public:
    // group key -> dialogue key -> phrases in speaking order.
    using tDialogTable = std::map<std::string, std::map<std::string, std::vector<sDialoguePhrase>>>;

    // Under the layer's "rt/target" (under the camera without one); reads "strings" and builds
    // one window per speaker, hidden. Publishes itself as the game's dialogue manager.
    explicit cDialogManager(cSceneObject* layer);
    ~cDialogManager() override;

    // The "dialogs" group of a text document's root: first top-level "group", then its child
    // "group" named "dialogs". False, logged, when either is missing (the table stays empty).
    // Keys met twice are merged; speaker names lose the bytes 0x00 to 0x20 at their ends.
    static bool ReadDialogTable(const cXmlNode& root, tDialogTable& out);

    // Hidden manager: kept as the pending request (the latest only) for the next Show.
    void StartDialog(const std::string& group, const std::string& dialog);
    // A phrase still to show, or a speaker of the running dialogue on screen.
    bool IsBusy() const;
    // Later requests of that key use the replacement instead (once, no chains).
    void SetDialogAlias(const std::string& name, const std::string& replacement);
    // Hides the speakers brought in (without their disappear) and drops the running dialogue.
    void HideSpeakerWindows();
    void OnSkipClick(cSceneObject* sender);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;
    // The manager's hide: the speakers go with it and the running dialogue ends.
    void Hide() override;
    void Close() { Hide(); }

    const tDialogTable& GetTable() const { return m_table; }
    const std::vector<sDialoguePhrase>& GetQueue() const { return m_queue; }
    cGameWindow* GetSpeakerWindow(const std::string& speaker) const;
    cGameWindow* GetCurrentSpeaker() const { return m_currentSpeaker; }
    cSceneObject* GetSkipObject() const { return m_skip; }
    const std::vector<cGameWindow*>& GetShownSpeakers() const { return m_shownSpeakers; }
    // Speakers of a finished dialogue still sliding out; each is hidden when its "move_out" ends.
    const std::vector<cGameWindow*>& GetLeavingSpeakers() const { return m_leavingSpeakers; }

private:
    // Where a shown speaker is in the ending: tracked here, since a template may lack a clip.
    enum eEnding
    {
        kSpeaking = 0,
        kStopped = 1,
        kMovedOut = 2,
    };

    void ShowNextPhrase();
    void RunEnding();
    void HideLeftSpeakers();
    void SetSkipVisible(bool visible);
    // The finished dialogue's place leaves the saved progress.
    void ForgetPlace();

    std::string m_pendingGroup;
    std::string m_pendingDialog;
    // The running dialogue (alias applied) and how many of its phrases have been shown.
    std::string m_group;
    std::string m_key;
    i32 m_shown = 0;
    // The running dialogue was taken up again at the phrase the progress kept.
    bool m_resumed = false;
    // Its speakers of the phrases before that one, stopped as the first phrase shows.
    std::vector<cGameWindow*> m_spokeBefore;
    tDialogTable m_table;
    std::map<std::string, cGameWindow*> m_speakers;
    std::map<std::string, std::string> m_aliases;
    std::vector<sDialoguePhrase> m_queue;
    std::vector<cGameWindow*> m_shownSpeakers;
    std::vector<cGameWindow*> m_leavingSpeakers;
    std::map<cGameWindow*, eEnding> m_ending;
    cGameWindow* m_currentSpeaker = nullptr;
    cSceneObject* m_skip = nullptr;
    bool m_advance = false;
    // The left button went down in this frame's input pass (past the phrase's guard).
    bool m_pressed = false;
    bool m_waitingForEntrance = false;
    f32 m_guard = 0.0f;
};
