/*
 * Keeps an object's world matrix, colour and bounds in step with its local values. The local
 * setters only store and raise flags; UpdateWorldMatrix and UpdateWorldColor derive the world
 * values from the parent's, so a parent has to be updated before its children. A changed matrix
 * makes the inverse, bounds and pick boxes stale, and these are rebuilt when asked for.
 */
#include "engine/scene/cTransform.h"

cTransform::cTransform() = default;

void cTransform::SetDrawValuesCopy(sWorldDrawValues* copy)
{
    m_drawValuesCopy = copy;
    // Filled at once, because later writes happen only when a value is updated.
    if (copy)
        *copy = {m_worldDepth, m_worldColor.a};
}

void cTransform::SetLocalMatrix(const cMatrix& m)
{
    m_local = m;
    SetMatrixDirty();
}

void cTransform::SetWorldMatrix(const cMatrix& m)
{
    m_world = m;
    m_worldDepth = m.m[3][2];
    if (m_drawValuesCopy)
        m_drawValuesCopy->depth = m_worldDepth;
    m_inverseValid = false;
    // Dirty although the world is already right: the next update then sets force and carries the
    // move to the children.
    SetMatrixDirty();
    MarkWorldChanged();
    m_local = m_parent ? m * m_parent->GetInverseWorld() : m;
}

const cMatrix& cTransform::GetInverseWorld()
{
    if (!m_inverseValid)
    {
        m_inverseWorld = m_world;
        // A singular world (an object scaled to nothing) has no inverse; the identity
        // keeps picking and re-parenting finite instead of spreading garbage.
        if (!m_inverseWorld.Invert())
            m_inverseWorld = cMatrix::Identity;
        m_inverseValid = true;
    }
    return m_inverseWorld;
}

void cTransform::SetColor(f32 r, f32 g, f32 b, f32 a)
{
    m_localColor = {r, g, b, a};
    SetColorDirty();
}

void cTransform::UpdateWorldMatrix(bool& force)
{
    if (!force && !m_matrixDirty)
        return;
    m_matrixDirty = false;
    m_world = m_parent ? m_local * m_parent->m_world : m_local;
    m_worldDepth = m_world.m[3][2];
    if (m_drawValuesCopy)
        m_drawValuesCopy->depth = m_worldDepth;
    force = true;
    m_inverseValid = false;
    MarkWorldChanged();
}

void cTransform::UpdateWorldColor(bool& force)
{
    if (!force && !m_colorDirty)
        return;
    // With a parent alpha of 0.5 and a local one of 0.8 the result is 0.5, not the product 0.4.
    m_worldColor = m_parent ? m_parent->m_worldColor.Min(m_localColor) : m_localColor;
    if (m_drawValuesCopy)
        m_drawValuesCopy->alpha = m_worldColor.a;
    m_colorDirty = false;
    force = true;
}

void cTransform::SetLocalBounds(const cBoundingBox& box)
{
    m_localBounds = box;
    MarkWorldChanged();
}

void cTransform::UpdateWorldBounds()
{
    m_worldBounds = m_localBounds;
    m_worldBounds.Transform(m_world);
    m_worldBoundsStale = false;
}

void cTransform::SetPickBox(bool flat)
{
    cBoundingBox box = m_localBounds;
    if (flat)
    {
        box.min.z = -1000.0f;
        box.max.z = 1000.0f;
    }
    m_pickBox = cOrientedBox(box);
    m_pickBox.SetMatrix(m_world);
    // One box serves both kinds, so building one makes the other stale.
    m_deepPickBoxStale = flat;
    m_flatPickBoxStale = !flat;
}

const cOrientedBox& cTransform::GetPickBox()
{
    if (m_flatPickBoxStale)
        SetPickBox(true);
    return m_pickBox;
}

void cTransform::MarkWorldChanged()
{
    m_worldBoundsStale = true;
    m_deepPickBoxStale = true;
    m_flatPickBoxStale = true;
}
