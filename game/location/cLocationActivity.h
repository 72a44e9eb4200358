#pragma once

#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"

#include <memory>
#include <string>
#include <vector>

class cLocationForm;
class cObjectFade;

// What a location script waits for before "delay 0" lets it go on: fades it started, motions or
// animations it played on the location, and one sound.
class cLocationActivity
{
public:
    cLocationActivity(cLocationForm* form, const std::vector<std::unique_ptr<cObjectFade>>* fades);
    virtual ~cLocationActivity() = default;

    void AddFade(cObjectFade* fade);
    // Ignored when the name is already waited on.
    void AddAnimation(const std::string& name);
    void SetSound(const cResourceHandle<cSoundResource>& sound);
    void Clear();
    // Panel effects, then the waited fades, names and sound, in that order.
    bool IsBusy() const;

private:
    cLocationForm* m_form;
    const std::vector<std::unique_ptr<cObjectFade>>* m_fades;
    std::vector<cObjectFade*> m_waitedFades;
    std::vector<std::string> m_animations;
    cResourceHandle<cSoundResource> m_sound;
};
