/*
 * Turns a psys effect description into bytes and back. Both directions walk the same field
 * sequence, a fixed block, then the texture name, the colour keys and the sequences, so a field
 * moved in one has to move in the other. Reading is a chain of calls that ends at the first
 * failure, and the reader keeps the reason and offset that go into the problem text.
 */
#include "engine/particles/PsysData.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"

namespace
{
bool ReadVector(cByteReader& in, cVector3d& v)
{
    return in.ReadF32(v.x) && in.ReadF32(v.y) && in.ReadF32(v.z);
}

void WriteVector(cByteWriter& out, const cVector3d& v)
{
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
}

// Reads the raw 32 bits and converts them, so 0xFFFFFFFF comes back as -1; value keeps its old
// content when the read fails.
bool ReadI32(cByteReader& in, i32& value)
{
    u32 bits = 0;
    if (!in.ReadU32(bits))
        return false;
    value = i32(bits);
    return true;
}

// The operands of && run left to right, so this expression is itself the file order. The reserved
// fields are stored as read so that WritePsysData can return them unchanged.
bool ReadFixed(cByteReader& in, sPsysData& d)
{
    return ReadI32(in, d.burstCount) && in.ReadU32(d.reserved) && in.ReadF32(d.burstInterval) &&
           in.ReadF32(d.spinTimeScale) && in.ReadF32(d.emissionStart) && in.ReadF32(d.emissionLength) &&
           in.ReadF32(d.lifetime) && in.ReadF32(d.lifetimeVariation) && in.ReadF32(d.speed) &&
           in.ReadF32(d.speedVariation) && in.ReadF32(d.size) && in.ReadF32(d.sizeVariation) &&
           ReadI32(in, d.spinHalfTurn) && in.ReadF32(d.spinHalfTurnVariation) && in.ReadF32(d.startAngle) &&
           in.ReadF32(d.startAngleVariation) && ReadI32(in, d.emissionMode) &&
           in.ReadBytes(d.reservedPairs, sizeof(d.reservedPairs)) && in.ReadF32(d.elevation) &&
           in.ReadF32(d.elevationRange) && in.ReadF32(d.azimuth) && in.ReadF32(d.azimuthRange) &&
           ReadVector(in, d.direction) && ReadVector(in, d.acceleration) && in.ReadF32(d.coneAngle) &&
           in.ReadF32(d.fadeIn) && in.ReadF32(d.fadeOut);
}

bool ReadLists(cByteReader& in, sPsysData& d)
{
    u32 count = 0;
    // 20 bytes are the five floats of one key. The count has to pass this check before the resize,
    // or a damaged one would decide how much is allocated.
    if (!in.ReadCount(count, 20, "colour keys"))
        return false;
    d.colorKeys.resize(count);
    for (sPsysColorKey& key : d.colorKeys)
    {
        if (!in.ReadF32(key.time) || !in.ReadF32(key.r) || !in.ReadF32(key.g) || !in.ReadF32(key.b) ||
            !in.ReadF32(key.a))
            return false;
    }
    // name length, duration and loop byte
    if (!in.ReadCount(count, 9, "sequences"))
        return false;
    d.sequences.resize(count);
    for (sPsysSequence& sequence : d.sequences)
    {
        u8 loop = 0;
        if (!in.ReadString(sequence.name) || !in.ReadF32(sequence.duration) || !in.ReadU8(loop))
            return false;
        // Any nonzero byte means looping; WritePsysData stores it as 1.
        sequence.loop = loop != 0;
    }
    return true;
}
} // namespace

bool ReadPsysData(const u8* bytes, size_t size, sPsysData* out, std::string* problem)
{
    cByteReader in(bytes, size);
    if (ReadFixed(in, *out) && in.ReadString(out->textureName) && ReadLists(in, *out))
        return true;
    if (problem)
        *problem = in.GetReason() + " at byte " + std::to_string(in.GetFailureOffset());
    *out = sPsysData();
    return false;
}

std::vector<u8> WritePsysData(const sPsysData& d)
{
    cByteWriter out;
    out.WriteU32(u32(d.burstCount));
    out.WriteU32(d.reserved);
    // A braced list is written in its listed order; the runs of floats break where an integer sits
    // between them in the file.
    for (f32 v : {d.burstInterval, d.spinTimeScale, d.emissionStart, d.emissionLength, d.lifetime,
                  d.lifetimeVariation, d.speed, d.speedVariation, d.size, d.sizeVariation})
        out.WriteF32(v);
    out.WriteU32(u32(d.spinHalfTurn));
    for (f32 v : {d.spinHalfTurnVariation, d.startAngle, d.startAngleVariation})
        out.WriteF32(v);
    out.WriteU32(u32(d.emissionMode));
    out.WriteBytes(d.reservedPairs, sizeof(d.reservedPairs));
    for (f32 v : {d.elevation, d.elevationRange, d.azimuth, d.azimuthRange})
        out.WriteF32(v);
    WriteVector(out, d.direction);
    WriteVector(out, d.acceleration);
    for (f32 v : {d.coneAngle, d.fadeIn, d.fadeOut})
        out.WriteF32(v);
    out.WriteString(d.textureName);
    out.WriteCount(d.colorKeys.size());
    for (const sPsysColorKey& key : d.colorKeys)
    {
        for (f32 v : {key.time, key.r, key.g, key.b, key.a})
            out.WriteF32(v);
    }
    out.WriteCount(d.sequences.size());
    for (const sPsysSequence& sequence : d.sequences)
    {
        out.WriteString(sequence.name);
        out.WriteF32(sequence.duration);
        out.WriteU8(sequence.loop ? 1 : 0);
    }
    return out.GetBytes();
}
