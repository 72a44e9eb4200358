#pragma once

#include "engine/graphics/cEffect.h"
#include "engine/models/ModelData.h"
#include "engine/models/cAnimator.h"
#include "engine/models/cSkeletalAnimationSet.h"

#include <map>
#include <string>
#include <vector>

// Animates a skinned model: a copy of the model's bone tree is posed by skeletal clips played on
// up to eight channels, the skin matrices (bone offset x bone world) follow, and the vertex
// positions are skinned on the CPU into the controller's own vertex buffer. Sets in the slots are
// applied in slot order without blending: a later one overwrites the bones it shares with an
// earlier one. The skeleton and the keys belong to the model, which the controller keeps loaded
// while the animator lives.
class cSkeletalAnimator : public cAnimator
{
public:
    static constexpr int kChannelCount = 8;

    // With a source, a copy of it as Clone makes.
    cSkeletalAnimator(cModelControllerBase* controller, const cSkeletalAnimator* source);
    ~cSkeletalAnimator() override;

    // Copies the bone tree, makes one stopped set per clip and computes the bind pose. With a
    // controller, the skin's influences are gathered per vertex of its draw vertex buffer, and the
    // bind positions are read from its model.
    void Setup(const sModelSkin& skin, const std::map<std::string, sModelSkelClip>& clips,
               const sModelChannels& channels);

    bool NeedsOwnVertexBuffer() const override { return true; }
    bool IsLooping() const override { return true; }
    // Whether the channel's clip is not stopped.
    bool IsPlaying(int channel) const override;
    // The duration of the channel's clip; 0 for an empty or invalid channel.
    float GetChannelValue(int channel) const override;
    // The skin matrix of the palette entry of that name; the identity for an unknown name.
    const cMatrix* GetBoneMatrix(const std::string& name) const override;

    void SetTime(float seconds) override {}
    void Update(float dt) override;
    // Puts the clip's set into the channel's slot and plays it; a set that runs already (on this or
    // another channel) goes on without a restart.
    void Play(int channel, const sAnimPlayParams& params) override;
    void Resume(int channel) override {}
    // Fades the channel's clip out; the slot keeps it, and it goes on posing.
    void Stop(int channel) override;
    // Without an effect the controller draws the CPU-skinned vertices; with one, the model's own
    // vertices, and the skin matrices go to the effect's "g_Bones".
    void SetEffect(cEffect* effect) override;
    cAnimator* Clone(cModelControllerBase* controller) const override;

    std::vector<sSkeletalBone>& GetBones() { return m_bones; }
    const std::vector<sSkeletalBone>& GetBones() const { return m_bones; }
    const std::vector<cMatrix>& GetSkinMatrices() const { return m_skinMatrices; }
    // The set in a slot, or null.
    const cSkeletalAnimationSet* GetChannel(int channel) const;
    // The duration override of a clip name, or null.
    const float* FindDuration(const std::string& clip) const { return FindClipDuration(clip); }

private:
    struct sInfluence
    {
        float weight;
        u32 skinIndex;
    };

    void CopyTree(const std::vector<sModelBone>& roots);
    void AppendBone(const sModelBone& bone, int parent);
    void LinkPalette();
    void MakeSets();
    void UpdateWorldMatrices();
    void GatherInfluences();
    void Skin();
    bool IsValidChannel(int channel) const { return channel >= 0 && channel < kChannelCount; }

    const sModelSkin* m_skin = nullptr;
    const std::map<std::string, sModelSkelClip>* m_clipData = nullptr;
    const sModelChannels* m_channelData = nullptr;
    cEffect* m_effect = nullptr;
    cEffectParameter m_bonesParameter;
    std::vector<sSkeletalBone> m_bones;
    std::vector<cMatrix> m_skinMatrices;
    // Per skin bone, the flat-tree index of the bone that drives it, or -1.
    std::vector<int> m_palette;
    // Influences of vertex v: m_influences[m_influenceStart[v] .. m_influenceStart[v + 1]).
    std::vector<u32> m_influenceStart;
    std::vector<sInfluence> m_influences;
    // Bind-pose position of every vertex of the draw vertex buffer.
    std::vector<cVector3d> m_bindPositions;
    std::map<std::string, cSkeletalAnimationSet*> m_sets;
    cSkeletalAnimationSet* m_channels[kChannelCount] = {};
};
