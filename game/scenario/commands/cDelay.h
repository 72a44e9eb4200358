#pragma once

#include "game/scenario/cCommand.h"

// "delay": waits seconds, for a mouse click, or until the location is idle. The last
// "item" decides: "click" waits for a click, any other text is a number of seconds.
class cDelay : public cCommand
{
public:
    using cCommand::cCommand;

    void Start() override;
    // A click: done in the frame the left button goes down. Seconds above 0: done once they
    // have passed. 0: done once the location is idle. Below 0: never done.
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
