/*
 * Turns the bytes of a model file into an sModelData and writes one back in the same layout.
 * Reading has three stages: cModelReader and the Read functions take the fields in file order, the
 * Check functions refuse a model whose values or cross references do not hold together, and
 * DropUnusablePieces clears parts that do not fit the rest. The vertex count found by
 * CheckVertexFormat feeds both CheckReferences and DropUnusablePieces. Writing goes through the
 * same fields in the same order without those checks, so a change to the layout has to be made on
 * both sides.
 */
#include "engine/models/ModelFile.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"
#include "engine/core/cLog.h"
#include "engine/core/cStream.h"

#include <cmath>
#include <limits>

namespace
{
// Deeper bone trees do not occur in real skeletons; a crafted file must not exhaust the stack.
constexpr int kMaxBoneDepth = 64;

// Sizes in the file, not in memory: a 4x3 matrix is 12 floats, so 48 bytes, although cMatrix also
// holds a fourth column.
constexpr u32 kMatrixBytes = 48;
constexpr u32 kVectorBytes = 12;
constexpr u32 kQuaternionBytes = 16;
// Three floats of the value and one of the time.
constexpr u32 kTrackKeyBytes = 16;
// A clip entry: key string (at least its count), three floats and the loop byte.
constexpr u32 kClipBytes = 4 + 12 + 1;

// False for NaN and for both infinities. The overloads below apply it to one component at a time.
bool IsFinite(f32 value)
{
    return std::isfinite(value);
}

bool IsFinite(const cVector3d& v)
{
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

bool IsFinite(const cQuaternion& q)
{
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

bool IsFinite(const cMatrix& matrix)
{
    for (const auto& row : matrix.m)
    {
        for (f32 value : row)
        {
            if (!IsFinite(value))
                return false;
        }
    }
    return true;
}

// The element type picks the IsFinite overload, so this serves vector and quaternion lists alike.
// An empty list passes, which matters because a channel may leave out its key lists.
template <class T> bool AllFinite(const std::vector<T>& values)
{
    for (const T& value : values)
    {
        if (!IsFinite(value))
            return false;
    }
    return true;
}

// The reader has bounded the depth of the tree.
bool IsFiniteTree(const std::vector<sModelBone>& bones)
{
    for (const sModelBone& bone : bones)
    {
        if (!IsFinite(bone.local) || !IsFiniteTree(bone.children))
            return false;
    }
    return true;
}

// Equal neighbours pass: 0, 0.5, 0.5, 1 is accepted and 0, 1, 0.5 is not. An empty list passes
// too.
bool IsAscending(const std::vector<f32>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The finite test is needed besides the order test: every comparison with NaN is false, so
        // a NaN would slip through the order test alone.
        if (!IsFinite(values[i]) || (i > 0 && values[i] < values[i - 1]))
            return false;
    }
    return true;
}

// The model file's composite fields on top of the engine's checked reads.
class cModelReader : public cByteReader
{
public:
    using cByteReader::cByteReader;

    bool ReadVector(cVector3d& v) { return ReadF32(v.x) && ReadF32(v.y) && ReadF32(v.z); }

    bool ReadQuaternion(cQuaternion& q)
    {
        return ReadF32(q.x) && ReadF32(q.y) && ReadF32(q.z) && ReadF32(q.w);
    }

    // Rows 0 to 3, columns 0 to 2; the fourth column becomes (0, 0, 0, 1).
    bool ReadMatrix43(cMatrix& matrix)
    {
        // The loops leave column 3 alone, so what it holds comes from this fresh matrix and not
        // from the caller's old one.
        matrix = cMatrix();
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                if (!ReadF32(matrix.m[row][column]))
                    return false;
            }
        }
        return true;
    }

    bool ReadStrings(std::vector<std::string>& out)
    {
        u32 count = 0;
        // The second argument is the least number of bytes one element takes in the file; an empty
        // string still has its 4-byte count. This has to come before the resize, which allocates
        // by the count.
        if (!ReadCount(count, 4))
            return false;
        out.resize(count);
        for (std::string& s : out)
        {
            if (!ReadString(s))
                return false;
        }
        return true;
    }

    bool ReadFloats(std::vector<f32>& out)
    {
        u32 count = 0;
        if (!ReadCount(count, 4))
            return false;
        out.resize(count);
        // Single results are ignored and the reader's failed state is looked at once after the
        // loop. That relies on a failure staying set through later reads.
        for (f32& f : out)
            ReadF32(f);
        return !HasFailed();
    }

    bool ReadVectors(std::vector<cVector3d>& out)
    {
        u32 count = 0;
        if (!ReadCount(count, kVectorBytes))
            return false;
        out.resize(count);
        for (cVector3d& v : out)
            ReadVector(v);
        return !HasFailed();
    }

    bool ReadClip(std::string& key, sModelClip& clip)
    {
        u8 loop = 0;
        if (!ReadString(key) || !ReadF32(clip.start) || !ReadF32(clip.end) || !ReadF32(clip.duration) ||
            !ReadU8(loop))
            return false;
        // Any non-zero byte means looping. The writer stores 1, so a byte of 2 becomes 1 after a
        // read and a write.
        clip.loop = loop != 0;
        // The finite test is needed besides the sign test, since NaN < 0 is false. A duration of
        // exactly zero passes.
        if (!IsFinite(clip.start) || !IsFinite(clip.end) || !IsFinite(clip.duration) || clip.duration < 0.0f)
            return Fail("a clip has a time that is not a number or a negative duration");
        return true;
    }

    // A later entry with the same key replaces an earlier one.
    bool ReadClips(std::map<std::string, sModelClip>& out)
    {
        u32 count = 0;
        if (!ReadCount(count, kClipBytes))
            return false;
        for (u32 i = 0; i < count; ++i)
        {
            std::string key;
            sModelClip clip;
            if (!ReadClip(key, clip))
                return false;
            out[key] = clip;
        }
        return true;
    }

    // Reads one bone and, by recursion, the tree below it. Roots come in at depth 1, so 64 levels
    // are accepted and a bone on level 65 fails the read before its own fields are touched.
    bool ReadBone(sModelBone& bone, int depth)
    {
        if (depth > kMaxBoneDepth)
            return Fail("the bone tree is too deep");
        u32 childCount = 0;
        // The smallest child has an empty name and no children: 4 bytes of name count, 4 of skin
        // index, 4 of child count and 48 of matrix, 60 in all.
        if (!ReadString(bone.name) || !ReadU32(bone.skinIndex) ||
            !ReadCount(childCount, 4 + 4 + 4 + kMatrixBytes))
            return false;
        bone.children.resize(childCount);
        for (sModelBone& child : bone.children)
        {
            if (!ReadBone(child, depth + 1))
                return false;
        }
        // The matrix follows the whole subtree in the file, so it can only be read once the
        // children are done.
        return ReadMatrix43(bone.local);
    }
};

// Reads inside the key, value and matrix loops are not tested one by one; a failure there shows in
// the reader's failed state, which ReadModelData asks for at the end.
bool ReadSubset(cModelReader& in, sModelSubset& subset)
{
    u32 trackCount = 0;
    // A track is four key lists, each with at least its 4-byte count, hence 16.
    if (!in.ReadU32(subset.startIndex) || !in.ReadU32(subset.triangleCount) || !in.ReadCount(trackCount, 16))
        return false;
    subset.tracks.resize(trackCount);
    for (sModelTrack& track : subset.tracks)
    {
        for (std::vector<sModelTrackKey>& keys : track.keys)
        {
            u32 keyCount = 0;
            if (!in.ReadCount(keyCount, kTrackKeyBytes))
                return false;
            keys.resize(keyCount);
            for (sModelTrackKey& key : keys)
            {
                in.ReadVector(key.value);
                in.ReadF32(key.time);
            }
        }
    }
    u32 count = 0;
    if (!in.ReadCount(count, 4))
        return false;
    subset.values.resize(count);
    for (u32& value : subset.values)
        in.ReadU32(value);
    if (!in.ReadCount(count, kMatrixBytes))
        return false;
    subset.texMatrices.resize(count);
    for (cMatrix& matrix : subset.texMatrices)
        in.ReadMatrix43(matrix);
    return in.ReadStrings(subset.textures);
}

bool ReadSkin(cModelReader& in, sModelSkin& skin)
{
    if (!in.ReadStrings(skin.paletteNames))
        return false;
    u32 count = 0;
    // Name count, influence count and offset matrix: 56 bytes for a bone with an empty name and no
    // influences.
    if (!in.ReadCount(count, 4 + 4 + kMatrixBytes))
        return false;
    skin.bones.resize(count);
    for (sModelSkinBone& bone : skin.bones)
    {
        u32 influenceCount = 0;
        // An influence is a u32 vertex and an f32 weight, 8 bytes together.
        if (!in.ReadString(bone.name) || !in.ReadCount(influenceCount, 8))
            return false;
        bone.influences.resize(influenceCount);
        for (sModelInfluence& influence : bone.influences)
        {
            in.ReadU32(influence.vertex);
            in.ReadF32(influence.weight);
        }
        if (!in.ReadMatrix43(bone.offset))
            return false;
    }
    if (!in.ReadCount(count, 4 + 4 + 4 + kMatrixBytes))
        return false;
    skin.roots.resize(count);
    for (sModelBone& root : skin.roots)
    {
        if (!in.ReadBone(root, 1))
            return false;
    }
    return true;
}

// Reads the skeletal clips, then the key times, then the channels. The key lists are not compared
// with the key times here; DropUnusablePieces does that once the whole file is in.
bool ReadChannels(cModelReader& in, std::map<std::string, sModelSkelClip>& clips, sModelChannels& channels)
{
    u32 count = 0;
    if (!in.ReadCount(count, 4 + 4 + 8))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        std::string key;
        sModelSkelClip clip;
        if (!in.ReadString(key) || !in.ReadString(clip.name) || !in.ReadF32(clip.start) ||
            !in.ReadF32(clip.end))
            return false;
        if (!IsFinite(clip.start) || !IsFinite(clip.end))
            return in.Fail("a skeletal clip has a time that is not a number");
        // A repeated key keeps the last clip, so the map can end up with fewer entries than the
        // count in the file.
        clips[key] = clip;
    }
    if (!in.ReadFloats(channels.keyTimes))
        return false;
    // The bone name and the three key lists each take at least a 4-byte count.
    if (!in.ReadCount(count, 4 * 4))
        return false;
    channels.channels.resize(count);
    for (sModelChannel& channel : channels.channels)
    {
        if (!in.ReadString(channel.bone) || !in.ReadVectors(channel.scales))
            return false;
        u32 rotationCount = 0;
        if (!in.ReadCount(rotationCount, kQuaternionBytes))
            return false;
        channel.rotations.resize(rotationCount);
        for (cQuaternion& q : channel.rotations)
            in.ReadQuaternion(q);
        if (!in.ReadVectors(channel.translations))
            return false;
    }
    return true;
}

// The frame times come after the streams in the file, so frame counts cannot be compared with them
// while a stream is being read. The usage is taken as it stands too, and DropUnusablePieces judges
// both.
bool ReadMorph(cModelReader& in, sModelMorph& morph)
{
    u32 count = 0;
    if (!in.ReadCount(count, 4 + 4))
        return false;
    morph.streams.resize(count);
    for (sModelMorphStream& stream : morph.streams)
    {
        u32 frameCount = 0;
        if (!in.ReadU32(stream.usage) || !in.ReadCount(frameCount, 4))
            return false;
        stream.frames.resize(frameCount);
        for (std::vector<cVector3d>& frame : stream.frames)
        {
            if (!in.ReadVectors(frame))
                return false;
        }
    }
    return in.ReadFloats(morph.frameTimes) && in.ReadClips(morph.clips);
}

// The order of the reads is the file layout. ReadModelData ignores the result and asks HasFailed
// instead, so each way out with false must leave the reader in its failed state, as a failed read
// or Fail does.
bool ReadAll(cModelReader& in, sModelData& data)
{
    in.ReadVector(data.boundsMin);
    in.ReadVector(data.boundsMax);
    in.ReadString(data.name);
    in.ReadU32(data.vertexFormat);
    u32 count = 0;
    // With a plain FVF code the file has no element list at this point, and declaration stays
    // empty.
    if (data.vertexFormat == kModelDeclarationFormat)
    {
        if (!in.ReadCount(count, platform::kVertexElementSize))
            return false;
        data.declaration.resize(count);
        for (platform::VertexElement& e : data.declaration)
        {
            u8 type = 0;
            u8 usage = 0;
            in.ReadU16(e.stream);
            in.ReadU16(e.offset);
            in.ReadU8(type);
            in.ReadU8(e.method);
            in.ReadU8(usage);
            in.ReadU8(e.usageIndex);
            // The raw bytes become enum values without a test; CheckVertexFormat looks for unknown
            // ones, up to the end marker, before it builds a layout.
            e.type = static_cast<platform::DeclType>(type);
            e.usage = static_cast<platform::DeclUsage>(usage);
        }
    }
    // A count of bytes, not of vertices: the vertex size is only known once CheckVertexFormat has
    // worked out the layout.
    if (!in.ReadCount(count, 1))
        return false;
    data.vertexBytes.resize(count);
    in.ReadBytes(data.vertexBytes.data(), count);
    if (!in.ReadCount(count, 2))
        return false;
    data.indices.resize(count);
    for (u16& index : data.indices)
        in.ReadU16(index);
    // Start index, triangle count and the counts of four lists: 24 bytes for a subset with nothing
    // in it.
    if (!in.ReadCount(count, 4 * 6))
        return false;
    data.subsets.resize(count);
    for (sModelSubset& subset : data.subsets)
    {
        if (!ReadSubset(in, subset))
            return false;
    }
    if (!ReadSkin(in, data.skin) || !ReadChannels(in, data.skeletalClips, data.channels) ||
        !ReadMorph(in, data.morph))
        return false;
    sModelTextureAnim& sheet = data.textureAnim;
    in.ReadF32(sheet.frameWidth);
    in.ReadF32(sheet.frameHeight);
    in.ReadU32(sheet.frameCount);
    in.ReadU32(sheet.columns);
    return in.ReadClips(sheet.clips);
}

// The first three floats of every vertex are its position: the hit tests and the animators read
// them there.
const char* CheckVertexFormat(const sModelData& data, u32* vertexCount)
{
    platform::VertexLayout layout;
    if (data.vertexFormat == kModelDeclarationFormat)
    {
        for (const platform::VertexElement& e : data.declaration)
        {
            // The list is stored with its end marker, which closes the elements to be tested and
            // is not tested as one itself.
            if (e.stream == platform::kDeclarationEndStream || e.type == platform::DeclType::Unused)
                break;
            if (platform::GetDeclTypeSize(e.type) == 0 || u8(e.usage) > u8(platform::DeclUsage::Sample))
                return "the vertex declaration has an unknown element type or usage";
        }
        layout = platform::VertexLayout::FromElements(data.declaration.data(), data.declaration.size());
    }
    else
        layout = platform::VertexLayout::FromFvf(data.vertexFormat);
    // Has to come before the position is used and before the modulo below, which would divide by
    // zero for a vertex of no size.
    if (!layout.IsValid())
        return "the vertex format has no position or no size";
    const platform::VertexComponent& position = layout.GetPosition();
    // Float4 is let in as well, because its first three floats lie just as those of Float3 do.
    if (position.offset != 0 ||
        (position.type != platform::DeclType::Float3 && position.type != platform::DeclType::Float4))
        return "the vertex position is not three floats at the start of the vertex";
    // With a stride of 32, 96 bytes make 3 vertices, while 100 bytes leave a remainder of 4 and
    // are refused. No bytes at all make 0 vertices.
    if (data.vertexBytes.size() % layout.GetStride() != 0)
        return "the vertex bytes are not a whole number of vertices";
    *vertexCount = u32(data.vertexBytes.size() / layout.GetStride());
    return nullptr;
}

// Cross references that would make drawing, hit tests or the animators read or write out of
// bounds. Null when the model is sound.
const char* CheckReferences(const sModelData& data, u32 vertexCount)
{
    if (!IsFinite(data.boundsMin.x) || !IsFinite(data.boundsMin.y) || !IsFinite(data.boundsMin.z) ||
        !IsFinite(data.boundsMax.x) || !IsFinite(data.boundsMax.y) || !IsFinite(data.boundsMax.z))
        return "the bounds are not numbers";
    if (data.indices.size() % 3 != 0)
        return "the index list is not made of whole triangles";
    // With 3 vertices the indices 0 to 2 pass. With no vertices only an empty index list does.
    for (u16 index : data.indices)
    {
        if (index >= vertexCount)
            return "an index lies past the last vertex";
    }
    for (const sModelSubset& subset : data.subsets)
    {
        // Widened to 64 bits because the product can pass the u32 range: 1431655766 triangles
        // times 3 is 4294967298, which would wrap to 2 and seem to fit a short index list.
        if (u64(subset.startIndex) + u64(subset.triangleCount) * 3 > data.indices.size())
            return "a submesh reaches past the index list";
    }
    // The lists are parallel, entry i of one belonging to entry i of the other, so their lengths
    // must agree.
    if (data.skin.paletteNames.size() != data.skin.bones.size())
        return "the palette names do not match the skin bones";
    // The skin index of a tree bone is not tested: a value not below the skin-bone count is legal
    // and means that the bone drives no skin bone.
    for (const sModelSkinBone& bone : data.skin.bones)
    {
        if (!IsFinite(bone.offset))
            return "a skin bone's offset matrix is not numbers";
        for (const sModelInfluence& influence : bone.influences)
        {
            if (influence.vertex >= vertexCount)
                return "a skin bone moves a vertex past the last one";
            if (!IsFinite(influence.weight))
                return "a skin weight is not a number";
        }
    }
    // Poses are products of these: one value that is not a number spreads to whole bones.
    if (!IsFiniteTree(data.skin.roots))
        return "a bone matrix is not numbers";
    // Only the values are judged here. A key list of the wrong length does not refuse the model;
    // DropUnusablePieces clears it later.
    for (const sModelChannel& channel : data.channels.channels)
    {
        if (!AllFinite(channel.scales) || !AllFinite(channel.translations))
            return "a scale or translation key is not numbers";
        if (!AllFinite(channel.rotations))
            return "a rotation key is not numbers";
    }
    for (const sModelMorphStream& stream : data.morph.streams)
    {
        for (const std::vector<cVector3d>& frame : stream.frames)
        {
            if (!AllFinite(frame))
                return "a morph frame holds a value that is not a number";
        }
    }
    // This also refuses NaN and infinite times, as IsAscending tests each value for them.
    if (!IsAscending(data.channels.keyTimes))
        return "the key times are not ascending numbers";
    if (!IsAscending(data.morph.frameTimes))
        return "the morph frame times are not ascending numbers";
    if (!IsFinite(data.textureAnim.frameWidth) || !IsFinite(data.textureAnim.frameHeight))
        return "the sprite-sheet frame size is not a number";
    return nullptr;
}

// Pieces that only one animator reads: dropping them leaves the rest of the model usable.
void DropUnusablePieces(sModelData& data, u32 vertexCount, const std::string& name)
{
    const size_t keyCount = data.channels.keyTimes.size();
    for (sModelChannel& channel : data.channels.channels)
    {
        bool dropped = false;
        // Generic because scales and translations hold vectors and rotations hold quaternions. An
        // empty list is legal and stays as it is; with 10 key times a list of 9 is cleared, which
        // turns it into a legal empty one.
        auto check = [&](auto& keys)
        {
            if (!keys.empty() && keys.size() != keyCount)
            {
                keys.clear();
                dropped = true;
            }
        };
        check(channel.scales);
        check(channel.rotations);
        check(channel.translations);
        // One warning per channel, however many of its three lists were cleared.
        if (dropped)
            LOG_WARNING("Model %s: a key list of channel %s does not match the key times; it is dropped",
                        name.c_str(), channel.bone.c_str());
    }

    std::vector<sModelMorphStream>& streams = data.morph.streams;
    // The index moves on only past a stream that stays. After an erase the next stream has slid
    // into place i and must be looked at there.
    for (size_t i = 0; i < streams.size();)
    {
        const sModelMorphStream& stream = streams[i];
        // A stream needs a known usage, one frame per frame time and one vector per vertex in each
        // frame. With 24 vertices and 5 frame times that means 5 frames of 24 vectors.
        bool fits = stream.usage <= kMorphLastUsage && stream.frames.size() == data.morph.frameTimes.size();
        for (const std::vector<cVector3d>& frame : stream.frames)
            fits = fits && frame.size() == vertexCount;
        if (fits)
        {
            ++i;
            continue;
        }
        LOG_WARNING("Model %s: morph stream %u does not fit the vertices or the frame times; it is dropped",
                    name.c_str(), unsigned(i));
        // This shifts the later streams down, so the stream reference taken above must not be used
        // past this point.
        streams.erase(streams.begin() + std::ptrdiff_t(i));
    }

    sModelTextureAnim& sheet = data.textureAnim;
    // The column and row of a frame come from dividing by columns, so zero cannot be used. A frame
    // count of zero makes the model one without a sprite sheet, and its other fields stay.
    if (sheet.frameCount > 0 && sheet.columns == 0)
    {
        LOG_WARNING("Model %s: the sprite sheet has no columns; it is not animated", name.c_str());
        sheet.frameCount = 0;
    }
}

// Output in file layout, collected in memory and handed to the stream in one write: the model
// file's composite fields on top of the engine's byte writer.
class cModelWriter : public cByteWriter
{
public:
    void WriteVector(const cVector3d& v)
    {
        WriteF32(v.x);
        WriteF32(v.y);
        WriteF32(v.z);
    }
    // Leaves out the fourth column. ReadMatrix43 fills it with (0, 0, 0, 1), so other values there
    // do not survive a write and a read.
    void WriteMatrix43(const cMatrix& matrix)
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 3; ++column)
                WriteF32(matrix.m[row][column]);
        }
    }
    // The length goes first and no terminator follows, so a string may contain zero bytes.
    void WriteString(const std::string& s)
    {
        WriteCount(s.size());
        WriteBytes(s.data(), s.size());
    }
    void WriteStrings(const std::vector<std::string>& strings)
    {
        WriteCount(strings.size());
        for (const std::string& s : strings)
            WriteString(s);
    }
    void WriteFloats(const std::vector<f32>& values)
    {
        WriteCount(values.size());
        for (f32 value : values)
            WriteF32(value);
    }
    void WriteVectors(const std::vector<cVector3d>& values)
    {
        WriteCount(values.size());
        for (const cVector3d& v : values)
            WriteVector(v);
    }
    // A map is walked in key order, so the clips come out sorted by key, whatever order they had
    // in the file they were read from.
    void WriteClips(const std::map<std::string, sModelClip>& clips)
    {
        WriteCount(clips.size());
        for (const auto& [key, clip] : clips)
        {
            WriteString(key);
            WriteF32(clip.start);
            WriteF32(clip.end);
            WriteF32(clip.duration);
            WriteU8(clip.loop ? 1 : 0);
        }
    }
    // Mirrors ReadBone, with the matrix after the children. It has no depth limit of its own, so
    // whoever builds a tree must keep it within 64 levels for ReadBone to accept it.
    void WriteBone(const sModelBone& bone)
    {
        WriteString(bone.name);
        WriteU32(bone.skinIndex);
        WriteCount(bone.children.size());
        for (const sModelBone& child : bone.children)
            WriteBone(child);
        WriteMatrix43(bone.local);
    }
};
} // namespace

// Changes *out only on success. The work is done on a local sModelData, so a refusal logs the
// first problem found and leaves the caller's data as it was.
bool ReadModelData(const u8* bytes, size_t size, const std::string& name, sModelData* out)
{
    cModelReader in(bytes, size);
    sModelData data;
    ReadAll(in, data);
    u32 vertexCount = 0;
    // The order matters: the contents are judged only if the read went through, and
    // CheckReferences runs only once CheckVertexFormat has set the vertex count and returned null.
    const char* problem = in.HasFailed() ? in.GetReason().c_str() : CheckVertexFormat(data, &vertexCount);
    if (!problem)
        problem = CheckReferences(data, vertexCount);
    if (problem)
    {
        LOG_ERROR("Model %s is refused: %s", name.c_str(), problem);
        return false;
    }
    // Left-over bytes do not affect the fields already read, so they cost a warning and not the
    // model.
    if (in.GetRemaining() > 0)
        LOG_WARNING("Model %s: %u bytes after the end are ignored", name.c_str(),
                    unsigned(in.GetRemaining()));
    // From here on the data may hold less than the file did, so writing it back can give a
    // different file.
    DropUnusablePieces(data, vertexCount, name);
    *out = std::move(data);
    return true;
}

// Writes the fields in the order in which ReadAll takes them. The rules of the Check functions are
// not applied, so data that breaks them is written all the same and refused on the next read.
bool WriteModelData(cStream& out, const sModelData& data)
{
    cModelWriter w;
    w.WriteVector(data.boundsMin);
    w.WriteVector(data.boundsMax);
    w.WriteString(data.name);
    w.WriteU32(data.vertexFormat);
    // A declaration kept beside a plain FVF code is not written: the reader would take its element
    // count for the vertex byte count.
    if (data.vertexFormat == kModelDeclarationFormat)
    {
        w.WriteCount(data.declaration.size());
        for (const platform::VertexElement& e : data.declaration)
        {
            w.WriteU16(e.stream);
            w.WriteU16(e.offset);
            w.WriteU8(u8(e.type));
            w.WriteU8(e.method);
            w.WriteU8(u8(e.usage));
            w.WriteU8(e.usageIndex);
        }
    }
    w.WriteCount(data.vertexBytes.size());
    w.WriteBytes(data.vertexBytes.data(), data.vertexBytes.size());
    w.WriteCount(data.indices.size());
    for (u16 index : data.indices)
        w.WriteU16(index);

    w.WriteCount(data.subsets.size());
    for (const sModelSubset& subset : data.subsets)
    {
        w.WriteU32(subset.startIndex);
        w.WriteU32(subset.triangleCount);
        w.WriteCount(subset.tracks.size());
        for (const sModelTrack& track : subset.tracks)
        {
            // Four lists for each track, with no count in front of them; ReadSubset expects
            // exactly as many.
            for (const std::vector<sModelTrackKey>& keys : track.keys)
            {
                w.WriteCount(keys.size());
                for (const sModelTrackKey& key : keys)
                {
                    w.WriteVector(key.value);
                    w.WriteF32(key.time);
                }
            }
        }
        w.WriteCount(subset.values.size());
        for (u32 value : subset.values)
            w.WriteU32(value);
        w.WriteCount(subset.texMatrices.size());
        for (const cMatrix& matrix : subset.texMatrices)
            w.WriteMatrix43(matrix);
        w.WriteStrings(subset.textures);
    }

    // Palette names and skin bones each carry a count of their own, and CheckReferences wants the
    // two equal when the file is read again.
    w.WriteStrings(data.skin.paletteNames);
    w.WriteCount(data.skin.bones.size());
    for (const sModelSkinBone& bone : data.skin.bones)
    {
        w.WriteString(bone.name);
        w.WriteCount(bone.influences.size());
        for (const sModelInfluence& influence : bone.influences)
        {
            w.WriteU32(influence.vertex);
            w.WriteF32(influence.weight);
        }
        w.WriteMatrix43(bone.offset);
    }
    w.WriteCount(data.skin.roots.size());
    for (const sModelBone& root : data.skin.roots)
        w.WriteBone(root);

    w.WriteCount(data.skeletalClips.size());
    for (const auto& [key, clip] : data.skeletalClips)
    {
        w.WriteString(key);
        w.WriteString(clip.name);
        w.WriteF32(clip.start);
        w.WriteF32(clip.end);
    }
    w.WriteFloats(data.channels.keyTimes);
    w.WriteCount(data.channels.channels.size());
    for (const sModelChannel& channel : data.channels.channels)
    {
        w.WriteString(channel.bone);
        w.WriteVectors(channel.scales);
        // The components go out as x, y, z, w, the order in which ReadQuaternion takes them.
        w.WriteCount(channel.rotations.size());
        for (const cQuaternion& q : channel.rotations)
        {
            w.WriteF32(q.x);
            w.WriteF32(q.y);
            w.WriteF32(q.z);
            w.WriteF32(q.w);
        }
        w.WriteVectors(channel.translations);
    }

    w.WriteCount(data.morph.streams.size());
    for (const sModelMorphStream& stream : data.morph.streams)
    {
        w.WriteU32(stream.usage);
        w.WriteCount(stream.frames.size());
        for (const std::vector<cVector3d>& frame : stream.frames)
            w.WriteVectors(frame);
    }
    w.WriteFloats(data.morph.frameTimes);
    w.WriteClips(data.morph.clips);

    const sModelTextureAnim& sheet = data.textureAnim;
    w.WriteF32(sheet.frameWidth);
    w.WriteF32(sheet.frameHeight);
    w.WriteU32(sheet.frameCount);
    w.WriteU32(sheet.columns);
    w.WriteClips(sheet.clips);

    // The stream is given its length as a u32, which the cast below would cut for a larger buffer.
    // Nothing has been sent yet, so this way out leaves the stream untouched.
    const std::vector<u8>& bytes = w.GetBytes();
    if (bytes.size() > std::numeric_limits<u32>::max())
        return false;
    // A short write counts as a failure, and part of the model may then already be in the stream.
    return out.Write(bytes.data(), u32(bytes.size())) == bytes.size();
}
