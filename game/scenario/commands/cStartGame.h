#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// "game": opens a minigame and branches on its result. The last "item" names the puzzle and
// may carry an "arg".
class cStartGame : public cCommand
{
public:
    using cCommand::cCommand;

    // Until the effect exists: done at once with the empty outcome.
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
    std::string m_gameName;
    std::string m_arg;
};
