#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/math/cMatrix.h"
#include "engine/particles/cParticle.h"
#include "engine/resources/cResourceHandle.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class cModelInstance;
struct sPsysData;

// Runs one psys effect: bursts of camera-facing quads emitted along the path of its transform, or inside
// the outline of a spawn model, moved, spun, faded and coloured by the description, and drawn in one
// vertex-buffer fill with the depth test off. The description belongs to its resource, which the owner
// keeps referenced while the system lives.
class cParticleSystem : public NoCopy
{
public:
    struct sSequence
    {
        f32 duration = 0.0f;
        bool loop = false;
    };

    // Inactive until a sequence plays.
    explicit cParticleSystem(const sPsysData& data);
    ~cParticleSystem();

    // Starts a sequence of the description; an unknown name changes nothing.
    void Play(const std::string& sequence);
    // A looping sequence runs one more full pass, then ends.
    void Stop();
    // The emission frame: the owner's world matrix.
    void SetTransform(const cMatrix& transform) { m_transform = transform; }
    const cMatrix& GetTransform() const { return m_transform; }
    void Update(f32 dt);
    void Render();

    // Where particles are born instead of the transform's path: inside this model's outline (not owned;
    // the owner hands it over before every update). On the edge when edgeSpawn is set.
    void SetSpawnModel(cModelInstance* model) { m_spawnModel = model; }
    cModelInstance* GetSpawnModel() const { return m_spawnModel; }
    void SetEdgeSpawn(bool edge) { m_edgeSpawn = edge; }

    bool IsActive() const { return m_active; }
    bool IsLooping() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    f32 GetDuration() const { return m_duration; }
    void SetDuration(f32 duration) { m_duration = duration; }
    f32 GetRemaining() const { return m_remaining; }
    void SetRemaining(f32 remaining) { m_remaining = remaining; }
    f32 GetTime() const { return m_time; }
    const std::map<std::string, sSequence>& GetSequences() const { return m_sequences; }
    // The particles in drawing order (smallest z first), as the last update left them; valid until
    // the next update.
    const std::vector<cParticle*>& GetParticles() const { return m_particles; }
    size_t GetReservedParticles() const { return m_store.capacity(); }
    cTextureResource* GetTexture() const { return m_texture.Get(); }
    // The quads of the last Render, four vertices each.
    const cVertexBuffer& GetVertexBuffer() const { return m_vertices; }

private:
    void Burst();
    void ClearParticles();
    void SortForDrawing();

    // Kept in one block and walked in place, so that a frame touches memory in order and a steady
    // system allocates nothing; the dead are replaced by the last.
    std::vector<cParticle> m_store;
    std::vector<cParticle*> m_particles;
    std::vector<std::pair<f32, cParticle*>> m_order;
    cModelInstance* m_spawnModel = nullptr;
    bool m_edgeSpawn = false;
    f32 m_remaining = 0.0f;
    f32 m_time = 0.0f;
    f32 m_burstTimer = 0.0f;
    f32 m_duration = 0.0f;
    std::map<std::string, sSequence> m_sequences;
    bool m_active = false;
    bool m_loop = false;
    bool m_capReported = false;
    cResourceHandle<cTextureResource> m_texture;
    bool m_hasPreviousTransform = false;
    const sPsysData* m_data;
    cMatrix m_transform;
    cMatrix m_previousTransform;
    cVertexBuffer m_vertices;
};
