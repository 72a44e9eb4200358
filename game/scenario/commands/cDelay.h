#pragma once

#include "game/scenario/cCommand.h"

// "delay": waits seconds, for a mouse click, or until the location is idle. The last
// "item" decides: "click" waits for a click, any other text is a number of seconds.
class cDelay : public cCommand
{
public:
    using cCommand::cCommand;

    // Until the effect exists: done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    bool IsWaitingForClick() const { return m_waitForClick; }
    float GetSeconds() const { return m_seconds; }

private:
    bool m_waitForClick = false;
    float m_seconds = 0.0f;
    double m_startTime = 0.0;
};
