/*
 * Builds models in memory, turns them into file bytes and checks what the reader makes of them.
 * Valid models have to come back equal and write out to the same bytes; broken ones are made
 * either by changing the data before encoding or by patching the encoded bytes. The reader's log
 * goes to stderr, so tests that expect a refusal or a dropped piece capture stderr around the read
 * and search it for the reason. Later tests load the same bytes into a model with its buffers,
 * then write them as files and go through the resource manager, where reference counts decide when
 * a model is held.
 */
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cGraphics.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelReference.h"
#include "engine/models/cModelResource.h"
#include "engine/models/cMorphingAnimator.h"
#include "engine/models/cSkeletalAnimator.h"
#include "engine/particles/cEmitterResource.h"
#include "engine/particles/cParticleResource.h"
#include "engine/resources/ResourceFixture.h"
#include "tools/modeltool/DemoModels.h"
#include "tools/modeltool/PuzzleModels.h"
#include "tools/modeltool/MalformedModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
// Warnings and plain lines reach stderr too, where the tests read them; this must be set before the
// log is first created, whichever test creates it.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// Deliberately broken models go through here too, so the tests rely on the writer storing bad
// indices, counts and floats as they are. A failed write is recorded as a test failure but does
// not stop the caller, which then gets whatever the stream holds. The bytes are copied out because
// the stream dies with this function.
std::vector<u8> Encode(const sModelData& data)
{
    cMemoryStream stream;
    EXPECT_TRUE(WriteModelData(stream, data));
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Built from the byte range and not from a C string, so zero bytes are kept and the length stays
// exact.
std::string AsString(const std::vector<u8>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The fixed name "test" is what the reader puts in its log lines; a test that looks for "Warning:
// Model test" depends on it.
bool Decode(const std::vector<u8>& bytes, sModelData* out)
{
    return ReadModelData(bytes.data(), bytes.size(), "test", out);
}

// Overwrites four bytes in place, lowest byte first, as the format stores its counts: the value 2
// becomes 02 00 00 00. The vector does not grow, so at + 4 must not pass its end.
void PutU32(std::vector<u8>& bytes, size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = u8(value >> (8 * i));
}

// A quad that grows out of its lower edge: two position frames, clip "appear".
sModelData GrowingQuad()
{
    sModelData data = demo_models::TexturedQuad("growing_quad", 128, 128, "models\\demo_quad.png");
    sModelMorphStream positions;
    positions.usage = kMorphPosition;
    // One position for each vertex of the quad, in vertex order: lower left, upper left, upper
    // right, lower right. Only vertices 1 and 2 move, from y 0 to y 128. A frame with another
    // number of vertices would cost the model this stream.
    positions.frames = {{{0, 0, 0}, {0, 0, 0}, {128, 0, 0}, {128, 0, 0}},
                        {{0, 0, 0}, {0, 128, 0}, {128, 128, 0}, {128, 0, 0}}};
    data.morph.streams.push_back(positions);
    // One time for each frame above; the two counts have to agree or the reader drops the stream.
    data.morph.frameTimes = {0, 1};
    data.morph.clips["appear"] = {0, 1, 0.5f, false};
    return data;
}

// A quad on a two-bone chain that sways: the lower edge follows "root", the upper edge "tip".
sModelData SwayingQuad()
{
    sModelData data = demo_models::TexturedQuad("swaying_quad", 128, 128, "models\\demo_quad.png");
    data.skin.paletteNames = {"root", "tip"};
    // The influences are pairs of vertex and weight. Vertices 0 and 3 are the lower edge, 1 and 2
    // the upper one, and each hangs on a single bone with full weight.
    sModelSkinBone root{"root", {{0, 1.0f}, {3, 1.0f}}, cMatrix()};
    // The bone's matrix undoes its place in the tree at rest: an upper vertex at y 128 goes to 64
    // in the bone's space, and the node's own offset of 64 below brings it back to 128. Change one
    // of the two and the quad is bent before any animation plays.
    sModelSkinBone tip{"tip", {{1, 1.0f}, {2, 1.0f}}, cMatrix(cVector3d(0, -64, 0))};
    data.skin.bones = {root, tip};
    // The child is built first because the root takes a copy of it in its list of children.
    sModelBone tipNode{"tip", 1, cMatrix(cVector3d(0, 64, 0)), {}};
    sModelBone rootNode{"root", 0, cMatrix(), {tipNode}};
    data.skin.roots = {rootNode};
    data.skeletalClips["working"] = {"working", 0, 2};
    data.channels.keyTimes = {0, 1, 2};
    const cQuaternion still(0, 0, 0, 1);
    // A turn of 0.1 radians about z: the parts are sin(0.05) and cos(0.05), half the angle as
    // quaternions need.
    const cQuaternion turned(0, 0, 0.0499792f, 0.9987503f);
    // The three lists are scales, rotations and translations. A list may be empty, but one that
    // has keys needs exactly one for each key time, here three.
    sModelChannel rootChannel{"root", {}, {still, still, still}, {}};
    sModelChannel tipChannel{"tip", {}, {still, turned, still}, {}};
    data.channels.channels = {rootChannel, tipChannel};
    return data;
}

// Every section of the format filled at once: skeletal, morph and sprite-sheet data on one mesh,
// with subset tracks and values, so that a reader that skips or misorders any field shows. Small,
// so that every byte of it can be corrupted in turn.
sModelData FullModel()
{
    // The two quads share the same four vertices, so the morph frames of one fit the mesh of the
    // other and the combined model is still valid.
    sModelData data = SwayingQuad();
    const sModelData morph = GrowingQuad();
    data.morph = morph.morph;
    data.textureAnim = demo_models::SpriteSheet().textureAnim;
    data.textureAnim.clips["short"] = {2, 5, 0.25f, false};
    sModelSubset& subset = data.subsets[0];
    subset.tracks.resize(1);
    // Only the third key list is filled, with two keys that differ in every number, so a swap of
    // lists, keys or components shows.
    subset.tracks[0].keys[2] = {{{1, 2, 3}, 0.5f}, {{4, 5, 6}, 1.5f}};
    subset.values = {7, 9};
    // Goes in behind the matrix the subset already has, which is why the checks look for it at
    // index 1.
    subset.texMatrices.push_back(cMatrix(cVector3d(0.25f, 0.5f, 0)));
    subset.textures.push_back("second_stage.png");
    // Three keys in each list, to match the three key times of the swaying quad.
    data.channels.channels[0].scales = {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}};
    data.channels.channels[1].translations = {{0, 64, 0}, {0, 65, 0}, {0, 64, 0}};
    // Adds a third level to the tree. Skin index 7 lies beyond the two palette names on purpose:
    // the reader has to accept it and hand it back unchanged.
    data.skin.roots[0].children[0].children.push_back({"leaf", 7, cMatrix(cVector3d(1, 2, 3)), {}});
    return data;
}
} // namespace

// The checked-in demo files are exactly what the tool's code writes, and each reads back into the
// same data and writes out to the same bytes.
TEST(ModelFile, DemoModelsRoundTripByteForByte)
{
    std::vector<demo_models::sDemoModel> models = demo_models::BuildDemoModels();
    for (demo_models::sDemoModel& model : demo_models::BuildPuzzleModels())
        models.push_back(std::move(model));
    for (const demo_models::sDemoModel& model : models)
    {
        SCOPED_TRACE(model.fileName);
        const std::vector<u8> bytes = Encode(model.data);
        // Binary mode keeps line-end translation from changing the bytes. If the file cannot be
        // opened the string below stays empty, so a missing file fails the comparison with the
        // same hint as a stale one.
        std::ifstream file(std::string(KV2_SOURCE_DIR) + "/demo/data/models/" + model.fileName,
                           std::ios::binary);
        const std::string onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // An expectation and not an assertion, so a stale file on disk does not hide the result of
        // the round trip below, which works on the freshly encoded bytes.
        EXPECT_EQ(onDisk, AsString(bytes)) << "demo/data/models is out of date: run kv2_modeltool";

        sModelData read;
        ASSERT_TRUE(Decode(bytes, &read));
        EXPECT_TRUE(read == model.data);
        // The second encoding also covers what the equality operator might treat as equal although
        // the stored bytes differ.
        EXPECT_EQ(Encode(read), bytes);
    }
}

// The malformed models kept beside the tests are what the tool's code writes; each is refused whole,
// or loses only its broken piece, with a log line that names it and says what is wrong.
TEST(ModelFile, MalformedAnimationDataIsRefusedOrDroppedWithALogLine)
{
    for (const malformed_models::sMalformedModel& model : malformed_models::BuildMalformedModels())
    {
        SCOPED_TRACE(model.fileName);
        const std::vector<u8> bytes = Encode(model.data);
        std::ifstream file(std::string(KV2_SOURCE_DIR) + "/tests/engine/models/data/" + model.fileName,
                           std::ios::binary);
        const std::string onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(onDisk, AsString(bytes))
            << "tests/engine/models/data is out of date: run kv2_modeltool --malformed";

        sModelData read;
        CaptureStderr();
        // The file name is passed as the model's name, so the log line can be matched to this very
        // case.
        const bool loaded = ReadModelData(bytes.data(), bytes.size(), model.fileName, &read);
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(loaded, !model.refused);
        // The severity tells the two outcomes apart: an error when the whole model is refused, a
        // warning when only a piece is lost. The reason is searched for separately because other
        // words may stand between them.
        const std::string line = model.refused ? "Error: Model " + model.fileName + " is refused: "
                                               : "Warning: Model " + model.fileName + ": ";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_NE(log.find(model.logged), std::string::npos) << log;
        // A refusal leaves the output as it was, here empty. A model that loses an animation piece
        // keeps its mesh byte for byte.
        if (!loaded)
            EXPECT_TRUE(read.vertexBytes.empty());
        else
            EXPECT_EQ(read.vertexBytes, model.data.vertexBytes);
    }
}

TEST(ModelFile, EverySectionRoundTrips)
{
    const sModelData full = FullModel();
    const std::vector<u8> bytes = Encode(full);
    sModelData read;
    ASSERT_TRUE(Decode(bytes, &read));
    // This relies on the equality operator looking at each field, so the checks further down read
    // some of the values directly.
    EXPECT_TRUE(read == full);
    EXPECT_EQ(Encode(read), bytes);
    // Spot checks that do not lean on the equality operator.
    ASSERT_EQ(read.skin.roots.size(), 1u);
    ASSERT_EQ(read.skin.roots[0].children[0].children.size(), 1u);
    EXPECT_EQ(read.skin.roots[0].children[0].children[0].skinIndex, 7u);
    // Vectors are rows here, so a translation sits in the last row of the matrix: m[3][1] is the y
    // offset of "tip".
    EXPECT_EQ(read.skin.roots[0].children[0].local.m[3][1], 64.0f);
    EXPECT_EQ(read.subsets[0].tracks[0].keys[2][1].value.z, 6.0f);
    EXPECT_EQ(read.subsets[0].tracks[0].keys[2][1].time, 1.5f);
    EXPECT_EQ(read.subsets[0].texMatrices[1].m[3][1], 0.5f);
    EXPECT_EQ(read.subsets[0].texMatrices[1].m[3][3], 1.0f);
    EXPECT_EQ(read.channels.channels[1].rotations[1].z, 0.0499792f);
    EXPECT_EQ(read.textureAnim.clips.at("short").duration, 0.25f);
    EXPECT_EQ(read.morph.streams[0].frames[1][2], cVector3d(128, 128, 0));
}

TEST(ModelFile, LaterClipWithTheSameKeyWins)
{
    sModelData data = demo_models::SpriteSheet();
    std::vector<u8> bytes = Encode(data);
    // The file ends with the texture clip list: one clip "idle" (4 + 4 + 12 + 1 bytes). Append a
    // second "idle" and raise the count.
    const size_t clipBytes = 4 + 4 + 12 + 1;
    // The count stands right before the only clip: 21 bytes of clip and 4 of count put it 25 bytes
    // before the end.
    const size_t countAt = bytes.size() - clipBytes - 4;
    // Copied before the insertion, which may move the vector's storage and leave iterators into it
    // invalid.
    std::vector<u8> clip(bytes.end() - clipBytes, bytes.end());
    // Offset 16 is where the duration starts: 4 bytes of key length, 4 of "idle", then two 4-byte
    // values. Its second byte is zero in both numbers, so only three bytes need to be set.
    clip[4 + 4 + 8] = 0x00; // duration 1.0f becomes 2.0f: bytes 00 00 80 3f -> 00 00 00 40
    clip[4 + 4 + 8 + 2] = 0x00;
    clip[4 + 4 + 8 + 3] = 0x40;
    bytes.insert(bytes.end(), clip.begin(), clip.end());
    PutU32(bytes, countAt, 2);
    sModelData read;
    ASSERT_TRUE(Decode(bytes, &read));
    // The clips are kept by key, so two entries in the file become one in memory.
    ASSERT_EQ(read.textureAnim.clips.size(), 1u);
    EXPECT_EQ(read.textureAnim.clips.at("idle").duration, 2.0f);
}

TEST(ModelFile, FormatCodeWithoutDeclarationIsFollowedByTheVertexBytes)
{
    const sModelData quad = demo_models::Quad();
    const std::vector<u8> bytes = Encode(quad);
    // 24 bytes of bounds, the name (4 + 4), the code, then straight away the vertex byte count.
    const size_t codeAt = 24 + 4 + quad.name.size();
    u32 code = 0;
    u32 vertexBytes = 0;
    std::memcpy(&code, &bytes[codeAt], 4);
    std::memcpy(&vertexBytes, &bytes[codeAt + 4], 4);
    EXPECT_EQ(code, 0x142u);
    EXPECT_EQ(vertexBytes, 4u * 24u);
}

// Every prefix of a valid file is a file that ends early: each is refused, none crashes.
TEST(ModelFile, EveryTruncationIsRefused)
{
    const std::vector<u8> bytes = Encode(FullModel());
    // Stops one short of the full size, as the complete file is valid. Length 0 is included and
    // stands for an empty file.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        sModelData read;
        // A marker in the output: were the reader to fill in the name before it finds the end
        // missing, this would be gone.
        read.name = "untouched";
        // A buffer of exactly the cut length, and not a shorter length over the full bytes, so
        // that reading too far leaves the allocation and a memory checker can notice.
        std::vector<u8> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        ASSERT_FALSE(ReadModelData(prefix.data(), prefix.size(), "cut", &read)) << "length " << length;
        ASSERT_EQ(read.name, "untouched");
    }
}

TEST(ModelFile, CorruptModelsAreRefusedWithAnErrorLine)
{
    using platform::DeclType;
    using platform::DeclUsage;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The change is a std::function because some of the lambdas capture the not-a-number value and
    // so cannot be plain function pointers.
    struct sCase
    {
        const char* what;
        std::function<void(sModelData&)> corrupt;
    };
    // Each entry breaks one rule in an otherwise valid model with 4 vertices and 6 indices. Index
    // 4 is the first one past the vertices; three triangles need 9 indices; a start of 1 with two
    // triangles ends at 7. The overflowing count is chosen so that 0x55555556 x 3 is 0x100000002,
    // which is 2 in 32 bits and would pass a check not done in 64.
    const sCase cases[] = {
        {"index past the last vertex", [](sModelData& d) { d.indices[4] = 4; }},
        {"index list not whole triangles", [](sModelData& d) { d.indices.push_back(0); }},
        {"submesh past the index list", [](sModelData& d) { d.subsets[0].triangleCount = 3; }},
        {"submesh start past the index list", [](sModelData& d) { d.subsets[0].startIndex = 1; }},
        {"submesh count that overflows 32 bits",
         [](sModelData& d) { d.subsets[0].triangleCount = 0x55555556u; }},
        {"format code 0", [](sModelData& d) { d.vertexFormat = 0; }},
        {"format code without position", [](sModelData& d) { d.vertexFormat = 0x140; }},
        {"vertex bytes not whole vertices", [](sModelData& d) { d.vertexBytes.pop_back(); }},
        {"empty declaration",
         [](sModelData& d)
         {
             d.vertexFormat = kModelDeclarationFormat;
             d.declaration.clear();
         }},
        {"declaration without position",
         [](sModelData& d)
         {
             d.vertexFormat = kModelDeclarationFormat;
             // The closing element also carries the Position usage, but its type is Unused, so it
             // must not be taken for the missing position.
             d.declaration = {{0, 0, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
                              {0xFF, 0, DeclType::Unused, 0, DeclUsage::Position, 0}};
         }},
        {"declaration with the position after the uv",
         [](sModelData& d)
         {
             d.vertexFormat = kModelDeclarationFormat;
             d.declaration = {{0, 0, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
                              {0, 8, DeclType::Float3, 0, DeclUsage::Position, 0},
                              {0xFF, 0, DeclType::Unused, 0, DeclUsage::Position, 0}};
             // Four vertices of 8 + 12 bytes. With the size made to fit the declaration, the order
             // of the elements is what is left to refuse.
             d.vertexBytes.resize(4 * 20);
         }},
        {"declaration with an unknown type",
         [](sModelData& d)
         {
             d.vertexFormat = kModelDeclarationFormat;
             d.declaration = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                              {0, 12, DeclType(40), 0, DeclUsage::TexCoord, 0}};
         }},
        {"skin influence past the last vertex",
         [](sModelData& d) { d.skin.bones[1].influences[0].vertex = 4; }},
        {"palette names that do not match the skin bones",
         [](sModelData& d) { d.skin.paletteNames.pop_back(); }},
        {"bone tree deeper than any skeleton",
         [](sModelData& d)
         {
             // Each pass makes the chain so far the only child of a new bone, so 80 passes give 81
             // levels. The reader has to stop at a depth limit of its own below that and not
             // recurse as deep as the file asks.
             sModelBone chain{"b", 0, cMatrix(), {}};
             for (int i = 0; i < 80; ++i)
                 chain = sModelBone{"b", 0, cMatrix(), {chain}};
             d.skin.roots = {chain};
         }},
        {"key times going back",
         [](sModelData& d) {
             // Still three times, so the channels' key counts match and only the order is wrong.
             d.channels.keyTimes = {0, 2, 1};
         }},
        {"key time that is not a number", [=](sModelData& d) { d.channels.keyTimes[1] = nan; }},
        {"skeletal clip that is not a number", [=](sModelData& d) { d.skeletalClips["working"].end = nan; }},
        {"morph frame times going back",
         [](sModelData& d) {
             // Two times for two frames, as before, but falling.
             d.morph.frameTimes = {1, 0};
         }},
        {"morph clip with a negative duration", [](sModelData& d) { d.morph.clips["appear"].duration = -1; }},
        {"sprite clip duration that is not a number",
         [=](sModelData& d) { d.textureAnim.clips["idle"].duration = nan; }},
        {"sprite frame width that is infinite",
         [](sModelData& d) { d.textureAnim.frameWidth = std::numeric_limits<float>::infinity(); }},
        {"bounds that are not numbers", [=](sModelData& d) { d.boundsMax.y = nan; }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh model for each case, so one corruption does not carry over into the next.
        sModelData data = FullModel();
        c.corrupt(data);
        const std::vector<u8> bytes = Encode(data);
        sModelData read;
        CaptureStderr();
        EXPECT_FALSE(ReadModelData(bytes.data(), bytes.size(), "broken_one", &read));
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("Error: Model broken_one is refused"), std::string::npos) << log;
        // The output was empty before the call, and a refused model must not leave part of its
        // mesh there.
        EXPECT_TRUE(read.vertexBytes.empty());
    }
}

TEST(ModelFile, VertexElementsTheRendererCannotDrawAreRefusedByName)
{
    using platform::DeclType;
    using platform::DeclUsage;
    const struct
    {
        DeclUsage usage;
        u8 usageIndex;
        DeclType type;
        const char* reason; // null: drawable
    } cases[] = {
        {DeclUsage::TexCoord, 0, DeclType::Float3, "the vertex element TEXCOORD0 is FLOAT3, not FLOAT2"},
        {DeclUsage::TexCoord, 1, DeclType::Half2, "the vertex element TEXCOORD1 is FLOAT16_2, not FLOAT2"},
        {DeclUsage::TexCoord, 0, DeclType::Short2, "the vertex element TEXCOORD0 is SHORT2, not FLOAT2"},
        {DeclUsage::Normal, 0, DeclType::Float4, "the vertex element NORMAL is FLOAT4, not FLOAT3"},
        {DeclUsage::Normal, 0, DeclType::Dec3N, "the vertex element NORMAL is DEC3N, not FLOAT3"},
        {DeclUsage::Color, 0, DeclType::Float4, "the vertex element COLOR0 is FLOAT4, not D3DCOLOR"},
        {DeclUsage::Color, 1, DeclType::UByte4N, "the vertex element COLOR1 is UBYTE4N, not D3DCOLOR"},
        {DeclUsage::TexCoord, 0, DeclType::Float2, nullptr},
        {DeclUsage::Normal, 0, DeclType::Float3, nullptr},
        {DeclUsage::Color, 0, DeclType::Color, nullptr},
        // Elements the renderer does not read at all are no reason to refuse the model.
        {DeclUsage::Tangent, 0, DeclType::Float4, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason ? c.reason : "drawable");
        sModelData data = FullModel();
        data.vertexFormat = kModelDeclarationFormat;
        // The position fills bytes 0 to 11, the element under test starts at 12, and the 0xFF
        // element closes the list.
        data.declaration = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                            {0, 12, c.type, 0, c.usage, c.usageIndex},
                            {0xFF, 0, DeclType::Unused, 0, DeclUsage::Position, 0}};
        // The size follows the type under test so that there are still four whole vertices, which
        // the indices, bone influences and morph frames of the full model need. With FLOAT2 that
        // is 4 x (12 + 8) = 80 bytes. A fixed size would get some cases refused for the wrong
        // reason.
        data.vertexBytes.assign(4 * (12 + platform::GetDeclTypeSize(c.type)), 0);
        const std::vector<u8> bytes = Encode(data);
        sModelData read;
        CaptureStderr();
        const bool ok = ReadModelData(bytes.data(), bytes.size(), "odd_vertices", &read);
        const std::string log = GetCapturedStderr();
        // A drawable element has to load, and the log is printed if it does not; there is no
        // reason text to look for.
        if (!c.reason)
        {
            EXPECT_TRUE(ok) << log;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(log.find(std::string("Error: Model odd_vertices is refused: ") + c.reason),
                  std::string::npos)
            << log;
    }
}

TEST(ModelFile, CountsLargerThanTheFileAreRefusedBeforeAllocating)
{
    const sModelData quad = demo_models::Quad();
    const size_t codeAt = 24 + 4 + quad.name.size();
    // The vertex byte count, the index count and the subset count, each in turn set to 4 billion.
    const size_t vertexCountAt = codeAt + 4;
    // Each offset is the one before it plus the 4 bytes of that count and the data it announces.
    // Indices take two bytes each, hence the factor below.
    const size_t indexCountAt = vertexCountAt + 4 + quad.vertexBytes.size();
    const size_t subsetCountAt = indexCountAt + 4 + 2 * quad.indices.size();
    // The extra offset 24 is the length of the name, the first count in the file, right after the
    // bounds.
    for (size_t at : {size_t(24), vertexCountAt, indexCountAt, subsetCountAt})
    {
        std::vector<u8> bytes = Encode(quad);
        // The list behind the count is left as it is, so the promise is far larger than the bytes
        // that remain. The reader has to compare the two before it reserves memory.
        PutU32(bytes, at, 0xFFFFFFF0u);
        sModelData read;
        EXPECT_FALSE(Decode(bytes, &read)) << "count at " << at;
    }
}

// Every byte of valid files in turn set to values that make counts, indices, formats and floats go
// wrong: whatever the reader still accepts must be safe for the buffers, the hit tests and the
// animators, and write out to a file that reads back the same.
TEST(ModelFile, AcceptedCorruptionsAreSafeToUse)
{
    // The refusals' log lines are captured once for the whole run: a capture per mutant costs a
    // temporary file each, thousands of them.
    struct sQuietStderr
    {
        // Tied to the scope because a failed assertion returns from the test at once. The
        // destructor still ends the capture then; gtest allows only one at a time, and one left
        // open would break the next test that captures.
        sQuietStderr() { CaptureStderr(); }
        ~sQuietStderr() { GetCapturedStderr(); }
    } quiet;
    size_t accepted = 0;
    size_t refused = 0;
    // Two sources because vertices are described in two ways: the second has its layout in a
    // declaration, which opens bytes to corruption that the first does not have.
    for (const sModelData& source : {FullModel(), demo_models::DeclaredQuad()})
    {
        const std::vector<u8> bytes = Encode(source);
        for (size_t at = 0; at < bytes.size(); ++at)
        {
            // Zero, all bits set, the top bit flipped and the next value up: 0x05 becomes 0x00,
            // 0xFF, 0x85 and 0x06. The casts make 0xFF + 1 wrap to 0. In the highest byte of a
            // float the flipped bit is the sign.
            for (const u8 value : {u8(0x00), u8(0xFF), u8(bytes[at] ^ 0x80), u8(bytes[at] + 1)})
            {
                // An unchanged file would count as an accepted corruption without testing
                // anything.
                if (value == bytes[at])
                    continue;
                SCOPED_TRACE(source.name + " byte " + std::to_string(at) + " set to " +
                             std::to_string(value));
                std::vector<u8> mutant = bytes;
                mutant[at] = value;
                cMemoryStream stream;
                stream.Write(mutant.data(), u32(mutant.size()));
                // Writing leaves the position at the end; without going back to the start the load
                // would find nothing to read.
                stream.Seek(0, 0);
                cModel model;
                const bool loaded = model.Load(stream, "mutant");
                if (!loaded)
                {
                    ++refused;
                    continue;
                }
                ++accepted;
                const sModelData& d = model.GetData();
                const u32 vertices = model.GetVertexCount();
                const u32 stride = model.GetVertexBuffer().GetStride();
                // Three floats of position are the least a vertex can have, and the checks below
                // that divide the data into vertices need a stride above zero.
                ASSERT_GE(stride, 12u);
                ASSERT_EQ(size_t(vertices) * stride, d.vertexBytes.size());
                ASSERT_EQ(d.indices.size() % 3, 0u);
                for (u16 index : d.indices)
                    ASSERT_LT(index, vertices);
                // Widened to 64 bits before the multiplication, so that a count that wraps in 32
                // bits cannot slip through this check as well.
                for (const sModelSubset& subset : d.subsets)
                    ASSERT_LE(u64(subset.startIndex) + u64(subset.triangleCount) * 3, d.indices.size());
                for (const sModelSkinBone& bone : d.skin.bones)
                    for (const sModelInfluence& influence : bone.influences)
                        ASSERT_LT(influence.vertex, vertices);
                for (const sModelChannel& channel : d.channels.channels)
                {
                    // A list shorter than the key times would be read past its end once the
                    // animator looks up a key by its time's index.
                    for (size_t keys :
                         {channel.scales.size(), channel.rotations.size(), channel.translations.size()})
                        ASSERT_TRUE(keys == 0 || keys == d.channels.keyTimes.size());
                }
                for (const sModelMorphStream& stream : d.morph.streams)
                {
                    ASSERT_EQ(stream.frames.size(), d.morph.frameTimes.size());
                    for (const std::vector<cVector3d>& frame : stream.frames)
                        ASSERT_EQ(frame.size(), vertices);
                }
                // A sheet with frames needs at least one column. Without frames the number of
                // columns does not matter, and this is the state a dropped sheet is left in.
                ASSERT_TRUE(d.textureAnim.frameCount == 0 || d.textureAnim.columns > 0);
                for (const auto& [key, clip] : d.textureAnim.clips)
                    ASSERT_TRUE(std::isfinite(clip.duration) && clip.duration >= 0.0f) << key;

                // The animators run over whatever was accepted, without a controller to draw.
                if (model.HasMorphAnimation())
                {
                    // Nothing is asserted about the poses: the point is that no clip accepted from
                    // a corrupted file makes the animator read out of bounds or crash. The time
                    // set last lies well past the half second of the original clip.
                    cMorphingAnimator morph(nullptr, model);
                    for (const auto& [key, clip] : d.morph.clips)
                    {
                        sAnimPlayParams params;
                        params.clipName = key;
                        morph.Play(0, params);
                        morph.Update(0.3f);
                        morph.SetTime(7.0f);
                    }
                }
                if (model.HasSkeletalAnimation())
                {
                    cSkeletalAnimator skeletal(nullptr, nullptr);
                    skeletal.Setup(d.skin, d.skeletalClips, d.channels);
                    for (const auto& [key, clip] : d.skeletalClips)
                    {
                        sAnimPlayParams params;
                        params.clipName = key;
                        skeletal.Play(0, params);
                        skeletal.Update(0.3f);
                        // A second update, so that the animator also goes on from a state it has
                        // already moved to and not only from a fresh start.
                        skeletal.Update(1.3f);
                    }
                    // A changed byte may sit in a bone's name, and each palette name still has to
                    // find a matrix.
                    for (const std::string& name : d.skin.paletteNames)
                        ASSERT_NE(skeletal.GetBoneMatrix(name), nullptr);
                }

                // Bytes, not fields: a float that is not a number never equals itself.
                const std::vector<u8> written = Encode(d);
                sModelData again;
                const bool readBack = Decode(written, &again);
                ASSERT_TRUE(readBack);
                // Compared with the first rewrite and not with the mutant: dropped pieces or
                // merged clips may make the rewrite differ from the mutant, but from then on the
                // bytes have to stay the same.
                ASSERT_EQ(Encode(again), written);
            }
        }
    }
    // Both outcomes occur, or the corruptions missed what they aim at.
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(refused, 0u);
}

// Pieces that only one animator reads are dropped with a warning; the model itself loads.
TEST(ModelFile, UnusableAnimationPiecesAreDroppedNotTheModel)
{
    // Each case pairs a change with a test that the touched piece is gone after reading.
    struct sCase
    {
        const char* what;
        std::function<void(sModelData&)> corrupt;
        std::function<bool(const sModelData&)> dropped;
    };
    const sCase cases[] = {
        {"rotation keys fewer than key times",
         [](sModelData& d) { d.channels.channels[1].rotations.pop_back(); },
         [](const sModelData& d) {
             // Only the list with the wrong number of keys goes; the translations of the same
             // channel keep their three keys.
             return d.channels.channels[1].rotations.empty() &&
                    d.channels.channels[1].translations.size() == 3;
         }},
        {"morph frame shorter than the vertices",
         [](sModelData& d) { d.morph.streams[0].frames[1].pop_back(); },
         [](const sModelData& d) { return d.morph.streams.empty() && d.morph.clips.count("appear") == 1; }},
        {"morph stream with fewer frames than frame times",
         [](sModelData& d) { d.morph.streams[0].frames.pop_back(); },
         [](const sModelData& d) { return d.morph.streams.empty(); }},
        {"morph stream of an unknown usage", [](sModelData& d) { d.morph.streams[0].usage = 11; },
         [](const sModelData& d) { return d.morph.streams.empty(); }},
        {"sprite sheet without columns", [](sModelData& d) { d.textureAnim.columns = 0; },
         [](const sModelData& d) { return d.textureAnim.frameCount == 0; }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        sModelData data = FullModel();
        c.corrupt(data);
        sModelData read;
        CaptureStderr();
        // The load has to succeed with the piece missing, and the capture around it holds the
        // warning checked next.
        ASSERT_TRUE(Decode(Encode(data), &read));
        EXPECT_NE(GetCapturedStderr().find("Warning: Model test"), std::string::npos);
        EXPECT_TRUE(c.dropped(read));
        // The mesh is untouched by the loss of animation data.
        EXPECT_EQ(read.vertexBytes, data.vertexBytes);
    }
}

TEST(ModelFile, ModelBuildsItsBuffersAndBox)
{
    struct sCase
    {
        sModelData data;
        i32 format;
        u32 stride;
        u32 texOffset; // of the first texture set
    };
    // One quad for each way to describe vertices. In both, the texture coordinates are the last 8
    // bytes of the vertex: 16 + 8 = 24 with the format code, 12 + 8 = 20 with the declaration,
    // where they follow the position directly.
    const sCase cases[] = {
        {demo_models::Quad(), 0x142, 24, 16},
        {demo_models::DeclaredQuad(), cVertexBuffer::kDeclarationFormat, 20, 12},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.data.name);
        cMemoryStream stream;
        ASSERT_TRUE(WriteModelData(stream, c.data));
        stream.Seek(0, 0);
        cModel model;
        ASSERT_TRUE(model.Load(stream, c.data.name));
        EXPECT_EQ(model.GetVertexCount(), 4u);
        EXPECT_EQ(model.GetVertexBuffer().GetFormat(), c.format);
        EXPECT_EQ(model.GetVertexBuffer().GetStride(), c.stride);
        EXPECT_EQ(model.GetVertexBuffer().GetUsedCount(), 4u);
        EXPECT_EQ(model.GetVertexBuffer().GetLayout().GetTexCoord(0).offset, c.texOffset);
        ASSERT_TRUE(model.GetVertexBuffer().HasBuffer());
        // All four vertices, so the buffer must hold the file's bytes in the same layout, without
        // conversion.
        EXPECT_EQ(std::memcmp(model.GetVertexBuffer().GetData(), c.data.vertexBytes.data(), 4 * c.stride), 0);
        EXPECT_EQ(model.GetIndexBuffer().GetUsedCount(), 6u);
        EXPECT_EQ(model.GetIndexBuffer().GetData()[4], 3);
        EXPECT_EQ(model.GetBoundingBox().min, cVector3d(0, 0, 0));
        EXPECT_EQ(model.GetBoundingBox().max, cVector3d(128, 128, 0));
        EXPECT_EQ(model.GetSubsets()[0].textures[0], "models\\demo_quad.png");
        EXPECT_FALSE(model.HasSkeletalAnimation() || model.HasMorphAnimation() ||
                     model.HasTextureAnimation());
    }
}

TEST(ModelFile, RefusedLoadLeavesTheModelAsItWas)
{
    cMemoryStream good;
    ASSERT_TRUE(WriteModelData(good, demo_models::SpriteSheet()));
    good.Seek(0, 0);
    cModel model;
    // The sprite sheet is the model to be kept. It differs from the quad loaded next in two
    // visible ways: it has a texture animation, and its box ends at 64 and not at 128.
    ASSERT_TRUE(model.Load(good, "sheet"));

    sModelData broken = demo_models::Quad();
    // Index 9 with four vertices; the rest of the quad is valid, so a load that copied its box
    // before checking the indices would be caught below.
    broken.indices[0] = 9;
    cMemoryStream bad;
    ASSERT_TRUE(WriteModelData(bad, broken));
    bad.Seek(0, 0);
    CaptureStderr();
    EXPECT_FALSE(model.Load(bad, "bad"));
    // Ends the capture and throws the expected error line away.
    GetCapturedStderr();
    EXPECT_TRUE(model.HasTextureAnimation());
    EXPECT_EQ(model.GetVertexCount(), 4u);
    EXPECT_EQ(model.GetBoundingBox().max, cVector3d(64, 64, 0));
}

TEST(ModelFile, AnimationDataIsReportedByKind)
{
    struct sCase
    {
        sModelData data;
        bool skeletal, morph, sheet;
    };
    // Each kind alone, none, and all together, so that a flag that answers for another kind's data
    // shows.
    const sCase cases[] = {
        {demo_models::Quad(), false, false, false},
        {demo_models::SpriteSheet(), false, false, true},
        {demo_models::MorphBanner(), false, true, false},
        {demo_models::SkinnedArm(), true, false, false},
        {FullModel(), true, true, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.data.name);
        cMemoryStream stream;
        ASSERT_TRUE(WriteModelData(stream, c.data));
        stream.Seek(0, 0);
        cModel model;
        ASSERT_TRUE(model.Load(stream, c.data.name));
        EXPECT_EQ(model.HasSkeletalAnimation(), c.skeletal);
        EXPECT_EQ(model.HasMorphAnimation(), c.morph);
        EXPECT_EQ(model.HasTextureAnimation(), c.sheet);
    }
}

// Adds the model types to the common resource set-up, so tests can write encoded models into the
// mounted folder and fetch them by name.
class ModelResourceTest : public cResourceFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, as the types are registered with services that it prepares.
        cResourceFixture::SetUp();
        RegisterModelResourceTypes();
    }

    static void WriteModel(const fs::path& path, const sModelData& data)
    {
        WriteFile(path, AsString(Encode(data)));
    }
};

TEST_F(ModelResourceTest, TypesAndExtensionsAreRegistered)
{
    struct sCase
    {
        const char* extension;
        const char* type;
    };
    for (const sCase& c : {sCase{"model", "model"}, sCase{"psys", "particle"}, sCase{"emitter", "emitter"}})
    {
        // The caller owns what these two calls return, so the pointers delete it; the resources
        // are made without a source and only asked for their type.
        std::unique_ptr<cResource> byExtension(
            Manager()->CreateResourceByExtension(c.extension, "n", cResourceSource()));
        std::unique_ptr<cResource> byType(Manager()->CreateResource(c.type, "n", cResourceSource()));
        ASSERT_TRUE(byExtension && byType);
        EXPECT_STREQ(byExtension->GetTypeName(), c.type);
        EXPECT_STREQ(byType->GetTypeName(), c.type);
    }
}

TEST_F(ModelResourceTest, TheGraphicsDeviceRegistersTheTypesEveryTimeItIsCreated)
{
    // Added once, before the loop. The second run adds nothing and still expects the types, so the
    // list of registrars has to survive the destruction of the singletons.
    cGraphics::AddResourceTypeRegistrar(&RegisterModelResourceTypes);
    // A failed creation gives "none", so an unregistered extension can be compared like any other
    // answer.
    auto typeOf = [this](const char* extension)
    {
        std::unique_ptr<cResource> made(
            Manager()->CreateResourceByExtension(extension, "n", cResourceSource()));
        return std::string(made ? made->GetTypeName() : "none");
    };
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        // A fresh world, as after a restart of the services: nothing is registered yet.
        SingletoneBase::DestroyAll();
        // Not compared with "none", since an unregistered extension may give either nothing or a
        // resource of some other type; it just must not be a particle yet.
        EXPECT_NE(typeOf("psys"), "particle");
        // Called for its side effect: creating the graphics object runs the registrars.
        cGraphics::GetInstance();
        const struct
        {
            const char* extension;
            const char* type;
        } cases[] = {{"model", "model"}, {"psys", "particle"}, {"emitter", "emitter"}, {"png", "texture"}};
        for (const auto& c : cases)
            EXPECT_EQ(typeOf(c.extension), c.type) << c.extension;
    }
    // Leaves no singleton of this test behind for the next one.
    SingletoneBase::DestroyAll();
}

TEST_F(ModelResourceTest, UnknownNamesGiveNullAndTheNotFoundLine)
{
    // The group is mounted, so the lookup itself works and only the names are unknown.
    Manager()->MountGroup("data");
    CaptureStderr();
    EXPECT_EQ(Manager()->GetResource<cModelResource>("nothing"), nullptr);
    EXPECT_EQ(Manager()->GetResource<cParticleResource>("nothing"), nullptr);
    EXPECT_EQ(Manager()->GetResource<cEmitterResource>("nothing"), nullptr);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("model[nothing] not found"), std::string::npos) << log;
    EXPECT_NE(log.find("particle[nothing] not found"), std::string::npos) << log;
    EXPECT_NE(log.find("emitter[nothing] not found"), std::string::npos) << log;
}

TEST_F(ModelResourceTest, ModelLoadsOnFirstReferenceAndGoesWithTheLast)
{
    WriteModel("data/sheet.model", demo_models::SpriteSheet());
    Manager()->MountGroup("data");

    cModelResource* resource = Manager()->GetResource<cModelResource>("sheet");
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->GetModel(), nullptr);
    EXPECT_TRUE(resource->GetModel()->HasTextureAnimation());
    EXPECT_EQ(resource->GetModel()->GetTextureAnim().columns, 4u);
    // One fetch took one reference, so one release brings the count to zero. The resource object
    // outlives that, which is why it can still be asked for its model below; only the model is let
    // go.
    EXPECT_EQ(resource->Release(), 0);
    EXPECT_EQ(resource->GetModel(), nullptr);
}

TEST_F(ModelResourceTest, ReloadReplacesTheModel)
{
    WriteModel("data/thing.model", demo_models::Quad());
    Manager()->MountGroup("data");
    cModelResource* resource = Manager()->GetResource<cModelResource>("thing");
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->GetModel(), nullptr);
    EXPECT_FALSE(resource->GetModel()->HasTextureAnimation());

    WriteModel("data/thing.model", demo_models::SpriteSheet());
    // Loads again into the same resource, whose pointer stays valid. The model inside may be a new
    // object, so it is fetched anew below and not kept across the call.
    EXPECT_TRUE(resource->Load());
    ASSERT_NE(resource->GetModel(), nullptr);
    EXPECT_TRUE(resource->GetModel()->HasTextureAnimation());
    EXPECT_EQ(resource->GetModel()->GetBoundingBox().max, cVector3d(64, 64, 0));

    // A source that yields nothing keeps what is held.
    fs::remove("data/thing.model");
    EXPECT_FALSE(resource->Load());
    EXPECT_NE(resource->GetModel(), nullptr);
    // Gives back the reference taken by the fetch above.
    resource->Release();
}

TEST_F(ModelResourceTest, CorruptFileLeavesTheResourceWithoutModel)
{
    sModelData broken = demo_models::Quad();
    // Six indices with a start of 6 leave no room for the two triangles, so the mesh fails its
    // range check; the second file fails as early as its first fields.
    broken.subsets[0].startIndex = 6;
    WriteModel("data/broken.model", broken);
    WriteFile("data/garbage.model", "not a model at all");
    Manager()->MountGroup("data");
    for (const char* name : {"broken", "garbage"})
    {
        SCOPED_TRACE(name);
        CaptureStderr();
        cModelResource* resource = Manager()->GetResource<cModelResource>(name);
        const std::string log = GetCapturedStderr();
        // The file was found, so there is a resource, unlike for an unknown name, which gives
        // null. It just holds no model, and callers have to check both.
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetModel(), nullptr);
        EXPECT_NE(log.find(std::string("Model ") + name + " is refused"), std::string::npos) << log;
        resource->Release();
    }
}

TEST_F(ModelResourceTest, ReferenceCachesTheModelAndCountsItsCopies)
{
    WriteModel("data/quad.model", demo_models::Quad());
    Manager()->MountGroup("data");
    // A plain pointer that holds no reference, declared outside the block so the count can be read
    // once the reference object is gone. This works because the resource object stays alive at a
    // count of zero.
    cModelResource* resource = nullptr;
    {
        cModelReference reference("quad");
        ASSERT_NE(reference.GetResource(), nullptr);
        resource = reference.GetResource();
        EXPECT_EQ(reference.GetModel(), resource->GetModel());
        ASSERT_NE(reference.GetModel(), nullptr);
        EXPECT_EQ(resource->GetReferenceCount(), 1);
        {
            // The copy shares the model and takes a reference of its own, given back at the end of
            // its block.
            cModelReference copy = reference;
            EXPECT_EQ(copy.GetModel(), reference.GetModel());
            EXPECT_EQ(resource->GetReferenceCount(), 2);
        }
        EXPECT_EQ(resource->GetReferenceCount(), 1);

        // An empty handle releases the old resource. The cached model pointer has to be cleared
        // with it, or it would point at the model freed when the count reached zero.
        reference.SetResource(cResourceHandle<cModelResource>());
        EXPECT_EQ(reference.GetModel(), nullptr);
        EXPECT_EQ(resource->GetReferenceCount(), 0);
        EXPECT_EQ(resource->GetModel(), nullptr);

        // The same resource comes back to one reference and has to load its model again, as it was
        // dropped at zero.
        reference.SetResource(cResourceHandle<cModelResource>("quad"));
        EXPECT_EQ(resource->GetReferenceCount(), 1);
        EXPECT_NE(reference.GetModel(), nullptr);
    }
    EXPECT_EQ(resource->GetReferenceCount(), 0);

    CaptureStderr();
    // Captured because a missing file logs a line; the reference itself is still a valid object
    // that tests as false.
    cModelReference missing("missing");
    GetCapturedStderr();
    EXPECT_EQ(missing.GetModel(), nullptr);
    EXPECT_FALSE(missing);
}
