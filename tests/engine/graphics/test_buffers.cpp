/*
 * Tests vertex and index buffers, the quad index, colour and plane helpers, and the list of
 * objects told about device loss and reset. The buffer tests mostly run without a device and check
 * sizes, pointers and bytes, walking one buffer through a table of steps where earlier state
 * matters. Two pieces of state outlive a single test: the bound vertex buffer in GetRenderState()
 * and the device-object list. Objects must therefore leave both when they are destroyed, and the
 * threaded list test fails if anything from an earlier test is still registered.
 */
#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "engine/graphics/cIndexBuffer.h"
#include "engine/graphics/cStencilBuffer.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
using platform::DeclType;
using platform::DeclUsage;
using platform::VertexElement;

// The answer for a component the format lacks; it has to differ from 0, which is a real offset.
constexpr u32 kNotPresent = cVertexBuffer::kNotPresent;
// Position, diffuse, one texture set: the engine's quad vertex, 24 bytes.
constexpr i32 kFvfXyzDiffuseTex1 = 0x142;
// Position (12 bytes), normal (12), diffuse (4) and two texture sets of 8 bytes each, which puts
// the sets at 28 and 36.
constexpr i32 kFvfXyzNormalDiffuseTex2 = 0x252;

// The stream is left at its default; the usage index tells apart elements of the same usage, such
// as several texture sets.
VertexElement Element(u16 offset, DeclType type, DeclUsage usage, u8 index = 0)
{
    VertexElement e;
    e.offset = offset;
    e.type = type;
    e.usage = usage;
    e.usageIndex = index;
    return e;
}

// Closes a declaration. The tests count this marker in the size they pass along with the elements.
VertexElement EndElement()
{
    VertexElement e;
    e.stream = platform::kDeclarationEndStream;
    e.type = DeclType::Unused;
    return e;
}

// FLOAT3 position, FLOAT3 normal, FLOAT2 texture set 0, end marker.
std::vector<VertexElement> PositionNormalTexDeclaration()
{
    return {Element(0, DeclType::Float3, DeclUsage::Position),
            Element(12, DeclType::Float3, DeclUsage::Normal),
            Element(24, DeclType::Float2, DeclUsage::TexCoord), EndElement()};
}

// Byte i is seed + 7 * i modulo 256. Vertices of 24 bytes that follow each other differ by 168 in
// each byte, so a copy that starts at the wrong vertex is noticed.
std::vector<u8> Pattern(size_t bytes, u8 seed)
{
    std::vector<u8> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<u8>(seed + i * 7);
    return data;
}

// ---------------------------------------------------------------- vertex buffers

TEST(VertexBuffer, CapacityGrowsByATenthPlusTwo)
{
    struct Step
    {
        u32 resizeTo;
        u32 capacity;
        u32 used;
    };
    // 100 -> 112 (100 + 10 + 2); 112 fits; 113 does not (113 + 11 + 2); shrinking keeps the capacity.
    const Step steps[] = {{100, 112, 100}, {112, 112, 112}, {113, 126, 113}, {40, 126, 40}, {0, 126, 0}};
    // One buffer goes through all the steps, so their order matters: the capacity of 126 in the
    // last two rows is left over from the resize to 113.
    cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
    for (const Step& step : steps)
    {
        buffer.Resize(step.resizeTo);
        EXPECT_EQ(buffer.GetCapacity(), step.capacity) << "after Resize(" << step.resizeTo << ")";
        EXPECT_EQ(buffer.GetUsedCount(), step.used) << "after Resize(" << step.resizeTo << ")";
    }
    // The last step was Resize(0), so this shows that emptying the buffer keeps its storage.
    EXPECT_TRUE(buffer.HasBuffer());
}

TEST(VertexBuffer, LockIsCutToTheUsedVertices)
{
    cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
    ASSERT_EQ(buffer.GetStride(), 24u);
    buffer.Resize(8);
    auto* base = static_cast<u8*>(buffer.Lock(0, 0, false));
    ASSERT_NE(base, nullptr);

    struct Case
    {
        u32 first;
        u32 count;
        long expectedVertex; // -1: null
    };
    // Resize(8) leaves room for 10 vertices (8 + 0 + 2), yet vertex 8 is refused because the limit
    // is the used count. A count of 0 is accepted for a used first vertex, and a count that runs
    // past the end, such as 100 from vertex 5, is cut rather than refused.
    const Case cases[] = {{5, 0, 5}, {5, 100, 5}, {7, 1, 7}, {8, 1, -1}, {8, 0, -1}, {200, 0, -1}, {0, 8, 0}};
    for (const Case& c : cases)
    {
        void* p = buffer.Lock(c.first, c.count, false);
        if (c.expectedVertex < 0)
            EXPECT_EQ(p, nullptr) << "Lock(" << c.first << ", " << c.count << ")";
        else
            EXPECT_EQ(p, base + c.expectedVertex * 24) << "Lock(" << c.first << ", " << c.count << ")";
        // Also runs after a refused lock, so Unlock has to tolerate a Lock that returned null.
        buffer.Unlock();
    }

    cVertexBuffer empty(kFvfXyzDiffuseTex1, nullptr, 0);
    // Locking must not create storage as a side effect, which the next check confirms.
    EXPECT_EQ(empty.Lock(0, 0, true), nullptr);
    EXPECT_FALSE(empty.HasBuffer());
}

TEST(VertexBuffer, WriteCopiesAtMostTheUsedCount)
{
    cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
    // Reserve sets the capacity to exactly 12 without the growth margin and leaves the used count
    // alone; the resize to 4 then fits inside it.
    buffer.Reserve(12);
    buffer.Resize(4);
    const std::vector<u8> zeros(12 * 24, 0);
    // Zeroes the four used vertices only. The later check on vertices 4 to 11 thus also depends on
    // new storage starting out as zeros.
    std::memcpy(buffer.Lock(0, 0, true), zeros.data(), 4 * 24);

    const std::vector<u8> ten = Pattern(10 * 24, 3);
    // Ten vertices are offered and would fit in the room for 12, but the used count of 4 sets the
    // limit.
    buffer.Write(ten.data(), 10);
    EXPECT_EQ(buffer.GetUsedCount(), 4u);
    EXPECT_EQ(buffer.GetCapacity(), 12u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), ten.data(), 4 * 24), 0);
    // Vertex 4 lies in the spare room and must not have been written.
    EXPECT_EQ(std::memcmp(buffer.GetData() + 4 * 24, zeros.data(), 8 * 24), 0);

    cVertexBuffer unused(kFvfXyzDiffuseTex1, nullptr, 0);
    unused.Reserve(4);
    unused.Write(ten.data(), 10); // nothing used: nothing copied, no crash
    EXPECT_EQ(unused.GetUsedCount(), 0u);
}

TEST(VertexBuffer, SetVerticesHoldsExactlyThoseVertices)
{
    cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
    const std::vector<u8> data = Pattern(50 * 24, 11);
    buffer.SetVertices(data.data(), 50);
    EXPECT_EQ(buffer.GetUsedCount(), 50u);
    // Growth follows the same rule as Resize: 50 + 5 + 2 = 57.
    EXPECT_EQ(buffer.GetCapacity(), 57u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), data.data(), data.size()), 0);

    // Fewer vertices reuse the room.
    buffer.SetVertices(data.data() + 24, 3);
    EXPECT_EQ(buffer.GetUsedCount(), 3u);
    EXPECT_EQ(buffer.GetCapacity(), 57u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), data.data() + 24, 3 * 24), 0);

    buffer.SetVertices(data.data(), 0);
    EXPECT_EQ(buffer.GetUsedCount(), 0u);
    EXPECT_EQ(buffer.Lock(0, 0, false), nullptr);
}

TEST(VertexBuffer, DeclarationStrideCountsEveryElementWhereItSits)
{
    const std::vector<VertexElement> declaration = PositionNormalTexDeclaration();
    cVertexBuffer buffer(cVertexBuffer::kDeclarationFormat, declaration.data(), declaration.size());
    EXPECT_EQ(buffer.GetFormat(), -1);
    // The last element starts at 24 and takes two 4-byte floats, so the stride is 24 + 8 = 32. The
    // end marker adds nothing.
    EXPECT_EQ(buffer.GetStride(), 32u);

    // A FLOAT4 and a UBYTE4 element count too.
    const std::vector<VertexElement> wide = {Element(0, DeclType::Float4, DeclUsage::Position),
                                             Element(16, DeclType::UByte4, DeclUsage::BlendIndices),
                                             Element(20, DeclType::Float2, DeclUsage::TexCoord),
                                             EndElement()};
    cVertexBuffer wideBuffer(cVertexBuffer::kDeclarationFormat, wide.data(), wide.size());
    // The four bytes of the UByte4 at 16 bring the last element to 20, and its 8 bytes end at 28.
    EXPECT_EQ(wideBuffer.GetStride(), 28u);
    EXPECT_EQ(wideBuffer.GetComponentOffset(0x100), kNotPresent); // usage index 1 is absent
    EXPECT_EQ(wideBuffer.GetComponentOffset(0x000), 20u);

    // A second declaration over a declaration is the same format: nothing changes, content stays.
    buffer.Resize(3);
    // The two declarations share one format value, and that value decides whether anything
    // changes. To switch layouts a caller has to go through another format or make a new buffer;
    // here the stride would otherwise have become 28.
    buffer.SetFormat(cVertexBuffer::kDeclarationFormat, wide.data(), wide.size());
    EXPECT_EQ(buffer.GetStride(), 32u);
    EXPECT_EQ(buffer.GetUsedCount(), 3u);

    // A real format change drops the storage.
    buffer.SetFormat(kFvfXyzDiffuseTex1, nullptr, 0);
    EXPECT_EQ(buffer.GetStride(), 24u);
    EXPECT_EQ(buffer.GetUsedCount(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_FALSE(buffer.HasBuffer());
}

TEST(VertexBuffer, ComponentOffsetsAreNeverMadeUp)
{
    const std::vector<VertexElement> declaration = PositionNormalTexDeclaration();
    cVertexBuffer quad(kFvfXyzDiffuseTex1, nullptr, 0);
    cVertexBuffer model(kFvfXyzNormalDiffuseTex2, nullptr, 0);
    cVertexBuffer declared(cVertexBuffer::kDeclarationFormat, declaration.data(), declaration.size());

    struct Case
    {
        const char* what;
        const cVertexBuffer* buffer;
        u32 component;
        u32 offset;
    };
    // The component codes are read differently per format kind. In a coded format 0x100 is the
    // first texture set and 0x200 the second, so 0x100 on the quad gives 16, the same as 0x000. In
    // a declaration the same bits are the usage index, so 0x100 asks for index 1 and finds
    // nothing.
    const Case cases[] = {
        {"quad position", &quad, 0x2, 0},
        {"quad normal", &quad, 0x10, kNotPresent},
        {"quad diffuse", &quad, 0x40, 12},
        {"quad set 0", &quad, 0x000, 16},
        {"quad set 1", &quad, 0x100, 16},
        {"quad set 2", &quad, 0x200, kNotPresent},
        {"model normal", &model, 0x10, 12},
        {"model diffuse", &model, 0x40, 24},
        {"model set 1", &model, 0x100, 28},
        {"model set 2", &model, 0x200, 36},
        {"model set 3", &model, 0x300, kNotPresent},
        {"declared position", &declared, 0x2, 0},
        {"declared normal", &declared, 0x10, 12},
        {"declared diffuse", &declared, 0x40, kNotPresent},
        {"declared set 0", &declared, 0x000, 24},
        {"declared set 1", &declared, 0x100, kNotPresent},
        {"unknown bit", &model, 0x80, kNotPresent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.buffer->GetComponentOffset(c.component), c.offset) << c.what;
}

TEST(VertexBuffer, OnlyDynamicBuffersAreDeviceObjects)
{
    auto buffer = std::make_unique<cVertexBuffer>(kFvfXyzDiffuseTex1, nullptr, 0);
    EXPECT_FALSE(cDirectXGraphicsObject::IsInDeviceList(buffer.get()));
    buffer->Resize(10);
    // Joins the device list. The storage made by the resize is dropped, so contents must be filled
    // in after the switch, not before.
    buffer->SetDynamic(true);
    EXPECT_TRUE(cDirectXGraphicsObject::IsInDeviceList(buffer.get()));
    // Switching drops the storage.
    EXPECT_EQ(buffer->GetCapacity(), 0u);
    buffer->SetDynamic(false);
    EXPECT_FALSE(cDirectXGraphicsObject::IsInDeviceList(buffer.get()));
    // Made dynamic again so that the destructor has a list entry to remove.
    buffer->SetDynamic(true);
    // Taken before the object goes away; afterwards it serves only as a value to look up and is
    // not dereferenced.
    cDirectXGraphicsObject* address = buffer.get();
    buffer.reset();
    EXPECT_FALSE(cDirectXGraphicsObject::IsInDeviceList(address));
}

TEST(VertexBuffer, AFormatChangeForgetsTheBinding)
{
    cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
    // The temporary pattern lives until the end of this statement, so its data must be copied
    // within the call.
    buffer.SetVertices(Pattern(4 * 24, 1).data(), 4);
    buffer.Bind(); // no device: only the bookkeeping
    EXPECT_EQ(GetRenderState().boundVertexBuffer.load(), &buffer);
    buffer.Bind();
    EXPECT_EQ(GetRenderState().boundVertexBuffer.load(), &buffer);
    // New storage must reach the device at the next Bind.
    buffer.Resize(500);
    // Four vertices gave room for 6 (4 + 0 + 2), so 500 forces new storage. If the old binding
    // stayed, the next Bind would take the buffer for bound and skip it.
    EXPECT_EQ(GetRenderState().boundVertexBuffer.load(), nullptr);
    buffer.Bind();
    buffer.SetFormat(0x102, nullptr, 0);
    EXPECT_EQ(GetRenderState().boundVertexBuffer.load(), nullptr);
    {
        // Bound and then destroyed at the end of the block; its destructor must clear the global
        // pointer, which would otherwise dangle.
        cVertexBuffer other(0x102, nullptr, 0);
        other.Bind();
    }
    EXPECT_EQ(GetRenderState().boundVertexBuffer.load(), nullptr) << "a deleted buffer stayed bound";
}

// ---------------------------------------------------------------- index buffers

TEST(IndexBuffer, SetDataLeavesExactlyTheCount)
{
    const std::vector<u16> indices = BuildQuadIndices(kQuadIndexCount);
    cIndexBuffer buffer;
    // Index data gets exactly the room it needs, unlike SetVertices with its spare tenth.
    buffer.SetData(indices.data(), kQuadIndexCount);
    EXPECT_EQ(buffer.GetCapacity(), kQuadIndexCount);
    EXPECT_EQ(buffer.GetUsedCount(), kQuadIndexCount);
    EXPECT_EQ(std::memcmp(buffer.GetData(), indices.data(), indices.size() * 2), 0);

    // Smaller data shrinks the capacity to exactly that.
    buffer.SetData(indices.data(), 6);
    EXPECT_EQ(buffer.GetCapacity(), 6u);
    EXPECT_EQ(buffer.GetUsedCount(), 6u);
}

TEST(IndexBuffer, AppendKeepsEarlierIndicesWhenItGrows)
{
    cIndexBuffer buffer;
    std::vector<u16> expected;
    for (u16 round = 0; round < 6; ++round)
    {
        std::vector<u16> part(37 + round * 13);
        // Values start at 1000 times the round and no round has more than 102 indices, so the
        // ranges don't overlap and a lost or misplaced part shows. The sizes run 37, 50, 63, 76,
        // 89 and 102, 417 indices in total.
        for (size_t i = 0; i < part.size(); ++i)
            part[i] = static_cast<u16>(round * 1000 + i);
        buffer.Append(part.data(), static_cast<u32>(part.size()));
        expected.insert(expected.end(), part.begin(), part.end());
    }
    ASSERT_EQ(buffer.GetUsedCount(), expected.size());
    // Leaves the growth step open; what counts is that earlier contents survive the move to larger
    // storage.
    EXPECT_GE(buffer.GetCapacity(), buffer.GetUsedCount());
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected.data(), expected.size() * 2), 0);
}

TEST(IndexBuffer, LockIsCutToTheUsedIndices)
{
    cIndexBuffer buffer;
    EXPECT_EQ(buffer.Lock(0, 0), nullptr);
    buffer.Resize(10);
    // 10 + 1 + 2 = 13, the vertex buffer's growth rule.
    EXPECT_EQ(buffer.GetCapacity(), 13u);
    u16* base = buffer.Lock(0, 0);
    ASSERT_NE(base, nullptr);
    // Index 9 is the last one used, so a request for 5 is cut instead of refused. Index 10 lies in
    // the spare room and gives null.
    EXPECT_EQ(buffer.Lock(9, 5), base + 9);
    EXPECT_EQ(buffer.Lock(10, 1), nullptr);
}

// ---------------------------------------------------------------- helpers

TEST(QuadIndices, TwoTrianglesPerQuadWrappingAt16BitIndices)
{
    // 180000 indices make 30000 quads of 6. Each quad has 4 vertices of its own and is split into
    // corners 0, 1, 2 and 2, 3, 0.
    const std::vector<u16> indices = BuildQuadIndices(kQuadIndexCount);
    ASSERT_EQ(indices.size(), 180000u);
    const u16 firstTwo[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], firstTwo[i]) << i;
    // The last quad that fits in 16 bits, then the wrap back to vertex 0.
    const size_t last = (kMaxQuadsPerBatch - 1) * 6;
    // 16-bit indices reach 65536 vertices, or 16384 quads. The last of these starts at 16383 * 4 =
    // 65532, and its fifth index is corner 3, vertex 65535.
    EXPECT_EQ(indices[last], 65532);
    EXPECT_EQ(indices[last + 4], 65535);
    EXPECT_EQ(indices[kMaxQuadsPerBatch * 6], 0);
    EXPECT_EQ(indices[kMaxQuadsPerBatch * 6 + 1], 1);
    // The final index is corner 0 of quad 29999: 119996 - 65536 = 54460.
    EXPECT_EQ(indices.back(), static_cast<u16>((29999 * 4) & 0xFFFF));
}

TEST(MakeColorArgb, PacksAndClampsEachComponent)
{
    // NaN compares false with everything, so a clamp written as plain comparisons can let it
    // through. The last row expects 0 for such a component.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case
    {
        f32 a, r, g, b;
        u32 expected;
    };
    // Components are scaled by 255: 0.5 gives 127.5, kept as 0x7F, and 0.1 gives 25.5, kept as
    // 0x19. Values above 1 become 0xFF and negative ones 0.
    const Case cases[] = {
        {1, 1, 1, 1, 0xFFFFFFFF},         {0, 0, 0, 0, 0x00000000},
        {1, 0, 0, 0, 0xFF000000},         {0.5f, 0.25f, 0.75f, 0.1f, 0x7F3FBF19}, // truncated, not rounded
        {1, 1.2f, 0, 0, 0xFFFF0000}, // unclamped red would carry into alpha
        {0.5f, -0.5f, 1, -3, 0x7F00FF00}, {2, 0.5f, 0.5f, 0.5f, 0xFF7F7F7F},
        {nan, 1, nan, 0, 0x00FF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeColorArgb(c.a, c.r, c.g, c.b), c.expected)
            << c.a << " " << c.r << " " << c.g << " " << c.b;
}

TEST(PlaneFromPoints, KeepsTheSideOfTheRightHandNormal)
{
    // Points (maxX, minY, minZ), (minX, minY, minZ), (minX, minY, maxZ) keep y >= minY.
    const cPlane bottom = PlaneFromPoints({100, 50, 0}, {10, 50, 0}, {10, 50, 5});
    // The first edge is (-90, 0, 0) and the third point lies (-90, 0, 5) from the first; their
    // cross product is (0, 450, 0). Scaled to unit length it is (0, 1, 0), and d = -50 puts y = 50
    // on the plane. Listing the points in reverse would flip the kept side.
    EXPECT_FLOAT_EQ(bottom.a, 0.0f);
    EXPECT_FLOAT_EQ(bottom.b, 1.0f);
    EXPECT_FLOAT_EQ(bottom.c, 0.0f);
    EXPECT_FLOAT_EQ(bottom.d, -50.0f);
    EXPECT_GT(bottom.DotCoord({20, 51, 0}), 0.0f);
    EXPECT_LT(bottom.DotCoord({20, 49, 0}), 0.0f);
}

// ---------------------------------------------------------------- the device-object list

struct Recorder : cDirectXGraphicsObject
{
    Recorder(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name))
    {
        // There is no matching removal here: the tests count on the base class to take the object
        // off the list when it is destroyed.
        AddToDeviceList(this);
    }
    void OnLostDevice() override
    {
        // Logged before the hook runs, so the entry stands ahead of whatever the hook causes.
        log->push_back(name + " lost");
        if (onLost)
            onLost();
    }
    void OnResetDevice() override { log->push_back(name + " reset"); }

    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onLost;
};

TEST(DeviceObjectList, CallbacksRunInListOrderOverASnapshot)
{
    std::vector<std::string> log;
    auto a = std::make_unique<Recorder>(&log, "a");
    auto b = std::make_unique<Recorder>(&log, "b");
    // c lives in storage of its own, so that a newcomer can be made at its very address.
    alignas(Recorder) unsigned char storage[sizeof(Recorder)];
    // Placement new ties c to no owner, so its destructor has to be called by hand, both in the
    // hook and at the end of the test.
    Recorder* c = new (storage) Recorder(&log, "c");
    std::unique_ptr<Recorder> late;
    // a's loss deletes c and adds two newcomers, one where c was: c must not be called, the
    // newcomers neither.
    a->onLost = [&]
    {
        c->~Recorder();
        // The newcomer sits at the address the running notification already holds for c. Checking
        // that the address is still listed would therefore call it by mistake; the check has to
        // tell one registration from another.
        c = new (storage) Recorder(&log, "reborn");
        late = std::make_unique<Recorder>(&log, "late");
    };
    cDirectXGraphicsObject::AddToDeviceList(b.get()); // twice: still one entry
    cDirectXGraphicsObject::NotifyLostDevice();
    EXPECT_EQ(log, (std::vector<std::string>{"a lost", "b lost"}));

    log.clear();
    a->onLost = nullptr;
    cDirectXGraphicsObject::NotifyResetDevice();
    // The newcomers missed the loss but are listed by now, so they get the reset, in the order
    // they joined.
    EXPECT_EQ(log, (std::vector<std::string>{"a reset", "b reset", "reborn reset", "late reset"}));
    // Takes the object off the list before its storage goes out of scope; otherwise the list would
    // keep a dangling pointer.
    c->~Recorder();
}

TEST(DeviceObjectList, ThreadsMayJoinAndLeaveWhileTheDeviceResets)
{
    std::atomic<bool> stop{false};
    std::atomic<int> made{0};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t)
        loaders.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    // Each pass joins the list through SetDynamic and leaves it when the buffer
                    // goes out of scope, while the main thread is sending notifications.
                    cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
                    buffer.SetDynamic(true);
                    buffer.SetVertices(Pattern(24 * 8, 1).data(), 8);
                    made.fetch_add(1);
                }
            });
    std::vector<std::string> log;
    Recorder fixed(&log, "fixed");
    int resets = 0;
    // Goes on until both goals are met, at least 2000 buffers and 200 rounds, so that neither side
    // finishes before the other has done real work.
    while (made.load() < 2000 || resets < 200)
    {
        cDirectXGraphicsObject::NotifyLostDevice();
        cDirectXGraphicsObject::NotifyResetDevice();
        ++resets;
    }
    // The loaders use local variables by reference and must be joined before those die. Joining
    // also ensures that their buffers have left the list before it is compared.
    stop.store(true);
    for (std::thread& loader : loaders)
        loader.join();
    // The fixed object stays listed throughout, so it must log one loss and one reset per round,
    // with none skipped or doubled.
    EXPECT_EQ(log.size(), static_cast<size_t>(resets) * 2);
    EXPECT_EQ(cDirectXGraphicsObject::GetDeviceObjects(), std::vector<cDirectXGraphicsObject*>{&fixed});
}

TEST(StencilBuffer, JoinsTheListAndKeepsItsDescriptionThroughAReset)
{
    auto stencil = std::make_unique<cStencilBuffer>();
    EXPECT_TRUE(cDirectXGraphicsObject::IsInDeviceList(stencil.get()));
    EXPECT_EQ(stencil->GetFormat(), 75u);
    // The callbacks are called directly here. OnResetDevice takes no arguments, so the stencil
    // buffer can rebuild its surface only from what it kept through the loss.
    stencil->OnLostDevice();
    EXPECT_FALSE(stencil->HasSurface());
    stencil->OnResetDevice();
    EXPECT_TRUE(stencil->HasSurface());
    cDirectXGraphicsObject* address = stencil.get();
    stencil.reset();
    EXPECT_FALSE(cDirectXGraphicsObject::IsInDeviceList(address));
}
} // namespace
