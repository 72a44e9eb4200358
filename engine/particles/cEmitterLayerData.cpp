/*
 * Holds a layer's two track lists, converts them to and from file form, and prepares the state
 * record that the tracks add to. Read fills the lists and ends with Finish, which derives the
 * duration, weight slots and alternatives. m_mask has a bit for each attribute seen in either
 * list; by it SetDefaults gives fixed values to attributes without tracks, while PrepareFrame
 * clears those with tracks before each frame's sums.
 */
#include "engine/particles/cEmitterLayerData.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"
#include "engine/math/sColor.h"
#include "engine/particles/cEmitterParticle.h"
#include "engine/particles/cTrackFactory.h"

#include <algorithm>

namespace
{
// attribute, mode, flag and an empty key list
constexpr u32 kMinTrackBytes = 4 + 4 + 1 + 4;
} // namespace

bool cEmitterLayerData::Read(cByteReader& in)
{
    m_first.clear();
    m_second.clear();
    m_mask = 0;
    if (!ReadTrackList(in, m_first) || !ReadTrackList(in, m_second))
        return false;
    const char* problem = nullptr;
    if (!Finish(&problem))
        return in.Fail("%s", problem);
    return true;
}

bool cEmitterLayerData::ReadTrackList(cByteReader& in, tTrackList& list)
{
    u32 count = 0;
    // The smallest possible track takes 13 bytes, so a count the remaining bytes cannot back is
    // refused before reserve allocates for it.
    if (!in.ReadCount(count, kMinTrackBytes, "tracks"))
        return false;
    list.reserve(count);
    for (u32 i = 0; i < count; ++i)
    {
        u32 attribute = 0;
        u32 mode = 0;
        u8 flag = 0;
        if (!in.ReadU32(attribute) || !in.ReadU32(mode) || !in.ReadU8(flag))
            return false;
        std::unique_ptr<cTrackBase> track(
            cTrackFactory::GetInstance()->CreateTrack(i32(mode), i32(attribute), flag != 0));
        if (!track)
            return in.Fail("an unknown track (mode %u, attribute %u)", mode, attribute);
        if (!track->ReadKeys(in))
            return false;
        if (const char* problem = track->CheckKeys())
            return in.Fail("%s (mode %u, attribute %u)", problem, mode, attribute);
        // Reached only after the factory has made a track for the pair, so an unknown attribute
        // from the file is not used as a shift count.
        m_mask |= 1u << attribute;
        list.push_back(std::move(track));
    }
    return true;
}

void cEmitterLayerData::Write(cByteWriter& out) const
{
    WriteTrackList(out, m_first);
    WriteTrackList(out, m_second);
}

void cEmitterLayerData::WriteTrackList(cByteWriter& out, const tTrackList& list)
{
    out.WriteCount(list.size());
    for (const std::unique_ptr<cTrackBase>& track : list)
    {
        // The order of fields has to match ReadTrackList: attribute, mode, flag, keys.
        out.WriteU32(u32(track->GetAttribute()));
        out.WriteU32(u32(track->GetMode()));
        out.WriteU8(track->IsAlternative() ? 1 : 0);
        track->WriteKeys(out);
    }
}

void cEmitterLayerData::AddTrack(bool secondList, std::unique_ptr<cTrackBase> track)
{
    if (!track)
        return;
    m_mask |= 1u << track->GetAttribute();
    (secondList ? m_second : m_first).push_back(std::move(track));
}

bool cEmitterLayerData::Finish(const char** problem)
{
    m_duration = 0.0f;
    i32 firstSlots = 0;
    for (const std::unique_ptr<cTrackBase>& track : m_first)
    {
        m_duration = std::max(m_duration, track->GetDuration());
        // Slots are numbered in list order over the weighted tracks alone: modes 1, 0, 4 give slot
        // 0 to the first track and slot 1 to the third.
        if (track->GetMode() == 1 || track->GetMode() == 4)
            track->SetWeightSlot(firstSlots++);
    }
    // The alternatives are plain pointers to tracks owned by m_second. Clearing them first lets
    // Finish run again without listing a track twice.
    for (std::vector<cTrackBase*>& alternatives : m_alternatives)
        alternatives.clear();
    i32 secondSlots = 0;
    for (const std::unique_ptr<cTrackBase>& track : m_second)
    {
        if (track->IsAlternative())
        {
            std::vector<cTrackBase*>& alternatives = m_alternatives[track->GetAttribute()];
            // The index is the track's place among the flagged tracks of its attribute, the same
            // range from which Spawn draws a particle's alternative: three flagged tracks get 0, 1
            // and 2.
            track->SetAlternativeIndex(i32(alternatives.size()));
            alternatives.push_back(track.get());
        }
        // Numbering starts again at 0 here, so the limit of 32 holds for each list by itself.
        if (track->GetMode() == 7)
            track->SetWeightSlot(secondSlots++);
    }
    // max() keeps 0 for a NaN duration as well.
    if (!(m_duration > 0.0f))
        m_duration = 0.0f;
    if (firstSlots > cTrackBase::kWeightSlotCount || secondSlots > cTrackBase::kWeightSlotCount)
    {
        *problem = "more than 32 weighted tracks in one list";
        return false;
    }
    return true;
}

void cEmitterLayerData::SetDefaults(cEmitterParticle& state) const
{
    using T = cTrackBase;
    if (!HasTrack(T::kMass))
        state.mass = 1.0f;
    if (!HasTrack(T::kScale))
        state.scale = 100.0f;
    if (!HasTrack(T::kLifeTime))
        state.lifetime = 1.0f;
    const i32 vectors[3] = {T::kPosition, T::kVelocity, T::kAcceleration};
    cVector3d* targets[3] = {&state.position, &state.velocity, &state.acceleration};
    for (int v = 0; v < 3; ++v)
    {
        if (HasTrack(vectors[v]))
            continue;
        // This relies on the axis attributes being numbered in a row, x, y, z for position, then
        // velocity, then acceleration. For v = 1 the axis is kPositionX + 3, the velocity's x.
        // Reordering the constants would set the wrong fields.
        const i32 axis = T::kPositionX + 3 * v;
        if (!HasTrack(axis))
            targets[v]->x = 0.0f;
        if (!HasTrack(axis + 1))
            targets[v]->y = 0.0f;
        if (!HasTrack(axis + 2))
            targets[v]->z = 0.0f;
    }
    if (!HasTrack(T::kAngle))
        state.angle = 0.0f;
    if (!HasTrack(T::kAngularVelocity))
        state.angularVelocity = 0.0f;
    if (!HasTrack(T::kAngularAcceleration))
        state.angularAcceleration = 0.0f;
    if (!HasTrack(T::kColor))
        state.color = sColor(1, 1, 1, 1);
}

void cEmitterLayerData::PrepareFrame(cEmitterParticle& state, f32& accumulator, f32 step,
                                     const sColor& color) const
{
    using T = cTrackBase;
    // One axis track is enough to clear the whole vector. The axes without tracks lose nothing, as
    // SetDefaults made them zero already.
    if (HasTrack(T::kPosition) || HasTrack(T::kPositionX) || HasTrack(T::kPositionY) ||
        HasTrack(T::kPositionZ))
        state.position = cVector3d();
    if (HasTrack(T::kVelocity) || HasTrack(T::kVelocityX) || HasTrack(T::kVelocityY) ||
        HasTrack(T::kVelocityZ))
        state.velocity = cVector3d();
    if (HasTrack(T::kAcceleration) || HasTrack(T::kAccelerationX) || HasTrack(T::kAccelerationY) ||
        HasTrack(T::kAccelerationZ))
        state.acceleration = cVector3d();
    if (HasTrack(T::kAngle))
        state.angle = 0.0f;
    if (HasTrack(T::kAngularVelocity))
        state.angularVelocity = 0.0f;
    if (HasTrack(T::kAngularAcceleration))
        state.angularAcceleration = 0.0f;
    if (HasTrack(T::kMass))
        state.mass = 0.0f;
    if (HasTrack(T::kScale))
        state.scale = 0.0f;
    if (HasTrack(T::kLifeTime))
        state.lifetime = 0.0f;
    // A step of 0.02 owes two particles; smaller steps build up as fractions until Spawn finds a
    // whole one.
    if (!HasTrack(T::kEmit))
        accumulator += step * 100.0f;
    // Set whether or not there is a colour track, so the owner's colour is the starting point of
    // every frame.
    state.color = color;
}
