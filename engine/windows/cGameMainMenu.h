#pragma once

#include "engine/windows/cModalWindow.h"

#include <string>

class cOptionsMenu;
class cProfileMenu;

// The main menu: start, profile selection, options, high score, help and quit. It makes sure a
// player exists before anything else, greets the current player, plays its start animation
// before firing "on_game", and asks before quitting. F1 opens a hidden console line in which the
// cheat word switches cheat mode on.
class cGameMainMenu : public cModalWindow
{
public:
    static constexpr const char* kCheatWord = "lanterns";

    // pageTemplate: the container the menu hangs in; empty for none.
    explicit cGameMainMenu(const std::string& pageTemplate);
    ~cGameMainMenu() override;

    void Update(f32 dt) override;
    bool IsDisappearFinished(f32 dt) override;
    void SetState(i32 state) override;
    void Show() override;
    void Hide() override;

    // selector "" or "options": the options window; "" or "profile": the profile menu.
    void SetWindowShowSound(const std::string& selector, const std::string& soundName);
    void SetMenuMusic(const std::string& soundName);
    void SetStartSound(const std::string& soundName);

    void OnStartClicked(cSceneObject* button);
    void OnProfileClicked(cSceneObject* button);
    void OnOptionsClicked(cSceneObject* button);
    void OnHighScoreClicked(cSceneObject* button);
    void OnHelpClicked(cSceneObject* button);
    // From a button it asks; from the Yes/No box (null sender) it quits.
    void OnQuit(cSceneObject* sender);
    void AskPlayerName(cSceneObject* sender);
    // Whether a message box is shown or a notice of unreadable saved files is queued.
    bool IsAnotherDialogPending() const;
    void OnNameAccepted(cSceneObject* sender);
    void OnNameCancelled(cSceneObject* sender);
    void OnConsoleEnter(cSceneObject* field);

    // The typed word, or it without its first character, is exactly the cheat word.
    static bool IsCheatWord(const std::u16string& typed);

    // Its own sounds, its music's and its two windows'.
    void PrepareSounds() override;
    void CollectSounds(std::vector<cSoundResource*>& out) const override;

    cOptionsMenu* GetOptionsMenu() const { return m_options; }
    cProfileMenu* GetProfileMenu() const { return m_profileMenu; }
    cSceneObject* GetConsole() const { return m_console; }
    cSceneObject* GetPage() const { return m_page; }
    bool IsStartPending() const { return m_startPending; }

private:
    void UpdateWelcome();

    cOptionsMenu* m_options = nullptr;
    cProfileMenu* m_profileMenu = nullptr;
    cSceneObject* m_console = nullptr;
    cSceneObject* m_page = nullptr;
    std::u16string m_shownName;
    std::u16string m_welcomePrefix;
    std::u16string m_welcomeSuffix;
    bool m_startPending = false;
    bool m_logoDone = true;
    bool m_askPending = false;
    // The name question waits for a message box shown or queued before it.
    bool m_nameWaiting = false;
    cResourceHandle<cSoundResource> m_music;
    cResourceHandle<cSoundResource> m_startSound;
};
