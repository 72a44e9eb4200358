#pragma once

#include "engine/core/cXmlDocument.h"
#include "game/scenario/cCommand.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

#include <string>
#include <vector>

// A location stand-in for the script targets: the script engine and the commands as the game
// has them, with no scene behind (objects are not found, the inventory is empty).
class cScriptFuzzOwner : public cScriptOwner
{
public:
    cScriptFuzzOwner() { cCommandFactory::GetInstance(); }
    const std::string& GetScriptName() const override { return m_name; }

    // Starts the script in "startup", else in its first state, as a location does; false when
    // there is no state at all.
    bool Start()
    {
        if (GetStates().empty())
            return false;
        SetCurrentState(GetStates().count("startup") ? std::string("startup") : GetStates().begin()->first);
        SetResumeCommand(GetState(""));
        return true;
    }
    // A few frames of the script, then the hint walk over the state it stands in.
    void RunFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            RunScript();
        if (cStateDeclaration* state = GetState(""))
        {
            std::vector<cHintEvent> events;
            state->CollectHints(events, false);
        }
    }

private:
    std::string m_name = "fuzz_location";
};
