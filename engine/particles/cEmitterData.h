#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/particles/cEmitterLayerData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class cByteReader;
class cByteWriter;

// An emitter file: its layers, the name of the texture its particles are drawn with, the name under
// which its scene object answers play, stop, loop and speed requests, and its default loop flag.
//
// File form, little-endian, no magic: u32 layer count, the layers (two track lists each: u32 count,
// then per track u32 attribute, u32 mode, u8 alternative flag and the keys), then the texture name and
// the animation name (u32 byte count and the bytes) and a loop byte (non-zero loops).
class cEmitterData : public NoCopy
{
public:
    using tLayers = std::vector<std::unique_ptr<cEmitterLayerData>>;

    // Parses a whole file. Anything wrong (a short file, a count the bytes cannot back, an unknown
    // track pair, a track without keys, broken pairs, too many weighted tracks) refuses it: false, the
    // reason in problem, and the data left empty.
    bool Read(const u8* bytes, size_t size, std::string* problem);
    // The file form; what Read gives back byte for byte.
    std::vector<u8> Write() const;

    // Empties the description: no layers, no names, not looping.
    void Clear();

    // For tools and tests that build emitters in code.
    void AddLayer(std::unique_ptr<cEmitterLayerData> layer) { m_layers.push_back(std::move(layer)); }
    void SetTextureName(const std::string& name) { m_textureName = name; }
    void SetAnimationName(const std::string& name) { m_animationName = name; }
    void SetLoop(bool loop) { m_loop = loop; }

    const tLayers& GetLayers() const { return m_layers; }
    const std::string& GetTextureName() const { return m_textureName; }
    const std::string& GetAnimationName() const { return m_animationName; }
    bool IsLooping() const { return m_loop; }

private:
    tLayers m_layers;
    std::string m_textureName;
    std::string m_animationName;
    bool m_loop = false;
};
