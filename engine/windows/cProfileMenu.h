#pragma once

#include "engine/windows/cModalWindow.h"

#include <string>
#include <vector>

// The player-profile window: one line per possible profile under "window_users", and the create,
// rename, delete and ok buttons. A handler called by a button (sender not null) asks the player;
// called by a dialog (null sender) it carries out the answer.
class cProfileMenu : public cModalWindow
{
public:
    cProfileMenu();

    void Show() override;
    // The names, sorted, on the lines; the current one checked; create enabled while a line is free.
    void Refresh();

    void OnUserClicked(cSceneObject* line);
    void OnCreate(cSceneObject* sender);
    void OnRename(cSceneObject* sender);
    void OnDelete(cSceneObject* sender);
    void OnOkClicked(cSceneObject* button);
    void OnNameCancelled(cSceneObject* sender);
    void AskNameAgain(cSceneObject* sender);
    void AskRenameAgain(cSceneObject* sender);

    const std::vector<cSceneObject*>& GetLines() const { return m_lines; }

private:
    void AskName(const std::string& entry);
    void AskRename(const std::string& entry);
    void ShowConflict(void (cProfileMenu::*again)(cSceneObject*));
    // A change the files could not follow, said with the file and why (error as "PATH: why").
    void ShowFailure(const std::u16string& what, const std::string& error);

    std::vector<cSceneObject*> m_lines;
};
