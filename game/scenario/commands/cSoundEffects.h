#pragma once

#include "game/scenario/cCommand.h"

#include <string>
#include <vector>

// "sound_effects": the location's ambient sounds, set once when the script is read. The first
// "item" gives the period in seconds ("name"; 180 when it has no "name" or is not above 0), every later one a
// sound ("name") with its weight ("arg"; 1 when missing). Running it does nothing.
class cSoundEffects : public cCommand
{
public:
    struct sAmbientSound
    {
        std::string name;
        float weight = 1.0f;
    };

    // The period without a "name", and for a period of 0 or less.
    static constexpr float kDefaultPeriod = 180.0f;

    using cCommand::cCommand;

    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    bool IsPeriodRead() const { return m_periodRead; }
    float GetPeriod() const { return m_period; }
    const std::vector<sAmbientSound>& GetSounds() const { return m_sounds; }

private:
    bool m_periodRead = false;
    float m_period = 0.0f;
    std::vector<sAmbientSound> m_sounds;
};
