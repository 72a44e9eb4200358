#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// "state": switches the location to the state named by the element's own "name" and ends
// the frame's run, so the next frame starts at the top of the new state. Its children never
// run; only the hint walk visits them.
class cState : public cCommand
{
public:
    cState(const char* kind, cScriptOwner* owner);

    void Start() override;
    int Poll() override;
    bool Parse(const cXmlNode& element) override;
    // Also looks through the switch into the target state, but never into the current state
    // or a state already on the walk.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    std::string_view GetTarget() const { return m_target; }

private:
    cCommandText m_target;
};
