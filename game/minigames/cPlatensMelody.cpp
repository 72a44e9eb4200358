/*
 * Draws a stage's notes as roller indices counted from 0.
 */
#include "game/minigames/cPlatensMelody.h"

#include "engine/math/Random.h"

void cPlatensMelody::Draw(i32 stage, i32 rollers, std::vector<i32>* sequence)
{
    sequence->clear();
    const i32 notes = GetNotes(stage);
    for (i32 i = 0; i < notes; ++i)
    {
        i32 c = rollers > 0 ? Random() % rollers : 0;
        if (!sequence->empty() && c == sequence->back())
        {
            // With 4 rollers, a repeated 3 becomes 4 and wraps to 0.
            ++c;
            if (c >= rollers)
                c = 0;
        }
        sequence->push_back(c);
    }
}
