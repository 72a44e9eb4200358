#pragma once

#include "engine/core/Types.h"

class cSceneObject;

// Acts on scene objects of one kind: 1 geometry, 2 text, 3 emitter. An object of
// that kind answers cSceneObject::Accept with Visit's result; any other object
// does not call Visit.
class cSceneVisitor
{
public:
    static constexpr i32 kGeometry = 1;
    static constexpr i32 kText = 2;
    static constexpr i32 kEmitter = 3;

    virtual ~cSceneVisitor() = default;
    virtual i32 GetKind() const = 0;
    virtual i32 Visit(cSceneObject* object) = 0;
};
