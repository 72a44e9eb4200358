/*
 * Stands in for a graphics device by keeping the state it is given and a list of calls, without
 * drawing. Setters check their arguments, store the value and append a RecordedCall through
 * Record. A draw is checked against the current vertex and index sources, then RecordDraw copies
 * the state and vertices in effect, so later changes leave the entry alone. The call list and
 * texture table share m_lock; the other state is touched without it, so state and draw calls
 * belong on one thread. The getters return copies or plain values.
 */
#include "platform/testing/RecordingRenderDevice.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// Starting value of the transforms after a reset, and what GetTransform returns for a type out of
// range.
constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Bounds each side of textures, render targets and the back buffer given to Reset: 8192 is
// accepted, 8193 refused.
constexpr int kMaxTextureSize = 8192;
} // namespace

// Vertex i counts in drawn order, not in the caller's vertex buffer, because RecordDraw has
// already resolved the indices. With a stride of 32 and three vertices (96 bytes), i = 2 ends
// exactly at 96 and is read, while i = 3 would need 128 and gives zeros.
std::array<float, 3> RecordedCall::GetPosition(std::uint32_t i) const
{
    const std::uint32_t stride = layout.GetStride();
    const VertexComponent& p = layout.GetPosition();
    if (!p.IsPresent() || stride == 0 || static_cast<std::size_t>(i + 1) * stride > vertices.size())
        return {0, 0, 0};
    std::array<float, 3> out{};
    // The vertices are raw bytes with no promise of float alignment, so the three floats are
    // copied out rather than read through a cast pointer.
    std::memcpy(out.data(), vertices.data() + static_cast<std::size_t>(i) * stride + p.offset,
                sizeof(float) * 3);
    return out;
}

// The size has to be stored before ResetState, which builds the viewport from it. Nothing is
// recorded, so a new device starts with an empty call list.
RecordingRenderDevice::RecordingRenderDevice(int width, int height)
{
    m_caps.maxTextureStages = kMaxTextureStages;
    m_caps.compressedTextures = true;
    m_caps.availableTextureMemory = 1ull << 30;
    m_width = width;
    m_height = height;
    ResetState();
}

// Shared by the constructor and Reset. It writes the members directly instead of going through the
// setters, so the defaults do not fill the call list. Textures, recorded calls, the rejected
// count, the vertex layout and the warming flag are left as they were.
void RecordingRenderDevice::ResetState()
{
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
        m_renderStates[i] = GetDefaultRenderState(static_cast<RenderState>(i));
    for (int s = 0; s < kMaxTextureStages; ++s)
    {
        for (int i = 0; i < static_cast<int>(TextureStageState::Count); ++i)
            m_stageStates[s][i] = GetDefaultTextureStageState(s, static_cast<TextureStageState>(i));
        for (auto& f : m_samplerStates[s])
            f = kDefaultSamplerFilter;
        m_stageTextures[s] = kNoTexture;
    }
    for (auto& t : m_transforms)
        t = kIdentity;
    for (auto& p : m_clipPlanes)
        p = {};
    for (int i = 0; i < kMaxLights; ++i)
    {
        m_lights[i] = Light{};
        m_lightEnabled[i] = false;
    }
    m_material = Material{};
    m_target = kNoTexture;
    // The target was just set back to the back buffer, so the viewport covers the back buffer's
    // full size.
    m_viewport = Viewport{0, 0, m_width, m_height, 0.0f, 1.0f};
    // Forgetting the sources means a draw after a reset is rejected until SetVertexSource is
    // called again.
    m_vertices = nullptr;
    m_vertexCount = 0;
    m_indices = nullptr;
    m_indexCount = 0;
}

// Takes m_lock itself. The mutex is not recursive, so a caller that still holds the lock would
// deadlock here.
void RecordingRenderDevice::Record(RecordedCall call)
{
    std::lock_guard lock(m_lock);
    m_calls.push_back(std::move(call));
}

void RecordingRenderDevice::Record(RecordedCall::Type type, int index, int subIndex, std::uint32_t value)
{
    RecordedCall c;
    c.type = type;
    c.index = index;
    c.subIndex = subIndex;
    c.value = value;
    Record(std::move(c));
}

// A refused size returns before anything changes and leaves no entry. On success the state goes
// back to defaults first, so the recorded viewport is the new full-size one. Textures survive, and
// their handles stay valid.
bool RecordingRenderDevice::Reset(int width, int height, bool fullscreen)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return false;
    m_width = width;
    m_height = height;
    ResetState();
    RecordedCall c;
    c.type = RecordedCall::Type::Reset;
    c.value = fullscreen ? 1 : 0;
    c.viewport = m_viewport;
    Record(std::move(c));
    return true;
}

// A state out of range is dropped without an entry. A valid one is recorded even when the value is
// the same as before, so tests can count redundant calls.
void RecordingRenderDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    const int i = static_cast<int>(state);
    if (i < 0 || i >= static_cast<int>(RenderState::Count))
        return;
    m_renderStates[i] = value;
    Record(RecordedCall::Type::RenderState, i, 0, value);
}

std::uint32_t RecordingRenderDevice::GetRenderState(RenderState state) const
{
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(RenderState::Count) ? m_renderStates[i] : 0;
}

void RecordingRenderDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value)
{
    const int i = static_cast<int>(state);
    if (stage < 0 || stage >= kMaxTextureStages || i < 0 || i >= static_cast<int>(TextureStageState::Count))
        return;
    m_stageStates[stage][i] = value;
    Record(RecordedCall::Type::TextureStageState, stage, i, value);
}

void RecordingRenderDevice::SetSamplerState(int unit, SamplerState state, std::uint32_t value)
{
    const int i = static_cast<int>(state);
    if (unit < 0 || unit >= kMaxTextureStages || i < 0 || i >= static_cast<int>(SamplerState::Count))
        return;
    m_samplerStates[unit][i] = value;
    Record(RecordedCall::Type::SamplerState, unit, i, value);
}

// The matrix is copied into both the state and the entry, so the caller's array need only live for
// the call.
void RecordingRenderDevice::SetTransform(TransformType type, const float* matrix16)
{
    const int i = static_cast<int>(type);
    if (!matrix16 || i < 0 || i >= static_cast<int>(TransformType::Count))
        return;
    std::copy(matrix16, matrix16 + 16, m_transforms[i].begin());
    RecordedCall c;
    c.type = RecordedCall::Type::Transform;
    c.index = i;
    c.values = m_transforms[i];
    Record(std::move(c));
}

void RecordingRenderDevice::SetClipPlane(int index, const float* plane4)
{
    if (!plane4 || index < 0 || index >= kMaxClipPlanes)
        return;
    std::copy(plane4, plane4 + 4, m_clipPlanes[index].begin());
    RecordedCall c;
    c.type = RecordedCall::Type::ClipPlane;
    c.index = index;
    // A plane fills only the first four of the 16 values; the rest stay 0.
    std::copy(plane4, plane4 + 4, c.values.begin());
    Record(std::move(c));
}

// The viewport is stored as given, with no check against the size of the target.
void RecordingRenderDevice::SetViewport(const Viewport& viewport)
{
    m_viewport = viewport;
    RecordedCall c;
    c.type = RecordedCall::Type::Viewport;
    c.viewport = viewport;
    Record(std::move(c));
}

void RecordingRenderDevice::SetLight(int index, const Light& light)
{
    if (index < 0 || index >= kMaxLights)
        return;
    m_lights[index] = light;
    RecordedCall c;
    c.type = RecordedCall::Type::Light;
    c.index = index;
    c.light = light;
    Record(std::move(c));
}

// The switch is kept apart from the light's parameters: SetLight does not turn a light on, and
// disabling one keeps its parameters.
void RecordingRenderDevice::EnableLight(int index, bool enable)
{
    if (index < 0 || index >= kMaxLights)
        return;
    m_lightEnabled[index] = enable;
    Record(RecordedCall::Type::LightEnable, index, 0, enable ? 1 : 0);
}

void RecordingRenderDevice::SetMaterial(const Material& material)
{
    m_material = material;
    RecordedCall c;
    c.type = RecordedCall::Type::Material;
    c.material = material;
    Record(std::move(c));
}

// The entry takes the viewport and target of this moment, so a test can tell which surface and
// area a clear was meant for after both have changed.
void RecordingRenderDevice::Clear(std::uint32_t flags, std::uint32_t argb, float depth)
{
    RecordedCall c;
    c.type = RecordedCall::Type::Clear;
    c.value = flags;
    c.color = argb;
    c.values[0] = depth;
    c.viewport = m_viewport;
    c.target = m_target;
    Record(std::move(c));
}

// Only the pointer is kept, and no entry is made. The memory must stay valid until the last draw
// that uses it, and a draw copies the bytes as they are at that time.
void RecordingRenderDevice::SetVertexSource(const void* vertices, std::uint32_t vertexCount,
                                            const VertexLayout& layout)
{
    m_vertices = static_cast<const std::uint8_t*>(vertices);
    m_vertexCount = vertexCount;
    m_layout = layout;
}

// The indices are borrowed in the same way as the vertices and are read when DrawIndexedPrimitive
// runs.
void RecordingRenderDevice::SetIndexSource(const std::uint16_t* indices, std::uint32_t indexCount)
{
    m_indices = indices;
    m_indexCount = indexCount;
}

// Completes an entry begun by one of the two draw methods. They must have checked that there is a
// vertex source and that each number in vertexOrder lies inside it, because the copy at the end
// does no checks. drawingState is a flat list, so two draws with equal lists had the same drawing
// state; each active stage adds its stage states, its sampler states and one format.
void RecordingRenderDevice::RecordDraw(RecordedCall c, const std::vector<std::uint32_t>& vertexOrder)
{
    const std::uint32_t stride = m_layout.GetStride();
    c.target = m_target;
    std::copy(std::begin(m_stageTextures), std::end(m_stageTextures), c.textures.begin());
    c.layout = m_layout;
    c.vertexCount = static_cast<std::uint32_t>(vertexOrder.size());
    c.viewport = m_viewport;
    c.warming = m_warming;
    // Draws that differ only in the ambient colour or texture factor therefore get equal lists.
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
        if (i != static_cast<int>(RenderState::Ambient) && i != static_cast<int>(RenderState::TextureFactor))
            c.drawingState.push_back(m_renderStates[i]);
    for (int stage = 0; stage < kMaxTextureStages; ++stage)
    {
        // Stages after the first disabled one add nothing, whatever is set on them. The textures
        // array above still holds the handles of all stages.
        if (m_stageStates[stage][static_cast<int>(TextureStageState::ColorOp)] == TextureOpDisable)
            break;
        c.drawingState.insert(c.drawingState.end(), std::begin(m_stageStates[stage]),
                              std::end(m_stageStates[stage]));
        c.drawingState.insert(c.drawingState.end(), std::begin(m_samplerStates[stage]),
                              std::end(m_samplerStates[stage]));
        // The lock lasts for one pass of the loop and is free again before Record takes it below.
        std::lock_guard lock(m_lock);
        // A handle missing from the table, such as that of a destroyed texture, adds 0 as its
        // format.
        auto texture = m_textures.find(m_stageTextures[stage]);
        c.drawingState.push_back(
            texture == m_textures.end() ? 0u : static_cast<std::uint32_t>(texture->second.format));
    }
    c.drawingState.push_back(m_layout.GetFvf());
    c.drawingState.push_back(m_layout.GetStride());
    c.drawingState.push_back(m_target == kNoTexture ? 1u : 0u);
    // Vertices are laid out in drawn order, and one used twice is stored twice. With order {0, 2,
    // 1} and a stride of 24, source vertex 2 lands at byte 24.
    c.vertices.resize(vertexOrder.size() * stride);
    for (std::size_t i = 0; i < vertexOrder.size(); ++i)
        std::memcpy(&c.vertices[i * stride], m_vertices + static_cast<std::size_t>(vertexOrder[i]) * stride,
                    stride);
    Record(std::move(c));
}

// The count is 64 bits wide so that neither the product nor startVertex + count can wrap. Two
// triangles from vertex 3 need 9 vertices: a source of 9 passes, one of 8 is rejected. A draw of
// no triangles is ignored and not counted as rejected.
void RecordingRenderDevice::DrawPrimitive(std::uint32_t startVertex, std::uint32_t triangleCount)
{
    const std::uint64_t count = static_cast<std::uint64_t>(triangleCount) * 3;
    if (triangleCount == 0)
        return;
    if (!m_vertices || !m_layout.IsValid() || startVertex + count > m_vertexCount)
    {
        ++m_rejectedDraws;
        return;
    }
    std::vector<std::uint32_t> order(count);
    for (std::uint64_t i = 0; i < count; ++i)
        order[i] = static_cast<std::uint32_t>(startVertex + i);
    RecordedCall c;
    c.type = RecordedCall::Type::Draw;
    c.triangleCount = triangleCount;
    c.start = startVertex;
    RecordDraw(std::move(c), order);
}

// Resolves each index to a vertex before anything is recorded, so one bad index rejects the whole
// draw and leaves no partial entry.
void RecordingRenderDevice::DrawIndexedPrimitive(std::int32_t baseVertex, std::uint32_t startIndex,
                                                 std::uint32_t triangleCount)
{
    const std::uint64_t count = static_cast<std::uint64_t>(triangleCount) * 3;
    if (triangleCount == 0)
        return;
    // The index range has to be checked before the loop below reads from m_indices.
    if (!m_vertices || !m_layout.IsValid() || !m_indices || startIndex + count > m_indexCount)
    {
        ++m_rejectedDraws;
        return;
    }
    std::vector<std::uint32_t> order(count);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // Signed 64-bit arithmetic keeps a negative result visible. With baseVertex -4, index 6
        // gives vertex 2, while index 3 gives -1 and rejects the draw.
        const std::int64_t v = static_cast<std::int64_t>(baseVertex) + m_indices[startIndex + i];
        if (v < 0 || v >= static_cast<std::int64_t>(m_vertexCount))
        {
            ++m_rejectedDraws;
            return;
        }
        order[i] = static_cast<std::uint32_t>(v);
    }
    RecordedCall c;
    c.type = RecordedCall::Type::DrawIndexed;
    c.triangleCount = triangleCount;
    c.start = startIndex;
    c.baseVertex = baseVertex;
    RecordDraw(std::move(c), order);
}

// A format for which GetTextureDataSize gives 0 is refused like a bad size. Handles come from a
// counter and destroying a texture does not give its handle back, so an old handle does not come
// to mean the next texture made.
TextureHandle RecordingRenderDevice::CreateTexture(int width, int height, int formatCode)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        GetTextureDataSize(formatCode, width, height) == 0)
        return kNoTexture;
    std::lock_guard lock(m_lock);
    const TextureHandle h = m_nextHandle++;
    TextureInfo& t = m_textures[h];
    t.width = width;
    t.height = height;
    t.format = formatCode;
    return h;
}

// The size must match the format and dimensions exactly, and render targets take no uploads. A
// good upload replaces the pixels and raises the texture's own counter; it makes no entry in the
// call list.
bool RecordingRenderDevice::UploadTexture(TextureHandle texture, const void* pixels, std::size_t size)
{
    if (!pixels)
        return false;
    std::lock_guard lock(m_lock);
    auto it = m_textures.find(texture);
    if (it == m_textures.end() || it->second.renderTarget ||
        size != GetTextureDataSize(it->second.format, it->second.width, it->second.height))
        return false;
    const auto* p = static_cast<const std::uint8_t*>(pixels);
    it->second.pixels.assign(p, p + size);
    ++it->second.uploads;
    return true;
}

// An unknown handle does nothing. Stages that had the texture set keep its handle.
void RecordingRenderDevice::DestroyTexture(TextureHandle texture)
{
    std::lock_guard lock(m_lock);
    m_textures.erase(texture);
}

// The handle is not looked up, so an unknown one is stored and recorded as it is.
void RecordingRenderDevice::SetTexture(int stage, TextureHandle texture)
{
    if (stage < 0 || stage >= kMaxTextureStages)
        return;
    m_stageTextures[stage] = texture;
    Record(RecordedCall::Type::SetTexture, stage, 0, texture);
}

TextureHandle RecordingRenderDevice::CreateRenderTarget(int width, int height)
{
    // CreateTexture takes m_lock itself, so the lock below can only be taken once it has returned.
    const TextureHandle h = CreateTexture(width, height, TextureFormatA8R8G8B8);
    if (h == kNoTexture)
        return h;
    std::lock_guard lock(m_lock);
    m_textures[h].renderTarget = true;
    return h;
}

// kNoTexture selects the back buffer. Success also resets the viewport to the whole target: a 256
// by 128 target gives a viewport of 256 by 128. A handle that is unknown or not a render target
// changes nothing and leaves no entry.
bool RecordingRenderDevice::SetRenderTarget(TextureHandle target)
{
    int w = m_width;
    int h = m_height;
    if (target != kNoTexture)
    {
        // Held only for this block, because Record locks again below.
        std::lock_guard lock(m_lock);
        auto it = m_textures.find(target);
        if (it == m_textures.end() || !it->second.renderTarget)
            return false;
        w = it->second.width;
        h = it->second.height;
    }
    m_target = target;
    m_viewport = Viewport{0, 0, w, h, 0.0f, 1.0f};
    RecordedCall c;
    c.type = RecordedCall::Type::SetRenderTarget;
    c.value = target;
    c.target = target;
    c.viewport = m_viewport;
    Record(std::move(c));
    return true;
}

// Only the request is noted: the target is not checked and its stored pixels do not change.
void RecordingRenderDevice::ColorFill(TextureHandle target, std::uint32_t argb)
{
    RecordedCall c;
    c.type = RecordedCall::Type::ColorFill;
    c.value = target;
    c.target = target;
    c.color = argb;
    Record(std::move(c));
}

bool RecordingRenderDevice::ReadPixels(TextureHandle, std::vector<std::uint8_t>& rgba, int& width,
                                       int& height)
{
    // The outputs are emptied so that a caller who ignores the result does not go on with old
    // pixels.
    rgba.clear();
    width = 0;
    height = 0;
    return false;
}

void RecordingRenderDevice::Present()
{
    Record(RecordedCall::Type::Present);
}

// Returns a copy made under the lock, so the caller can walk it while other calls are being
// recorded.
std::vector<RecordedCall> RecordingRenderDevice::GetCalls() const
{
    std::lock_guard lock(m_lock);
    return m_calls;
}

// Keeps both kinds of draw in the order they were made. Draws made while warming are included and
// can be told apart by their warming flag.
std::vector<RecordedCall> RecordingRenderDevice::GetDraws() const
{
    std::lock_guard lock(m_lock);
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : m_calls)
        if (c.type == RecordedCall::Type::Draw || c.type == RecordedCall::Type::DrawIndexed)
            out.push_back(c);
    return out;
}

int RecordingRenderDevice::CountCalls(RecordedCall::Type type) const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [type](const RecordedCall& c) { return c.type == type; }));
}

// Lets a test look at one step alone: the list and the rejected count start over, while device
// state and textures stay.
void RecordingRenderDevice::ClearCalls()
{
    std::lock_guard lock(m_lock);
    m_calls.clear();
    m_rejectedDraws = 0;
}

// Returns 0 for a stage or state out of range, which looks the same as a state set to 0.
std::uint32_t RecordingRenderDevice::GetTextureStageState(int stage, TextureStageState state) const
{
    const int i = static_cast<int>(state);
    if (stage < 0 || stage >= kMaxTextureStages || i < 0 || i >= static_cast<int>(TextureStageState::Count))
        return 0;
    return m_stageStates[stage][i];
}

std::uint32_t RecordingRenderDevice::GetSamplerState(int unit, SamplerState state) const
{
    const int i = static_cast<int>(state);
    if (unit < 0 || unit >= kMaxTextureStages || i < 0 || i >= static_cast<int>(SamplerState::Count))
        return 0;
    return m_samplerStates[unit][i];
}

TextureHandle RecordingRenderDevice::GetTexture(int stage) const
{
    return stage >= 0 && stage < kMaxTextureStages ? m_stageTextures[stage] : kNoTexture;
}

std::array<float, 16> RecordingRenderDevice::GetTransform(TransformType type) const
{
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(TransformType::Count) ? m_transforms[i] : kIdentity;
}

std::array<float, 4> RecordingRenderDevice::GetClipPlane(int index) const
{
    return index >= 0 && index < kMaxClipPlanes ? m_clipPlanes[index] : std::array<float, 4>{};
}

Light RecordingRenderDevice::GetLight(int index) const
{
    return index >= 0 && index < kMaxLights ? m_lights[index] : Light{};
}

bool RecordingRenderDevice::IsLightEnabled(int index) const
{
    return index >= 0 && index < kMaxLights && m_lightEnabled[index];
}

// Copies the whole entry, pixels included. When it returns false, info is left untouched.
bool RecordingRenderDevice::GetTextureInfo(TextureHandle texture, TextureInfo& info) const
{
    std::lock_guard lock(m_lock);
    auto it = m_textures.find(texture);
    if (it == m_textures.end())
        return false;
    info = it->second;
    return true;
}

// Render targets count too, as they live in the same table.
int RecordingRenderDevice::GetLiveTextureCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_textures.size());
}
} // namespace platform
