#pragma once

#include "engine/models/ModelData.h"
#include "engine/models/cAnimator.h"

#include <vector>

class cModel;

// Plays vertex-morph clips: for every animated component (position, normal, a texture-coordinate
// set) the model stores one full frame per frame time, and the animator blends the two frames
// around the current time into its own copy of the vertices, which it uploads into the
// controller's own vertex buffer. The model belongs to the controller, which keeps it loaded while
// the animator lives.
class cMorphingAnimator : public cAnimator
{
public:
    // Streams whose component the vertex format lacks are dropped here with a warning.
    cMorphingAnimator(cModelControllerBase* controller, const cModel& model);

    bool NeedsOwnVertexBuffer() const override { return true; }
    const void* GetVertexData() const override { return m_vertices.data(); }
    bool IsLooping() const override { return m_loop; }
    // Shows the clip at t seconds; past the duration it wraps when looping, else holds the end.
    void SetTime(float seconds) override;
    // Advances the clip; at the end it wraps when looping, else stops on the end frame.
    void Update(float dt) override;
    // A looping clip that is playing already is not restarted.
    void Play(int channel, const sAnimPlayParams& params) override;
    // Also applies to the clip being played.
    void SetClipLoop(const std::string& clip, bool loop) override;
    void SetLoop(bool loop) override { m_loop = loop; }
    void Resume(int channel) override { m_playing = true; }
    void Stop(int channel) override { m_playing = false; }
    void SetEffect(cEffect* effect) override {}
    // Same model, a fresh vertex copy, nothing playing.
    cAnimator* Clone(cModelControllerBase* controller) const override;

    // The streams kept after construction.
    size_t GetStreamCount() const { return m_streams.size(); }

private:
    static constexpr size_t kNoKey = static_cast<size_t>(-1);

    enum eMode : u32
    {
        kModeThreeFloats = 0,
        kModeNotWritten = 1,
        kModeTwoFloats = 2,
    };

    struct sStream
    {
        const sModelMorphStream* data = nullptr;
        u32 offset = 0; // of the component inside a vertex
        u32 mode = kModeThreeFloats;
        size_t clipFrame = 0; // the frame at the clip's start key
        size_t previousFrame = 0;
        size_t nextFrame = 0;
    };

    float KeyTime(size_t key) const { return m_data->frameTimes[key]; }
    // Moves the key pair forward while the clip position g lies past the next key, never beyond
    // the end key; the number of steps taken.
    size_t WalkKeys(float g);
    void ResetKeys();
    void WriteVertices(float blend);

    const cModel* m_model;
    const sModelMorph* m_data;
    float m_start = 0.0f;
    float m_end = 0.0f;
    float m_duration = 100.0f; // until a clip plays
    bool m_loop = false;
    size_t m_startKey = kNoKey;
    size_t m_nextKey = kNoKey;
    size_t m_previousKey = kNoKey;
    size_t m_endKey = kNoKey;
    std::vector<sStream> m_streams;
    std::vector<u8> m_vertices;
    u32 m_stride = 0;
    u32 m_vertexCount = 0;
};
