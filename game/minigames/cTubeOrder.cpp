/*
 * Draws the numbers 1 to 4 in random order; a drawn number leaves the pool, so none comes twice.
 */
#include "game/minigames/cTubeOrder.h"

#include "engine/math/Random.h"

void cTubeOrder::Draw(std::vector<i32>* sequence)
{
    std::vector<i32> left{1, 2, 3, 4};
    sequence->clear();
    while (!left.empty())
    {
        const std::size_t at = static_cast<std::size_t>(Random()) % left.size();
        sequence->push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
}
