/*
 * Rotates through a group of figures, showing one at a time. Figures enter hidden through
 * AddCharacter; Update then waits until no animation plays in the set, hides them all, lets Pick
 * choose one and starts its "idle". That clip holds the choice: once it ends, the next update
 * picks again, possibly the same figure.
 */
#include "game/story/cCharacterSet.h"

#include "engine/math/Random.h"
#include "engine/scene/cAnimationProxy.h"
#include "game/story/cCharacter.h"

cCharacterSet::cCharacterSet(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent) {}

cCharacterSet* cCharacterSet::FindOrCreate(cSceneObject* location, const std::string& setName)
{
    for (cSceneObject* child : location->GetChildren())
    {
        auto* set = dynamic_cast<cCharacterSet*>(child);
        if (set && set->GetName() == setName)
            return set;
    }
    return new cCharacterSet(setName, location);
}

const char* cCharacterSet::GetTypeName() const
{
    return "character_set";
}

void cCharacterSet::AddCharacter(cCharacter* character)
{
    m_characters.push_back(character);
    character->GetProperties().SetVisible(false);
    character->GetProperties().SetFresh(false);
    character->GetLinks().SetParent(this, false);
}

// Needs at least one character, which Update checks first, because the fallback reads the front of
// the list.
cCharacter* cCharacterSet::Pick() const
{
    u32 sum = 0;
    for (const cCharacter* character : m_characters)
        sum += static_cast<u32>(character->GetWeight());
    for (cCharacter* character : m_characters)
    {
        // Weights 1 and 3 give a sum of 4: the first figure is taken on a draw of 0 or 1,
        // otherwise the second draws anew and 0 to 3 all pass. When all weights are 0 the draw is
        // fixed at 0, which avoids a division by zero and takes the first figure.
        const u32 draw = sum == 0 ? 0 : static_cast<u32>(Random()) % sum;
        if (draw <= static_cast<u32>(character->GetWeight()))
            return character;
    }
    return m_characters.front();
}

void cCharacterSet::Update(f32 dt)
{
    if (!m_characters.empty() && !GetAnimationProxy().IsAnyAnimationPlaying())
    {
        for (cCharacter* character : m_characters)
        {
            character->GetProperties().SetVisible(false);
            character->GetProperties().SetFresh(false);
        }
        cCharacter* chosen = Pick();
        cSceneProperties& properties = chosen->GetProperties();
        properties.SetVisible(true);
        // The figure that was on screen last frame must not blink.
        properties.SetFresh(!properties.IsEffectiveVisible());
        chosen->GetAnimationProxy().PlayAnimation("idle");
    }
    cSceneObject::Update(dt);
}
