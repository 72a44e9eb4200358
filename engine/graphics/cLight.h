#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "platform/RenderDevice.h"

class cMatrix;

// One fixed-function light. It holds one of the device's four light slots while it is enabled; the slots
// are shared by every light of the process.
class cLight : public cDirectXGraphicsObject
{
public:
    static constexpr i32 kSlotCount = 4;

    // A white point light with range 1000 and constant attenuation 1; everything else zero.
    cLight();
    // Gives the slot back.
    ~cLight() override;

    void SetDiffuse(const f32 rgba[4]);
    void SetAmbient(const f32 rgba[4]);
    void SetSpecular(const f32 rgba[4]);
    // 0 point, 1 spot, any other value directional.
    void SetType(i32 kind);
    // Position from the translation row, direction from the z-axis row (not normalised).
    void SetTransform(const cMatrix& world);

    // Takes the lowest free slot when the light holds none (with all four held it stays off) and sends
    // the light to the device; a light already on is sent again, so a moved light follows.
    void Enable();
    // Switches the slot off and gives it back.
    void Disable();

    void SetCollected(bool collected) { m_collected = collected; }
    bool IsCollected() const { return m_collected; }
    // The device slot held, -1 for none.
    i32 GetSlot() const { return m_slot; }
    const platform::Light& GetLight() const { return m_light; }

    // How many of the four slots the lights of the process hold.
    static i32 GetHeldSlotCount();

private:
    i32 m_slot = -1;
    platform::Light m_light;
    bool m_collected = false;
};
