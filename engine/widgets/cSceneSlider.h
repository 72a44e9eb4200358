#pragma once

#include "engine/math/cBoundingBox.h"
#include "engine/math/cVector3d.h"
#include "engine/scene/cSceneObject.h"

#include <string>

// The object type "slider": a thumb (the child whose "object" is "button") dragged along a track
// (the child whose "object" is "tracker", else the slider's own box). Its integer value "cur" runs
// from "min" at the thumb's template place to "max" at the right end, or the bottom end when
// "vertical"; "on_change" fires on every set. A drag starts with a press on the thumb and ends with
// the release; while it lasts the slider is the top modal object.
class cSceneSlider : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneSlider(const std::string& name, cSceneObject* parent);

    // Finds the thumb and the track and places the thumb for the current value.
    void OnLoaded() override;
    bool HandleInput() override;
    const char* GetTypeName() const override { return "slider"; }

    // Clamped to min..max. Before the thumb is found the value is only stored; the event fires
    // either way (once per call: a handler that sets it again does not fire it twice).
    void SetValue(i32 value);
    void SetMin(i32 value);
    void SetMax(i32 value);

    i32 GetValue() const { return m_cur; }
    bool IsDragging() const { return m_dragging; }
    cSceneObject* GetThumb() const { return m_thumb; }
    const cVector3d& GetOrigin() const { return m_origin; }
    const cVector3d& GetTravel() const { return m_travel; }

private:
    void OnCur(int* value) { SetValue(*value); }
    void ReadCur(int* out) { *out = m_cur; }
    void OnMin(int* value) { SetMin(*value); }
    void OnMax(int* value) { SetMax(*value); }

    cSceneObject* m_thumb = nullptr;
    cSceneObject* m_tracker = nullptr;
    cBoundingBox m_trackBox;
    cVector3d m_origin;
    cVector3d m_travel;
    cVector3d m_lastOffset;
    // Where the pointer rests on the thumb, from the point its value maps to; kept through a drag.
    cVector3d m_grab;
    // The input frame the slider last saw.
    u32 m_inputFrame = 0;
    i32 m_cur = 0;
    i32 m_min = 0;
    i32 m_max = 100;
    bool m_vertical = false;
    bool m_dragging = false;
    bool m_firing = false;
    bool m_loaded = false;
    bool m_thumbMissingLogged = false;
};
