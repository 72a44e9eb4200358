#pragma once

#include "game/scenario/cCommand.h"

#include <string>

class cMinigameBase;

// "game": opens a minigame and branches on its result. The last "item" names the puzzle and
// may carry an "arg".
class cStartGame : public cCommand
{
public:
    using cCommand::cCommand;

    // Shows the puzzle made at parse time; without one the command is won at once.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    // A puzzle to solve, at the enclosing click's object.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const std::string& GetGameName() const { return m_gameName; }
    const std::string& GetArg() const { return m_arg; }

private:
    void Open();

    cMinigameBase* m_minigame = nullptr;
    // Started while its room was not yet on screen (a puzzle restored with the room): it opens
    // once the room is.
    bool m_openPending = false;
    std::string m_gameName;
    std::string m_arg;
};
