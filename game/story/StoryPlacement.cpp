#include "game/story/StoryPlacement.h"

#include "engine/math/cMatrix.h"
#include "engine/scene/cSceneObject.h"

#include <cmath>

namespace StoryPlacement
{
void SetDepth(cSceneObject* object, f32 z)
{
    if (!object)
        return;
    // world = local x parent world, and the parent's world = its local x its parent's world.
    cMatrix parent = cMatrix::Identity;
    for (const cTransform* t = object->GetTransform().GetParent(); t; t = t->GetParent())
        parent = parent * t->GetLocalMatrix();
    cMatrix local = object->GetTransform().GetLocalMatrix();
    const f32 rest = local.m[3][0] * parent.m[0][2] + local.m[3][1] * parent.m[1][2] + parent.m[3][2];
    // A parent flattened along z cannot be reached through: the depth is then kept as given.
    local.m[3][2] = std::fabs(parent.m[2][2]) > 1e-6f ? (z - rest) / parent.m[2][2] : z;
    object->GetTransform().SetLocalMatrix(local);
}
} // namespace StoryPlacement
