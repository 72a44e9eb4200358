#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>
#include <vector>

class cCharacter;

// One group of alternative idle figures of a location ("character_set"): whenever no figure's
// animation plays, it picks one, shows it and plays its "idle". Made on demand by the first
// character of the group; never from a template.
class cCharacterSet : public cSceneObject
{
public:
    cCharacterSet(const std::string& name, cSceneObject* parent);

    // The location's set of that name, made as its last child when it has none.
    static cCharacterSet* FindOrCreate(cSceneObject* location, const std::string& setName);

    const char* GetTypeName() const override;
    void Update(f32 dt) override;

    // Hides the character and moves it under the set, keeping its local matrix.
    void AddCharacter(cCharacter* character);
    const std::vector<cCharacter*>& GetCharacters() const { return m_characters; }

private:
    // Each candidate in order gets its own draw, Random() % sum <= weight; the first one is
    // the fallback. Not proportional to the weights, by design of the data.
    cCharacter* Pick() const;

    std::vector<cCharacter*> m_characters;
};
