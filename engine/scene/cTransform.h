#pragma once

#include "engine/core/Types.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cOrientedBox.h"
#include "engine/math/sColor.h"

// Where a scene object is and how it is tinted: local and world matrix, local and
// world colour, bounds and a pick box. world = local x parent world; the world
// colour is the channel-wise minimum of the parent's world colour and the local one.
// World values are refreshed by the scene's world update, only where something is
// dirty or forced.
// The two world values the render collection reads of an object (the draw order's depth, the opacity
// that skips a subtree), copied where its walk finds them without reading the transform.
struct sWorldDrawValues
{
    f32 depth = 0.0f;
    f32 alpha = 1.0f;
};

class cTransform
{
public:
    cTransform();

    // Where the world depth and opacity are copied whenever they change, from now on (null: nowhere).
    void SetDrawValuesCopy(sWorldDrawValues* copy);

    cTransform* GetParent() const { return m_parent; }
    // A new parent changes what the world values derive from, so the world update visits it.
    void SetParent(cTransform* parent)
    {
        m_parent = parent;
        MarkStale();
    }

    const cMatrix& GetLocalMatrix() const { return m_local; }
    void SetLocalMatrix(const cMatrix& m);
    const cMatrix& GetWorldMatrix() const { return m_world; }
    // The world matrix's z translation (m[3][2]), the depth of the draw order.
    f32 GetWorldDepth() const { return m_worldDepth; }
    // Places the object at m in world space: the local matrix becomes m x inverse(parent world).
    void SetWorldMatrix(const cMatrix& m);
    // Inverse of the world matrix, recomputed only after the world matrix changed.
    const cMatrix& GetInverseWorld();

    const sColor& GetColor() const { return m_localColor; }
    const sColor& GetWorldColor() const { return m_worldColor; }
    void SetColor(f32 r, f32 g, f32 b, f32 a);
    void SetColor(const sColor& c) { SetColor(c.r, c.g, c.b, c.a); }

    bool IsMatrixDirty() const { return m_matrixDirty; }
    void SetMatrixDirty()
    {
        m_matrixDirty = true;
        MarkStale();
    }
    bool IsColorDirty() const { return m_colorDirty; }
    void SetColorDirty()
    {
        m_colorDirty = true;
        MarkStale();
    }

    // Whether the scene's world update has to visit this object: something here or below it changed
    // since the last visit (a matrix, a colour, a parent, a state flag). Marking one object marks its
    // ancestors too, so that the world update can pass by every subtree in which nothing changed.
    bool IsStale() const { return m_stale; }
    void MarkStale()
    {
        m_stale = true;
        for (cTransform* t = m_parent; t && !t->m_stale; t = t->m_parent)
            t->m_stale = true;
    }
    // By the world update, as it visits the object.
    void ClearStale() { m_stale = false; }

    // One step of the world update. Each does its work when force or its dirty flag
    // is set, and then sets force so that everything below follows.
    void UpdateWorldMatrix(bool& force);
    void UpdateWorldColor(bool& force);

    const cBoundingBox& GetLocalBounds() const { return m_localBounds; }
    void SetLocalBounds(const cBoundingBox& box);
    const cBoundingBox& GetWorldBounds() const { return m_worldBounds; }
    bool IsWorldBoundsStale() const { return m_worldBoundsStale; }
    void UpdateWorldBounds();

    // Flat boxes span z -1000 to 1000 so that flat sprites can be picked from any depth.
    void SetPickBox(bool flat);
    // The flat pick box, rebuilt first when the bounds or the world matrix changed since.
    const cOrientedBox& GetPickBox();
    bool IsDeepPickBoxStale() const { return m_deepPickBoxStale; }
    bool IsFlatPickBoxStale() const { return m_flatPickBoxStale; }

private:
    void MarkWorldChanged();

    // What the world update and the collection read first (flags, world depth and colour, world
    // matrix: the scene object places them on its second and third cache lines), what picking and
    // bounds read after.
    // One byte of flags, so that the world depth fits beside them.
    bool m_matrixDirty : 1 = true;
    bool m_colorDirty : 1 = true;
    bool m_stale : 1 = true;
    bool m_inverseValid : 1 = false;
    bool m_worldBoundsStale : 1 = true;
    bool m_deepPickBoxStale : 1 = true;
    bool m_flatPickBoxStale : 1 = true;
    // The world matrix's z translation: the draw order needs nothing else of the matrix, so the
    // collection reads one line less per object.
    f32 m_worldDepth = 0.0f;
    sColor m_worldColor{1.0f, 1.0f, 1.0f, 1.0f};
    cMatrix m_world;
    cTransform* m_parent = nullptr;
    sWorldDrawValues* m_drawValuesCopy = nullptr;
    sColor m_localColor{1.0f, 1.0f, 1.0f, 1.0f};
    cMatrix m_local;
    cBoundingBox m_localBounds;
    cBoundingBox m_worldBounds;
    cMatrix m_inverseWorld;
    cOrientedBox m_pickBox;
};
