#pragma once

// The object the application loop drives: the game.
class cApplicationClient
{
public:
    // Whether the client can draw now.
    virtual bool CanRender() = 0;
    virtual ~cApplicationClient() = default;
    // One frame of logic; dt in seconds, at most 0.1. False asks the loop to end.
    virtual bool Update(float dt) = 0;
    // Called on every idle pass while the window is inactive.
    virtual void OnInactive() {}
    // Draws one frame.
    virtual void Render() = 0;
};
