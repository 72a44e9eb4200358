#include "engine/models/ModelData.h"

// Exact comparisons: the model tests check that a file reads back into the very data it was written
// from. The math and platform types give no equality of their own for these two.

bool sModelChannel::operator==(const sModelChannel& other) const
{
    if (bone != other.bone || scales != other.scales || translations != other.translations ||
        rotations.size() != other.rotations.size())
        return false;
    for (size_t i = 0; i < rotations.size(); ++i)
    {
        const cQuaternion& a = rotations[i];
        const cQuaternion& b = other.rotations[i];
        if (a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w)
            return false;
    }
    return true;
}

bool sModelData::operator==(const sModelData& other) const
{
    if (declaration.size() != other.declaration.size())
        return false;
    for (size_t i = 0; i < declaration.size(); ++i)
    {
        const platform::VertexElement& a = declaration[i];
        const platform::VertexElement& b = other.declaration[i];
        if (a.stream != b.stream || a.offset != b.offset || a.type != b.type || a.method != b.method ||
            a.usage != b.usage || a.usageIndex != b.usageIndex)
            return false;
    }
    return boundsMin == other.boundsMin && boundsMax == other.boundsMax && name == other.name &&
           vertexFormat == other.vertexFormat && vertexBytes == other.vertexBytes &&
           indices == other.indices && subsets == other.subsets && skin == other.skin &&
           skeletalClips == other.skeletalClips && channels == other.channels && morph == other.morph &&
           textureAnim == other.textureAnim;
}
