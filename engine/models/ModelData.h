#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cQuaternion.h"
#include "engine/math/cVector3d.h"
#include "platform/VertexFormat.h"

#include <map>
#include <string>
#include <vector>

// The records of a model file, in the order their fields are stored. A model file is little-endian
// with no magic and no version; strings are a u32 byte count and the bytes, lists a u32 count and the
// elements, and a stored matrix is 4x3 (rows 0 to 3, columns 0 to 2) completed with (0, 0, 0, 1).

// The FVF code that says a vertex declaration follows instead.
constexpr u32 kModelDeclarationFormat = 0xFFFFFFFFu;

// One key of a subset track: value first, then the time.
struct sModelTrackKey
{
    cVector3d value;
    f32 time = 0.0f;

    bool operator==(const sModelTrackKey&) const = default;
};

// Four key lists per track. Stored and kept, but nothing drives them yet.
struct sModelTrack
{
    std::vector<sModelTrackKey> keys[4];

    bool operator==(const sModelTrack&) const = default;
};

// A run of triangles drawn with one set of textures.
struct sModelSubset
{
    u32 startIndex = 0;
    u32 triangleCount = 0;
    std::vector<sModelTrack> tracks;   // not used at run time
    std::vector<u32> values;           // not used at run time
    std::vector<cMatrix> texMatrices;  // one per texture stage
    std::vector<std::string> textures; // one texture path per texture stage

    bool operator==(const sModelSubset&) const = default;
};

struct sModelInfluence
{
    u32 vertex = 0;
    f32 weight = 0.0f;

    bool operator==(const sModelInfluence&) const = default;
};

struct sModelSkinBone
{
    std::string name;
    std::vector<sModelInfluence> influences;
    cMatrix offset; // bind pose to bone space

    bool operator==(const sModelSkinBone&) const = default;
};

// A node of the bone tree. A skin index not below the skin-bone count drives no skin bone.
struct sModelBone
{
    std::string name;
    u32 skinIndex = 0;
    cMatrix local; // bind pose relative to the parent; stored after the children
    std::vector<sModelBone> children;

    bool operator==(const sModelBone&) const = default;
};

struct sModelSkin
{
    std::vector<std::string> paletteNames; // parallel to the skin bones
    std::vector<sModelSkinBone> bones;
    std::vector<sModelBone> roots;

    bool operator==(const sModelSkin&) const = default;
};

// Start and end are positions on the shared key-time axis.
struct sModelSkelClip
{
    std::string name;
    f32 start = 0.0f;
    f32 end = 0.0f;

    bool operator==(const sModelSkelClip&) const = default;
};

// Each key list is empty or holds one key per key time.
struct sModelChannel
{
    std::string bone;
    std::vector<cVector3d> scales;
    std::vector<cQuaternion> rotations;
    std::vector<cVector3d> translations;

    bool operator==(const sModelChannel&) const;
};

struct sModelChannels
{
    std::vector<f32> keyTimes; // ascending, shared by all channels
    std::vector<sModelChannel> channels;

    bool operator==(const sModelChannels&) const = default;
};

// A clip of the morphing or the texture animation: start and end are frame times or frame indices.
struct sModelClip
{
    f32 start = 0.0f;
    f32 end = 0.0f;
    f32 duration = 0.0f; // seconds
    bool loop = false;

    bool operator==(const sModelClip&) const = default;
};

enum eModelMorphUsage : u32
{
    kMorphPosition = 0,
    kMorphNormal = 1,
    kMorphDiffuse = 2,
    kMorphTexCoord1 = 3, // up to texture set 8 at 10
    kMorphLastUsage = 10,
};

// One vertex component over all frames: frames[f][v] is vertex v in frame f.
struct sModelMorphStream
{
    u32 usage = kMorphPosition;
    std::vector<std::vector<cVector3d>> frames;

    bool operator==(const sModelMorphStream&) const = default;
};

struct sModelMorph
{
    std::vector<sModelMorphStream> streams;
    std::vector<f32> frameTimes; // ascending, one per frame of every stream
    std::map<std::string, sModelClip> clips;

    bool operator==(const sModelMorph&) const = default;
};

// A sprite sheet: frame f sits at column f mod columns, row f div columns.
struct sModelTextureAnim
{
    f32 frameWidth = 0.0f;  // texture-coordinate step between columns
    f32 frameHeight = 0.0f; // texture-coordinate step between rows
    u32 frameCount = 0;     // non-zero makes the model a sprite sheet
    u32 columns = 0;
    std::map<std::string, sModelClip> clips;

    bool operator==(const sModelTextureAnim&) const = default;
};

// Everything a model file holds.
struct sModelData
{
    cVector3d boundsMin;
    cVector3d boundsMax;
    std::string name;                                 // kept, not used
    u32 vertexFormat = 0;                             // FVF code, or kModelDeclarationFormat
    std::vector<platform::VertexElement> declaration; // end marker included, as stored
    std::vector<u8> vertexBytes;
    std::vector<u16> indices; // triangle list
    std::vector<sModelSubset> subsets;
    sModelSkin skin;
    std::map<std::string, sModelSkelClip> skeletalClips;
    sModelChannels channels;
    sModelMorph morph;
    sModelTextureAnim textureAnim;

    bool operator==(const sModelData&) const;
};
