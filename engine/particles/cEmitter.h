#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/math/cVector3d.h"
#include "engine/resources/cResourceHandle.h"

#include <memory>
#include <string>
#include <vector>

class cEmitterData;
class cEmitterLayer;
struct sColor;

// The running instance of an emitter resource: one cEmitterLayer per layer of the data, advanced by
// dt x speed while active, all their quads drawn in world space through one vertex buffer with the
// depth test off. The data is shared and read only; its owner keeps the resource referenced.
class cEmitter : public NoCopy
{
public:
    // Inactive, not looping, speed 1, at the origin.
    explicit cEmitter(const cEmitterData* data);
    ~cEmitter();

    // Binds the layers to the data's layer descriptions (made or dropped to match) and takes its
    // texture; the duration is the longest layer's.
    void SetData(const cEmitterData* data);

    // One frame: nothing while inactive. A non-looping emitter stops itself once every layer has ended
    // and no particle is left; a looping one restarts its clocks when every layer counts as ended.
    void Update(f32 dt, const sColor& ownerColor);
    // Draws every particle (also those of a stopped emitter); the caller sets the world matrix.
    void Render();

    // Active, every layer's clock back to 0.
    void Play();
    void Stop() { m_active = false; }

    const cEmitterData* GetData() const { return m_data; }
    // The name the emitter answers to: the data's animation name.
    const std::string& GetName() const;
    void SetPosition(const cVector3d& position) { m_position = position; }
    const cVector3d& GetPosition() const { return m_position; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool IsLooping() const { return m_loop; }
    bool IsActive() const { return m_active; }
    bool IsBusy() const { return m_busy; }
    f32 GetTime() const { return m_time; }
    f32 GetDuration() const { return m_duration; }
    void SetSpeed(f32 speed) { m_speed = speed; }
    f32 GetSpeed() const { return m_speed; }
    i32 GetParticleCount() const { return m_particleCount; }
    const std::vector<std::unique_ptr<cEmitterLayer>>& GetLayers() const { return m_layers; }
    cTextureResource* GetTexture() const { return m_texture.Get(); }
    // The quads of the last Render, four vertices each.
    const cVertexBuffer& GetVertexBuffer() const { return m_vertices; }

private:
    cVector3d m_position;
    std::vector<std::unique_ptr<cEmitterLayer>> m_layers;
    const cEmitterData* m_data = nullptr;
    cResourceHandle<cTextureResource> m_texture;
    bool m_loop = false;
    bool m_active = false;
    bool m_busy = true;
    // Whether the live-particle limit was reported.
    bool m_capReported = false;
    f32 m_time = 0.0f;
    f32 m_duration = 0.0f;
    f32 m_speed = 1.0f;
    i32 m_particleCount = 0;
    cVertexBuffer m_vertices;
};
