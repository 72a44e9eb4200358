#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/sColor.h"

#include <functional>
#include <string>
#include <vector>

class cStream;

// A model animation speed set on the object's visual when it is built.
struct sSceneAnimationDesc
{
    std::string name;
    f32 speed = 1.0f;

    bool operator==(const sSceneAnimationDesc&) const = default;
};

// A free property set on the object by name, in template order.
struct sScenePropertyDesc
{
    std::string name;
    std::string value;

    bool operator==(const sScenePropertyDesc&) const = default;
};

// A named clip added to the object's motion player. The target is kept in the template and
// its binary form but building does not use it.
struct sSceneMotionDesc
{
    std::string name;
    f32 first = 0.0f;
    f32 last = 0.0f;
    f32 length = 0.0f;
    std::string target;
    bool loop = false;

    bool operator==(const sSceneMotionDesc&) const = default;
};

// One node of a scene template: what cSceneObject::ApplyDesc needs to create and fill one
// object, with the child nodes owned by value in document order. A plain description: the
// fields are read directly by the builders.
//
// Binary form (little-endian; a string is a u32 byte count and the bytes):
//   name, type name, model, motion (strings); 12 f32, rows 0 to 3 of columns 0 to 2;
//   u8 visible, u8 enable; u32 count + child nodes; u32 count + animations {string, f32};
//   u32 count + properties {string, string}; u32 count + motions {u8 loop, f32 first,
//   f32 last, f32 length, string target, string name}; u32 shader requirement;
//   f32 alpha, red, green, blue.
class cSceneNodeDesc
{
public:
    // Which nodes ApplyDesc builds, against the scene manager's shader-capability flag.
    enum eShaderRequirement : u32
    {
        kShaderAny = 0,
        kShaderMustBe = 1,
        kShaderMustNotBe = 2,
    };

    // Nodes nested deeper than this are refused when read: a corrupt or hostile template
    // must not exhaust the stack of the readers, the builders or the destructor.
    static constexpr u32 kMaxDepth = 256;

    // Maps a type name to its registry index (-1 when unknown) and back ("" when unknown);
    // in the program both go to the scene manager's type registry.
    using tFindTypeIndex = std::function<i32(const std::string&)>;
    using tGetTypeName = std::function<std::string(i32)>;

    // Replaces node with the node read from the stream's position. Every count and length is
    // checked against the bytes left before anything is allocated and the nesting is capped at
    // kMaxDepth; on a short or damaged stream node is left default, the reason is logged and
    // false is returned.
    static bool ReadBinary(cStream& in, cSceneNodeDesc* node, const tFindTypeIndex& findTypeIndex);
    // False when the stream did not take every byte.
    static bool WriteBinary(cStream& out, const cSceneNodeDesc& node, const tGetTypeName& getTypeName);

    bool operator==(const cSceneNodeDesc&) const = default;

    std::string name;
    // Index in the scene manager's type registry; -1 names no type.
    i32 typeIndex = -1;
    std::string model;
    // Always lower case when read from XML.
    std::string motion;
    // Only rows 0 to 3 of columns 0 to 2 are stored; column 3 is 0, 0, 0, 1.
    cMatrix local;
    bool visible = true;
    bool enable = true;
    u32 shaderRequirement = kShaderAny;
    sColor color{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<cSceneNodeDesc> children;
    std::vector<sSceneAnimationDesc> animations;
    std::vector<sScenePropertyDesc> properties;
    std::vector<sSceneMotionDesc> motions;
};
