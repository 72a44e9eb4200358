#pragma once

#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "game/scenario/cCommand.h"

#include <string>

// A command on one sound: the "name" of its last "item", looked up as a sound resource when the
// script is read (an empty name gives none without a message). The command holds one reference
// until it goes. Done at once with the empty outcome; the sound commands start their own work.
class cSoundNameCommand : public cCommand
{
public:
    using cCommand::cCommand;
    ~cSoundNameCommand() override;

    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;

    std::string_view GetSoundName() const { return m_soundName; }
    const cResourceHandle<cSoundResource>& GetSound() const { return m_sound; }
    // Whether running the command starts its sound (a stop does not).
    virtual bool StartsSound() const { return true; }

protected:
    // Only while a sound system runs: scripts are read and run in tests without one.
    static bool HasSoundSystem();

    cCommandText m_soundName;
    cResourceHandle<cSoundResource> m_sound;
};
