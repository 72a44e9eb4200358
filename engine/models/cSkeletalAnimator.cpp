/*
 * Poses a private copy of a model's bone tree and deforms its vertices to match. Setup builds the
 * tree, the palette links, one set per clip and the per-vertex influence lists; Play and Stop then
 * only change slots and set states. Update does the frame's work in a fixed order: sets write
 * local matrices, these become world matrices, then skin matrices, and Skin writes positions
 * unless an effect is set. The sets work directly on the bone array held here, by index.
 */
#include "engine/models/cSkeletalAnimator.h"

#include "engine/core/cLog.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelControllerBase.h"
#include "engine/resources/ContainerHelpers.h"

#include <algorithm>
#include <cstring>

cSkeletalAnimator::cSkeletalAnimator(cModelControllerBase* controller, const cSkeletalAnimator* source)
    : cAnimator(controller)
{
    if (!source)
        return;
    // The model's data is shared by pointer, while the posed state is copied. Sets are made anew
    // because each one points to its own animator, so a copy starts with empty slots even when the
    // source is playing. The bones must be copied before MakeSets, which looks up their names.
    m_skin = source->m_skin;
    m_clipData = source->m_clipData;
    m_channelData = source->m_channelData;
    m_bones = source->m_bones;
    m_skinMatrices = source->m_skinMatrices;
    m_palette = source->m_palette;
    m_influenceStart = source->m_influenceStart;
    m_influences = source->m_influences;
    m_bindPositions = source->m_bindPositions;
    MakeSets();
    UpdateWorldMatrices();
}

cSkeletalAnimator::~cSkeletalAnimator()
{
    DeleteMapValues(m_sets);
}

void cSkeletalAnimator::Setup(const sModelSkin& skin, const std::map<std::string, sModelSkelClip>& clips,
                              const sModelChannels& channels)
{
    DeleteMapValues(m_sets);
    // The slots only borrow sets owned by the map, so they are emptied along with it or they would
    // point to deleted sets.
    for (cSkeletalAnimationSet*& slot : m_channels)
        slot = nullptr;
    m_skin = &skin;
    m_clipData = &clips;
    m_channelData = &channels;
    // The order matters: linking the palette and binding the sets both search the copied bones.
    CopyTree(skin.roots);
    LinkPalette();
    MakeSets();
    m_skinMatrices.assign(skin.bones.size(), cMatrix());
    UpdateWorldMatrices();
    GatherInfluences();
}

void cSkeletalAnimator::CopyTree(const std::vector<sModelBone>& roots)
{
    m_bones.clear();
    for (const sModelBone& root : roots)
        AppendBone(root, -1);
}

void cSkeletalAnimator::AppendBone(const sModelBone& bone, int parent)
{
    // The reader refuses trees deeper than a skeleton ever is, so this recursion stays shallow.
    const int index = int(m_bones.size());
    // This reference is used up before the recursion, because adding a child may move the vector.
    // Children therefore get the parent's index. A root with children A and B, where A has child
    // C, is stored as root, A, C, B with parents -1, 0, 1, 0.
    sSkeletalBone& copy = m_bones.emplace_back();
    copy.name = bone.name;
    copy.skinIndex = bone.skinIndex;
    copy.parent = parent;
    copy.local = bone.local;
    for (const sModelBone& child : bone.children)
        AppendBone(child, index);
}

void cSkeletalAnimator::LinkPalette()
{
    const size_t count = m_skin ? m_skin->bones.size() : 0;
    m_palette.assign(count, -1);
    for (size_t i = 0; i < m_bones.size(); ++i)
    {
        // If two bones name the same skin index, the later one in the tree drives it.
        if (m_bones[i].skinIndex < count)
            m_palette[m_bones[i].skinIndex] = int(i);
    }
}

void cSkeletalAnimator::MakeSets()
{
    DeleteMapValues(m_sets);
    if (!m_clipData || !m_channelData)
        return;
    for (const auto& [key, clip] : *m_clipData)
        m_sets[key] = new cSkeletalAnimationSet(this, clip, *m_channelData);
}

void cSkeletalAnimator::UpdateWorldMatrices()
{
    // Depth-first order: every parent's world matrix is ready before its children's.
    for (sSkeletalBone& bone : m_bones)
    {
        // Points are row vectors, so the bone's own transform stands left of its parent's.
        bone.world = bone.parent < 0 ? bone.local : bone.local * m_bones[size_t(bone.parent)].world;
        // Every bone is marked, posed or not, so that a bone moved only through its parent also
        // gets its skin matrix renewed in Update.
        bone.dirty = true;
    }
}

void cSkeletalAnimator::GatherInfluences()
{
    m_influenceStart.clear();
    m_influences.clear();
    m_bindPositions.clear();
    const cModel* model = m_controller ? m_controller->GetModel() : nullptr;
    const cVertexBuffer* buffer = m_controller ? m_controller->GetDrawVertexBuffer() : nullptr;
    // Leaving here keeps the start list empty, which Skin takes as having nothing to do.
    if (!model || !buffer || !m_skin)
        return;
    const u32 stride = buffer->GetStride();
    const std::vector<u8>& bytes = model->GetVertexBytes();
    u32 count = buffer->GetUsedCount();
    // The position is read as three floats at the start of each vertex.
    if (stride < 3 * sizeof(f32))
        return;
    // The product is taken in 64 bits so it can't wrap; a buffer that claims more vertices than
    // the model has bytes for is cut to the whole vertices present.
    if (u64(count) * stride > bytes.size())
        count = u32(bytes.size() / stride);

    m_bindPositions.resize(count);
    for (u32 v = 0; v < count; ++v)
    {
        f32 xyz[3];
        std::memcpy(xyz, bytes.data() + size_t(v) * stride, sizeof(xyz));
        m_bindPositions[v] = {xyz[0], xyz[1], xyz[2]};
    }

    // Counted first, then filled in place: one flat list for all vertices.
    m_influenceStart.assign(size_t(count) + 1, 0);
    bool outside = false;
    for (const sModelSkinBone& bone : m_skin->bones)
    {
        for (const sModelInfluence& influence : bone.influences)
        {
            // Counts are stored one place late so that the running sum below turns them into start
            // offsets.
            if (influence.vertex < count)
                ++m_influenceStart[influence.vertex + 1];
            else
                outside = true;
        }
    }
    if (outside)
        LOG_WARNING("A skin bone moves a vertex past the last one; that influence is skipped");
    // For three vertices with 2, 0 and 1 influences, the list 0, 2, 0, 1 becomes 0, 2, 2, 3;
    // vertex 1 gets the empty range from 2 to 2.
    for (size_t v = 0; v < count; ++v)
        m_influenceStart[v + 1] += m_influenceStart[v];
    m_influences.resize(m_influenceStart[count]);
    // A copy of the starts serves as write positions, one per vertex, so the starts themselves
    // stay intact.
    std::vector<u32> filled(m_influenceStart.begin(), m_influenceStart.end() - 1);
    for (size_t i = 0; i < m_skin->bones.size(); ++i)
    {
        for (const sModelInfluence& influence : m_skin->bones[i].influences)
        {
            if (influence.vertex < count)
                m_influences[filled[influence.vertex]++] = {influence.weight, u32(i)};
        }
    }
}

bool cSkeletalAnimator::IsPlaying(int channel) const
{
    const cSkeletalAnimationSet* set = GetChannel(channel);
    return set && set->GetState() != cSkeletalAnimationSet::kStopped;
}

float cSkeletalAnimator::GetChannelValue(int channel) const
{
    const cSkeletalAnimationSet* set = GetChannel(channel);
    return set ? set->GetDuration() : 0.0f;
}

const cSkeletalAnimationSet* cSkeletalAnimator::GetChannel(int channel) const
{
    return IsValidChannel(channel) ? m_channels[channel] : nullptr;
}

const cMatrix* cSkeletalAnimator::GetBoneMatrix(const std::string& name) const
{
    if (!m_skin)
        return &cMatrix::Identity;
    const int index = FindStringIndex(m_skin->paletteNames, name);
    // The palette names and the skin bones are checked to match at load; the bound stays for any
    // skeleton that did not come through the reader.
    if (index < 0 || size_t(index) >= m_skinMatrices.size())
        return &cMatrix::Identity;
    // This points into the live array: later updates change the matrix, and a new Setup may
    // invalidate the pointer.
    return &m_skinMatrices[size_t(index)];
}

void cSkeletalAnimator::Play(int channel, const sAnimPlayParams& params)
{
    if (!IsValidChannel(channel))
        return;
    auto found = m_sets.find(params.clipName);
    if (found == m_sets.end())
        return;
    m_playing = true;
    // The set that held the slot is neither stopped nor rewound. Unless it sits in another slot
    // too, it stays frozen in its state until it is played into a slot again.
    m_channels[channel] = found->second;
    found->second->Play(params.weight, params.fadeIn, params.fadeOut, params.loop);
}

void cSkeletalAnimator::Stop(int channel)
{
    if (IsValidChannel(channel) && m_channels[channel])
        m_channels[channel]->Stop();
}

void cSkeletalAnimator::Update(float dt)
{
    // A set may sit in more than one slot; it is advanced and evaluated once, at its first slot,
    // so that it runs at its own speed.
    cSkeletalAnimationSet* sets[kChannelCount];
    int count = 0;
    for (cSkeletalAnimationSet* set : m_channels)
    {
        if (!set)
            continue;
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen = seen || sets[i] == set;
        if (!seen)
            sets[count++] = set;
    }
    // Slots are not emptied when a clip stops, so this stays true once a slot has been filled.
    m_playing = count > 0;
    if (count == 0)
        return;

    for (sSkeletalBone& bone : m_bones)
        bone.dirty = false;
    float targets = 0.0f;
    // All sets advance before any share is set, since each share needs the complete sum. Targets 1
    // and 0.5 with weights 1 and 0.25 give shares of about 0.67 and 0.17.
    for (int i = 0; i < count; ++i)
    {
        sets[i]->Update(dt);
        targets += sets[i]->GetTargetWeight();
    }
    // The shares are kept for a blending that is not done: sets pose in slot order.
    for (int i = 0; i < count; ++i)
    {
        sets[i]->SetShare(targets);
        sets[i]->Evaluate();
    }

    UpdateWorldMatrices();
    for (size_t i = 0; i < m_palette.size() && i < m_skinMatrices.size(); ++i)
    {
        // An entry without a bone keeps the matrix it has.
        const int bone = m_palette[i];
        if (bone >= 0 && m_bones[size_t(bone)].dirty)
            m_skinMatrices[i] = m_skin->bones[i].offset * m_bones[size_t(bone)].world;
    }
    if (!m_effect)
        Skin();
}

void cSkeletalAnimator::Skin()
{
    cVertexBuffer* own = m_controller ? m_controller->GetOwnVertexBuffer() : nullptr;
    if (!own || m_influenceStart.empty())
        return;
    const u32 stride = own->GetStride();
    u8* bytes = static_cast<u8*>(own->Lock(0, 0, true));
    if (!bytes || stride < 3 * sizeof(f32))
    {
        own->Unlock();
        return;
    }
    // The two buffers may differ in size, so only vertices present in both are handled.
    const size_t count = std::min<size_t>(own->GetUsedCount(), m_influenceStart.size() - 1);
    const cMatrix* skin = m_skinMatrices.data();
    for (size_t v = 0; v < count; ++v)
    {
        const u32 begin = m_influenceStart[v];
        const u32 end = m_influenceStart[v + 1];
        // Without influences the sum would be zero and the vertex would land on the origin.
        if (begin == end)
            continue; // not written
        // Each frame starts from the bind position, not from the buffer, so deformations don't
        // pile up.
        const cVector3d& p = m_bindPositions[v];
        f32 out[3] = {0.0f, 0.0f, 0.0f};
        for (u32 i = begin; i < end; ++i)
        {
            const sInfluence& influence = m_influences[i];
            // The index is in range because the influences and the skin matrices are both built
            // from the same skin's bone list.
            const cMatrix& m = skin[influence.skinIndex];
            const f32 w = influence.weight;
            // Weights are used as given, without normalising. For x = 2, weight 0.75 on a matrix
            // that moves x by 4 and 0.25 on the identity give 0.75 * 6 + 0.25 * 2 = 5.
            out[0] += w * (p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]);
            out[1] += w * (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]);
            out[2] += w * (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
        }
        // Vertex bytes need not be aligned for floats.
        std::memcpy(bytes + v * stride, out, sizeof(out));
    }
    own->Unlock();
}

void cSkeletalAnimator::SetEffect(cEffect* effect)
{
    // The buffer switch and the parameter look-up happen only when the effect changes.
    if (effect != m_effect)
    {
        if (m_controller)
            m_controller->DrawOwnVertexBuffer(effect == nullptr);
        m_effect = effect;
        m_bonesParameter = effect ? effect->GetParameter("g_Bones") : cEffectParameter();
    }
    // The matrices are sent on every call, even for the same effect, so a call after Update is
    // what brings the new pose to it.
    if (m_effect && m_bonesParameter.IsValid())
        m_effect->SetMatrixArray(m_bonesParameter, m_skinMatrices.data(), u32(m_skinMatrices.size()));
}

cAnimator* cSkeletalAnimator::Clone(cModelControllerBase* controller) const
{
    return new cSkeletalAnimator(controller, this);
}
