#pragma once

#include "game/scenario/commands/cSoundNameCommand.h"

// "music": the music of the progress changes to the item's sound and plays; without a sound it fades
// out and the progress keeps no music.
class cMusic : public cSoundNameCommand
{
public:
    using cSoundNameCommand::cSoundNameCommand;

    void Start() override;
    void ParseItem(const cXmlNode& item) override;

    // Keeps one reference to the sound of that name in the game-wide list until the game ends,
    // so music does not reload with every location; once per sound.
    static void RetainMusic(const std::string& name);

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
