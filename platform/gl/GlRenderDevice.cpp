#include "platform/gl/GlRenderDevice.h"

#include "platform/Sanitizers.h"
#include "platform/TeardownWatch.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform
{
namespace
{
// Entry points above OpenGL 1.1, looked up at start-up.
struct GlFunctions
{
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLBLENDEQUATIONSEPARATEPROC BlendEquationSeparate = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLCLIPCONTROLPROC ClipControl = nullptr; // optional: without it every frame goes through backFbo
    // Optional: without them the driver alone decides how many frames it queues.
    PFNGLFENCESYNCPROC FenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC DeleteSync = nullptr;
    // Loaded only when the fragments of each frame are counted (KV2_COUNT_FRAGMENTS).
    PFNGLGENQUERIESPROC GenQueries = nullptr;
    PFNGLDELETEQUERIESPROC DeleteQueries = nullptr;
    PFNGLBEGINQUERYPROC BeginQuery = nullptr;
    PFNGLENDQUERYPROC EndQuery = nullptr;
    PFNGLGETQUERYOBJECTUIVPROC GetQueryObjectuiv = nullptr;
};

template <typename T> bool Load(T& fn, const char* name, const char* extName = nullptr)
{
    fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    if (!fn && extName)
        fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(extName));
    return fn != nullptr;
}

bool HasExtension(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += n)
    {
        const bool startOk = p == extensions || p[-1] == ' ';
        const bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}

void ArgbToFloats(std::uint32_t argb, float out[4])
{
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Row-vector product a x b of row-major matrices.
void Multiply(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GLenum BlendFactorToGl(std::uint32_t f)
{
    switch (f)
    {
    case BlendZero:
        return GL_ZERO;
    case BlendSrcAlpha:
        return GL_SRC_ALPHA;
    case BlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

GLint FilterToGl(std::uint32_t f)
{
    return f == TextureFilterLinear ? GL_LINEAR : GL_NEAREST;
}

GLint TextureArgToGl(std::uint32_t arg)
{
    switch (arg)
    {
    case TextureArgDiffuse:
        return GL_PRIMARY_COLOR;
    case TextureArgTexture:
        return GL_TEXTURE;
    case TextureArgTFactor:
        return GL_CONSTANT;
    default:
        return GL_PREVIOUS;
    }
}

// Four-colour DXT blocks with explicit 4-bit alpha, for drivers without compressed textures.
void DecodeDxt3(const std::uint8_t* data, int width, int height, std::vector<std::uint8_t>& rgba)
{
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    const int bw = (width + 3) / 4;
    const int bh = (height + 3) / 4;
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
        {
            const std::uint8_t* b = data + (static_cast<std::size_t>(by) * bw + bx) * 16;
            const unsigned c0 = b[8] | (b[9] << 8);
            const unsigned c1 = b[10] | (b[11] << 8);
            std::uint8_t colors[4][3];
            auto expand = [](unsigned c, std::uint8_t* out)
            {
                out[0] = static_cast<std::uint8_t>(((c >> 11) & 31) * 255 / 31);
                out[1] = static_cast<std::uint8_t>(((c >> 5) & 63) * 255 / 63);
                out[2] = static_cast<std::uint8_t>((c & 31) * 255 / 31);
            };
            expand(c0, colors[0]);
            expand(c1, colors[1]);
            for (int i = 0; i < 3; ++i)
            {
                colors[2][i] = static_cast<std::uint8_t>((2 * colors[0][i] + colors[1][i]) / 3);
                colors[3][i] = static_cast<std::uint8_t>((colors[0][i] + 2 * colors[1][i]) / 3);
            }
            const std::uint32_t indices =
                b[12] | (b[13] << 8) | (b[14] << 16) | (static_cast<std::uint32_t>(b[15]) << 24);
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px)
                {
                    const int x = bx * 4 + px;
                    const int y = by * 4 + py;
                    if (x >= width || y >= height)
                        continue;
                    const int i = py * 4 + px;
                    const unsigned alpha = (b[i / 2] >> ((i & 1) * 4)) & 15;
                    const unsigned index = (indices >> (2 * i)) & 3;
                    std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                    out[0] = colors[index][0];
                    out[1] = colors[index][1];
                    out[2] = colors[index][2];
                    out[3] = static_cast<std::uint8_t>(alpha * 17);
                }
        }
}

struct TextureRecord
{
    int width = 0;
    int height = 0;
    int format = 0;
    bool renderTarget = false;
    // Pixels waiting for the main thread; guarded by the texture lock.
    std::vector<std::uint8_t> pending;
    // Written under the texture lock; read without it where a stale "false" only delays the pixels to
    // the next draw, as the device's upload flag is raised after it.
    std::atomic<bool> hasPending{false};
    // Main thread only. Pixels taken from `pending` and sent a band of rows at a time ahead of the first
    // draw; the rows from `stagedRow` on are still to go. The texture has its storage meanwhile.
    std::vector<std::uint8_t> staged;
    int stagedRow = 0;
    GLuint id = 0;
    GLuint fbo = 0;
    // The internal format of the storage given to `id` when it is not compressed, else 0: such storage
    // may serve a new texture of the same size and format once this one is given up.
    GLint storageFormat = 0;
    GLint minFilter = -1;
    GLint magFilter = -1;
};
using TexturePtr = std::shared_ptr<TextureRecord>;

constexpr int kMaxTextureSize = 8192;
constexpr GLuint kUnknownBinding = ~0u;
// Draws of up to this many vertices take their colours swapped into RGBA rather than as a BGRA array.
constexpr std::uint32_t kSwappedColorVertices = 64;

// What was last sent to one texture unit, so that a texture change re-sends only what changed: sprites
// switch texture on nearly every draw, and the combiner setup of every unit would go out each time.
struct AppliedStage
{
    int enabled = -1; // GL_TEXTURE_2D; -1 when not known
    GLuint texture = kUnknownBinding;
    bool combineKnown = false;
    std::uint32_t combine[7] = {}; // colour op and arguments, alpha op and arguments, texture factor
    bool matrixKnown = false;
    float matrix[16] = {};
};
// What the per-draw switches and client arrays were last set to, so that a draw sends only what
// changed: with a draw per sprite, setting up every array of every unit again cost more than the rest
// of the draw. Every value starts unknown, and is forgotten at a reset.
struct AppliedArrays
{
    // A client array pointer; arrays are read from the caller's memory at each draw, so an unchanged
    // pointer needs no resending even when the memory holds new vertices.
    struct Pointer
    {
        GLint size = -1;
        GLenum type = 0;
        GLsizei stride = -1;
        const void* data = nullptr;

        // Whether it differs from what was set last; remembers the new value.
        bool Change(GLint newSize, GLenum newType, GLsizei newStride, const void* newData)
        {
            if (size == newSize && type == newType && stride == newStride && data == newData)
                return false;
            size = newSize;
            type = newType;
            stride = newStride;
            data = newData;
            return true;
        }
    };

    std::int8_t lighting = -1; // GL_LIGHTING; -1 when not known
    std::int8_t colorMaterial = -1;
    bool materialDiffuseKnown = false; // GL's diffuse material is the device's material.diffuse
    bool normalZero = false;           // the current normal is (0, 0, 0)
    bool colorWhite = false;           // the current colour is opaque white
    std::int8_t vertexArray = -1;
    std::int8_t normalArray = -1;
    std::int8_t colorArray = -1;
    std::int8_t texCoordArray[kMaxTextureStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int clientUnit = -1;
    Pointer vertex;
    Pointer normal;
    Pointer color;
    Pointer texCoord[kMaxTextureStages];
};

// How a format's level 0 is handed to GL (DXT3 as its decoded RGBA, when sent in bands).
struct PixelTransfer
{
    GLint internalFormat = GL_RGBA8;
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    std::size_t bytesPerPixel = 4;
};

PixelTransfer GetPixelTransfer(int formatCode)
{
    switch (formatCode)
    {
    case TextureFormatR8G8B8:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3};
    case TextureFormatX8R8G8B8:
        return {GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    case TextureFormatR5G6B5:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case TextureFormatA1R5G5B5:
        return {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
    case TextureFormatA4R4G4B4:
        return {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2};
    case TextureFormatV8U8:
        return {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2};
    default: // A8R8G8B8, and DXT3 once decoded
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}

// Bytes sent in one step of the uploads ahead of drawing: small enough that a frame can stop soon after
// its budget is spent.
constexpr std::size_t kUploadBandBytes = 256 * 1024;

// Storage of textures given up, kept for new textures of the same size: a driver that keeps textures in
// main memory clears fresh pages for each new one and returns them at deletion, which costs a frame a
// few milliseconds for each picture of a location. At most this many bytes are kept...
constexpr std::size_t kSpareTextureBytes = 16 * 1024 * 1024;
// ...for at most this many frames; then one a frame is deleted.
constexpr std::uint64_t kSpareTextureFrames = 120;

// Heap faulted in once the pictures waiting for the GPU are all sent (a location loaded): a software
// driver's first real frames of a new room need about a megabyte more for binning its triangles than the
// frames before, and growing the heap then faults fresh pages in inside a draw.
constexpr std::size_t kDriverHeapReserve = 4 * 1024 * 1024;
constexpr std::size_t kPageBytes = 4096;

void ReserveHeap(std::size_t bytes)
{
    // The sanitizer's allocator keeps freed blocks aside instead of handing them out again: the
    // pages would only be faulted in for nothing.
    if (KV2_ADDRESS_SANITIZER)
        return;
    // Freed, the block stays with the process (the trim threshold is far above it) with its pages in,
    // for the next allocations of this thread's heap.
    void* block = std::malloc(bytes);
    if (!block)
        return;
    // A byte a page faults the page in; pages already in cost a write each, not a copy of the block.
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += kPageBytes)
        bytesOf[at] = 1;
    std::free(block);
}

// Reported when the driver has no memory query: above any threshold the engine uses.
constexpr std::uint64_t kDefaultTextureMemory = 1ull << 30;
} // namespace

struct GlRenderDevice::State
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlFunctions gl;
    std::thread::id mainThread;
    DeviceCaps caps;
    bool bgraColors = false;
    int textureUnits = 1;

    // Back buffer and the depth buffer shared with every render target.
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    GLuint backFbo = 0;
    GLuint backColor = 0;
    // backFbo is made at the first draw into it rather than with the device: the start resets the
    // device to its display mode at once, and the driver clears every buffer it allocates.
    bool backPending = false;
    GLuint depth = 0;
    int depthWidth = 0;
    int depthHeight = 0;
    GLuint white = 0;

    // The window's own framebuffer is the back buffer when it can hold exactly what backFbo would: the
    // same size, 8 bits of alpha, a 24-bit depth buffer and the rows' order turned by clip control (so
    // that edges on pixel centres are settled as in backFbo). That saves the copy into the window at
    // every present. Chosen at each present for the next frame, as the window may change size.
    bool windowUsable = false;
    bool doubleBuffered = false;
    // SDL's off-screen driver draws into a surface made once with the window, which keeps its size when
    // the window is resized; 0 when the surface follows the window.
    int fixedSurfaceWidth = 0;
    int fixedSurfaceHeight = 0;
    bool drawDirect = false;
    // A frame drawn into the window is copied into backFbo just before its swap, so that it can still be
    // read once shown; where frames are drawn does not change.
    bool keepReadable = false;
    bool clipUpperLeft = false;
    // Where the last frame drawn into the back buffer is, whether the window has been swapped since, and
    // whether backFbo holds a copy of it taken before the swap.
    bool backInWindow = false;
    bool backPresented = false;
    bool backKept = false;
    // Fences after the last presents, oldest first. A present waits for the oldest, so that no more
    // than kFramesQueued presented frames are still being drawn while the next is made. A driver left
    // to itself may queue dozens, each holding its own memory for the work not drawn yet, and what is
    // shown then lags as many frames behind the input.
    static constexpr int kFramesQueued = 2;
    GLsync frameFences[kFramesQueued] = {};

    // With KV2_COUNT_FRAGMENTS set, every frame's drawn fragments are counted by an occlusion query
    // spanning it, and their total is printed when the device goes: tools/measure_demo.py draws as
    // many full-screen layers a frame in its plain program. Results are read a few frames late,
    // when ready, so that counting waits for nothing.
    struct FragmentCount
    {
        std::vector<GLuint> pending; // ended queries, oldest first
        GLuint active = 0;
        std::uint64_t fragments = 0;
        std::uint64_t frames = 0;
        // The most texture storage held at a present: live textures with storage, and the spares.
        std::size_t peakTextureBytes = 0;
    };
    std::unique_ptr<FragmentCount> fragmentCount;

    void CountFrameFragments()
    {
        FragmentCount& count = *fragmentCount;
        if (count.active)
        {
            gl.EndQuery(GL_SAMPLES_PASSED);
            count.pending.push_back(count.active);
            count.active = 0;
        }
        std::size_t ready = 0;
        for (; ready < count.pending.size(); ++ready)
        {
            GLuint available = 0;
            gl.GetQueryObjectuiv(count.pending[ready], GL_QUERY_RESULT_AVAILABLE, &available);
            if (!available)
                break;
            GLuint fragments = 0;
            gl.GetQueryObjectuiv(count.pending[ready], GL_QUERY_RESULT, &fragments);
            count.fragments += fragments;
            ++count.frames;
        }
        if (ready)
            gl.DeleteQueries(GLsizei(ready), count.pending.data());
        count.pending.erase(count.pending.begin(), count.pending.begin() + std::ptrdiff_t(ready));
        gl.GenQueries(1, &count.active);
        gl.BeginQuery(GL_SAMPLES_PASSED, count.active);
        std::size_t textureBytes = spareBytes;
        {
            std::lock_guard lock(textureLock);
            for (const auto& [handle, t] : textures)
                if (t->storageFormat != 0)
                    textureBytes += GetTextureDataSize(TextureFormatA8R8G8B8, t->width, t->height);
        }
        count.peakTextureBytes = std::max(count.peakTextureBytes, textureBytes);
    }

    void EndFragmentCount()
    {
        if (!fragmentCount)
            return;
        FragmentCount& count = *fragmentCount;
        if (count.active)
        {
            gl.EndQuery(GL_SAMPLES_PASSED);
            count.pending.push_back(count.active);
        }
        for (GLuint query : count.pending)
        {
            GLuint fragments = 0;
            gl.GetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments);
            count.fragments += fragments;
            ++count.frames;
        }
        if (!count.pending.empty())
            gl.DeleteQueries(GLsizei(count.pending.size()), count.pending.data());
        const double screen = double(width) * double(height);
        std::fprintf(stderr, "kv2: fragments drawn: %llu frames, %.3f full screens of %dx%d a frame\n",
                     static_cast<unsigned long long>(count.frames),
                     count.frames && screen > 0.0 ? double(count.fragments) / double(count.frames) / screen : 0.0,
                     width, height);
        std::fprintf(stderr, "kv2: texture storage at most %.1f MiB at a present\n",
                     double(count.peakTextureBytes) / (1024.0 * 1024.0));
        fragmentCount.reset();
    }

    // Textures: the table is shared with loader threads.
    std::mutex textureLock;
    std::unordered_map<TextureHandle, TexturePtr> textures;
    std::vector<TexturePtr> doomed;
    // Set once something is added to `doomed`, so that the main thread looks under the lock only then.
    std::atomic<bool> doomedWaiting{false};
    TextureHandle nextHandle = 1;
    // Set by any thread that gives a texture new pixels, so the next draw rebinds and uploads them.
    std::atomic<bool> uploadsWaiting{false};
    // Textures given pixels, oldest first, for UploadWaitingTextures; guarded by the texture lock.
    std::deque<std::weak_ptr<TextureRecord>> uploadQueue;

    // Storage kept from textures given up, oldest first; main thread only.
    struct SpareTexture
    {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        GLint format = 0;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;
    };
    std::deque<SpareTexture> spares;
    std::size_t spareBytes = 0;
    std::uint64_t presentCount = 0;

    // Device state, main thread only.
    std::uint32_t renderStates[static_cast<int>(RenderState::Count)] = {};
    std::uint32_t stageStates[kMaxTextureStages][static_cast<int>(TextureStageState::Count)] = {};
    std::uint32_t samplerStates[kMaxTextureStages][static_cast<int>(SamplerState::Count)] = {};
    float matrices[static_cast<int>(TransformType::Count)][16] = {};
    float clipPlanes[kMaxClipPlanes][4] = {};
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    Material material;
    Viewport viewport;
    TextureHandle stageTextures[kMaxTextureStages] = {};
    TextureHandle target = kNoTexture;
    TexturePtr targetRecord;

    const std::uint8_t* vertices = nullptr;
    std::uint32_t vertexCount = 0;
    VertexLayout layout;
    const std::uint16_t* indices = nullptr;
    std::uint32_t indexCount = 0;

    // Draws clipped away whole, for SetWarming.
    bool warming = false;
    bool projectionDirty = true;
    bool worldViewDirty = true;
    bool eyeSpaceDirty = true; // clip planes and lights, given in world space
    bool stagesDirty = true;
    // Only the textures of stages changed since the last pass over them: sprites switch texture on
    // nearly every draw, and nothing else of the stages need be looked at then.
    bool texturesDirty = false;
    int enabledStages = 0; // units the last pass over the stages left enabled
    // Units from which on no texture coordinate array is on (after a reset, any may be).
    int texCoordUnits = 0;
    // Set when a texture got new pixels: textures already bound must be realized again.
    bool realizeBound = false;
    AppliedStage applied[kMaxTextureStages];
    int activeUnit = -1; // -1 when not known
    AppliedArrays arrays;
    std::vector<std::uint8_t> colorScratch;
    std::vector<std::uint16_t> indexScratch;

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread; }

    std::uint32_t Rs(RenderState s) const { return renderStates[static_cast<int>(s)]; }

    TexturePtr Find(TextureHandle h)
    {
        if (h == kNoTexture)
            return nullptr;
        std::lock_guard lock(textureLock);
        auto it = textures.find(h);
        return it == textures.end() ? nullptr : it->second;
    }

    // Waits until the oldest frame queued has been drawn, then marks the one just presented.
    void ThrottleFrames()
    {
        if (!gl.FenceSync)
            return;
        if (GLsync oldest = frameFences[0])
        {
            // Bounded, so that a driver that never signals costs a second a frame, not the game.
            constexpr GLuint64 kWaitNs = 1000000000;
            gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
            gl.DeleteSync(oldest);
        }
        std::copy(frameFences + 1, frameFences + kFramesQueued, frameFences);
        frameFences[kFramesQueued - 1] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

    void DropFrameFences()
    {
        for (GLsync& fence : frameFences)
        {
            if (fence)
                gl.DeleteSync(fence);
            fence = nullptr;
        }
    }

    // Deletes what other threads released; main thread.
    void ReleaseDoomed()
    {
        if (!doomedWaiting.load(std::memory_order_acquire) || !doomedWaiting.exchange(false))
            return;
        std::vector<TexturePtr> list;
        {
            std::lock_guard lock(textureLock);
            list.swap(doomed);
        }
        for (const TexturePtr& t : list)
        {
            if (t->fbo)
                gl.DeleteFramebuffers(1, &t->fbo);
            if (t->id && !(t->fbo == 0 && KeepSpare(*t)))
                glDeleteTextures(1, &t->id);
            t->fbo = 0;
            t->id = 0;
            DropStaged(*t);
        }
        if (!list.empty())
        {
            // Deleting a bound texture binds 0 in its place.
            ForgetAppliedStages();
            stagesDirty = true;
        }
    }

    // Keeps the storage of a texture given up for a new one; false when it is not kept.
    bool KeepSpare(const TextureRecord& t)
    {
        const std::size_t bytes = GetTextureDataSize(TextureFormatA8R8G8B8, t.width, t.height);
        if (t.storageFormat == 0 || bytes > kSpareTextureBytes)
            return false;
        while (spareBytes + bytes > kSpareTextureBytes)
            DeleteOldestSpare();
        spares.push_back({t.id, t.width, t.height, t.storageFormat, bytes, presentCount});
        spareBytes += bytes;
        return true;
    }

    // Gives `t` the storage of a texture given up with its size and internal format, bound on the active
    // unit with the default sampling; false when none is kept.
    bool TakeSpare(TextureRecord& t, GLint format)
    {
        for (auto it = spares.begin(); it != spares.end(); ++it)
        {
            if (it->width != t.width || it->height != t.height || it->format != format)
                continue;
            t.id = it->id;
            t.storageFormat = format;
            spareBytes -= it->bytes;
            spares.erase(it);
            glBindTexture(GL_TEXTURE_2D, t.id);
            SetDefaultSampling(GL_NEAREST);
            t.minFilter = t.magFilter = GL_NEAREST;
            return true;
        }
        return false;
    }

    void DeleteOldestSpare()
    {
        glDeleteTextures(1, &spares.front().id);
        spareBytes -= spares.front().bytes;
        spares.pop_front();
    }

    // Once a frame: storage nobody took for a while goes, one texture a frame.
    void AgeSpares()
    {
        ++presentCount;
        if (!spares.empty() && presentCount - spares.front().frame > kSpareTextureFrames)
        {
            DeleteOldestSpare();
            // Deleting a bound texture binds 0 in its place.
            ForgetAppliedStages();
            stagesDirty = true;
        }
    }

    void DeleteSpares()
    {
        while (!spares.empty())
            DeleteOldestSpare();
    }

    // After GL texture state was changed behind ApplyStages' back (a texture bound for creation, deleted
    // or a reset), everything is sent again at the next draw.
    void ForgetAppliedStages()
    {
        for (AppliedStage& a : applied)
            a = AppliedStage{};
        activeUnit = -1;
    }

    void SelectUnit(int unit)
    {
        if (activeUnit != unit)
        {
            gl.ActiveTexture(GL_TEXTURE0 + unit);
            activeUnit = unit;
        }
    }

    static void SetDefaultSampling(GLint filter)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    // Makes the GL texture and sends waiting pixels; the active unit's binding is left on it.
    void Realize(TextureRecord& t)
    {
        std::vector<std::uint8_t> pixels;
        bool upload = false;
        // Most binds find nothing waiting: the lock is taken only when something is.
        if (t.hasPending.load(std::memory_order_acquire))
        {
            std::lock_guard lock(textureLock);
            if (t.hasPending)
            {
                pixels.swap(t.pending);
                t.hasPending = false;
                upload = true;
            }
        }
        if (t.id == 0 && upload && t.format != TextureFormatDxt3 &&
            TakeSpare(t, GetPixelTransfer(t.format).internalFormat))
        {
            DropStaged(t);
            t.staged.swap(pixels);
            UploadRows(t, t.height);
            return;
        }
        if (t.id == 0)
        {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            SetDefaultSampling(GL_NEAREST);
            t.minFilter = t.magFilter = GL_NEAREST;
            if (!upload)
            {
                // Storage even before the first upload, so the texture is complete.
                t.storageFormat = t.format == TextureFormatR8G8B8 ? GL_RGB8 : GL_RGBA8;
                glTexImage2D(GL_TEXTURE_2D, 0, t.storageFormat, t.width, t.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
            }
        }
        else
            glBindTexture(GL_TEXTURE_2D, t.id);
        if (upload)
        {
            // Newer pixels replace whatever was still on its way.
            DropStaged(t);
            UploadPixels(t, pixels.data());
        }
        else if (!t.staged.empty())
        {
            // Drawn before the uploads ahead of drawing were through: the rest goes now.
            UploadRows(t, t.height);
        }
    }

    static void DropStaged(TextureRecord& t)
    {
        std::vector<std::uint8_t>().swap(t.staged);
        t.stagedRow = 0;
    }

    // Sends the staged rows up to `endRow` into the bound texture; the staged pixels go once all are sent.
    void UploadRows(TextureRecord& t, int endRow)
    {
        const PixelTransfer transfer = GetPixelTransfer(t.format);
        const std::size_t rowBytes = transfer.bytesPerPixel * static_cast<std::size_t>(t.width);
        endRow = std::min(endRow, t.height);
        if (endRow > t.stagedRow)
        {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.stagedRow, t.width, endRow - t.stagedRow, transfer.format,
                            transfer.type,
                            t.staged.data() + rowBytes * static_cast<std::size_t>(t.stagedRow));
            t.stagedRow = endRow;
        }
        if (t.stagedRow >= t.height)
            DropStaged(t);
    }

    // One step of the uploads ahead of drawing for the oldest texture waiting: its storage and a band of
    // rows, or the whole of a compressed texture. False when nothing waits.
    bool UploadWaitingStep()
    {
        TexturePtr t;
        std::vector<std::uint8_t> pixels;
        {
            std::lock_guard lock(textureLock);
            while (!uploadQueue.empty())
            {
                t = uploadQueue.front().lock();
                if (t && (t->hasPending || !t->staged.empty()))
                    break;
                uploadQueue.pop_front();
                t = nullptr;
            }
            if (!t)
                return false;
            if (t->hasPending)
            {
                pixels.swap(t->pending);
                t->hasPending = false;
            }
        }
        // Binding here changes the active unit's texture behind the applied stages' back; being forgotten
        // also makes the next draw that binds a texture with rows still to go realize it whole.
        SelectUnit(0);
        ForgetAppliedStages();
        stagesDirty = true;
        const bool compressed = t->format == TextureFormatDxt3 && caps.compressedTextures;
        // A texture of the same size given up lends its storage (TakeSpare binds it).
        const bool reused = t->id == 0 && !pixels.empty() && !compressed &&
                            TakeSpare(*t, GetPixelTransfer(t->format).internalFormat);
        if (!reused && t->id == 0)
        {
            glGenTextures(1, &t->id);
            glBindTexture(GL_TEXTURE_2D, t->id);
            SetDefaultSampling(GL_NEAREST);
            t->minFilter = t->magFilter = GL_NEAREST;
        }
        else if (!reused)
            glBindTexture(GL_TEXTURE_2D, t->id);
        if (!pixels.empty())
        {
            DropStaged(*t);
            if (compressed)
            {
                UploadPixels(*t, pixels.data());
                return true;
            }
            if (t->format == TextureFormatDxt3)
                DecodeDxt3(pixels.data(), t->width, t->height, t->staged);
            else
                t->staged.swap(pixels);
            if (!reused)
            {
                const PixelTransfer transfer = GetPixelTransfer(t->format);
                t->storageFormat = transfer.internalFormat;
                glTexImage2D(GL_TEXTURE_2D, 0, transfer.internalFormat, t->width, t->height, 0,
                             transfer.format, transfer.type, nullptr);
                // A software driver's storage costs about as much as sending its rows (its pages are
                // touched): for a large texture that is a step of its own.
                if (t->staged.size() > kUploadBandBytes)
                    return true;
            }
        }
        const std::size_t rowBytes =
            GetPixelTransfer(t->format).bytesPerPixel * static_cast<std::size_t>(t->width);
        const int rows = static_cast<int>(std::max<std::size_t>(1, kUploadBandBytes / rowBytes));
        UploadRows(*t, t->stagedRow + rows);
        return true;
    }

    void UploadPixels(TextureRecord& t, const std::uint8_t* p)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t.format == TextureFormatDxt3)
        {
            t.storageFormat = caps.compressedTextures ? 0 : GL_RGBA8;
            if (caps.compressedTextures)
            {
                gl.CompressedTexImage2D(
                    GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, t.width, t.height, 0,
                    static_cast<GLsizei>(GetTextureDataSize(t.format, t.width, t.height)), p);
            }
            else
            {
                std::vector<std::uint8_t> rgba;
                DecodeDxt3(p, t.width, t.height, rgba);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             rgba.data());
            }
            return;
        }
        const PixelTransfer transfer = GetPixelTransfer(t.format);
        t.storageFormat = transfer.internalFormat;
        glTexImage2D(GL_TEXTURE_2D, 0, transfer.internalFormat, t.width, t.height, 0, transfer.format,
                     transfer.type, p);
    }

    void AttachDepth(GLuint fbo)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }

    // The shared depth buffer covers the back buffer and every render target. With exact, it is made
    // again at exactly that size unless a live render target needs more: a reset to a smaller mode
    // must not keep the larger buffer, since the older framebuffer extension wants attachments of
    // equal size.
    bool EnsureDepth(int w, int h, bool exact = false)
    {
        if (exact)
        {
            std::lock_guard lock(textureLock);
            for (auto& [handle, t] : textures)
            {
                if (t->renderTarget && t->fbo)
                {
                    w = std::max(w, t->width);
                    h = std::max(h, t->height);
                }
            }
        }
        if (depth && (exact ? w == depthWidth && h == depthHeight : w <= depthWidth && h <= depthHeight))
            return true;
        depthWidth = exact ? w : std::max(depthWidth, w);
        depthHeight = exact ? h : std::max(depthHeight, h);
        if (!depth)
            gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, depthWidth, depthHeight);
        if (glGetError() != GL_NO_ERROR)
            return false;
        if (backFbo)
            AttachDepth(backFbo);
        std::vector<TexturePtr> all;
        {
            std::lock_guard lock(textureLock);
            for (auto& [h, t] : textures)
                if (t->renderTarget)
                    all.push_back(t);
        }
        for (const TexturePtr& t : all)
            if (t->fbo)
                AttachDepth(t->fbo);
        BindTarget();
        return true;
    }

    // Whether draws go straight into the window's framebuffer.
    bool InWindow() const { return drawDirect && !targetRecord; }
    GLuint BackFramebuffer() const { return drawDirect ? 0 : backFbo; }

    void BindTarget()
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER,
                           targetRecord && targetRecord->fbo ? targetRecord->fbo : BackFramebuffer());
        // Our rows are top-down everywhere. Textures store them so; the window, whose rows GL counts
        // bottom-up, takes them through the upper-left clip origin, which also keeps the rasterizer's
        // tie rule on the same edges.
        const bool upperLeft = InWindow();
        if (upperLeft != clipUpperLeft)
        {
            gl.ClipControl(upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
            clipUpperLeft = upperLeft;
        }
    }

    // The first row of a rectangle of h rows starting at our row y, as GL counts rows of the bound
    // framebuffer: rectangles of the window (viewport, scissor) stay bottom-up under any clip origin.
    int GlRow(int y, int h) const { return InWindow() ? height - y - h : y; }

    void SetGlViewport()
    {
        if (warming)
            SetWarmingViewport();
        else
            glViewport(viewport.x, GlRow(viewport.y, viewport.height), viewport.width, viewport.height);
    }

    // One pixel beside the target: everything drawn is clipped away, while the driver still builds
    // the program of the draw's state. The target's own format stays the one the program is for.
    static void SetWarmingViewport() { glViewport(-2, -2, 1, 1); }

    // Makes backFbo when it is still pending, and binds where draws go again.
    void EnsureBack()
    {
        if (!backPending)
            return;
        CreateBackBuffer(width, height);
        // Making it rebound the active unit's texture and the framebuffer.
        ForgetAppliedStages();
        stagesDirty = true;
        BindTarget();
    }

    // A draw into the back buffer puts its frame where the device now draws.
    void MarkBackDrawn()
    {
        // Warming draws need backFbo too: the program the driver builds depends on the format of the
        // framebuffer bound.
        if (!drawDirect)
            EnsureBack();
        if (warming)
            return;
        backInWindow = drawDirect;
        backPresented = false;
        backKept = false;
    }

    // Draws the next frame straight into the window when it can hold the back buffer as it is.
    void ChooseBackBuffer()
    {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        drawDirect = windowUsable && w == width && h == height &&
                     (fixedSurfaceWidth == 0 || (fixedSurfaceWidth == width && fixedSurfaceHeight == height));
    }

    int TargetWidth() const { return targetRecord ? targetRecord->width : width; }
    int TargetHeight() const { return targetRecord ? targetRecord->height : height; }

    void ApplyViewport()
    {
        SetGlViewport();
        glDepthRange(viewport.minZ, viewport.maxZ);
        projectionDirty = true;
    }

    void ResetStates()
    {
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
            renderStates[i] = GetDefaultRenderState(static_cast<RenderState>(i));
        for (int s = 0; s < kMaxTextureStages; ++s)
        {
            for (int i = 0; i < static_cast<int>(TextureStageState::Count); ++i)
                stageStates[s][i] = GetDefaultTextureStageState(s, static_cast<TextureStageState>(i));
            samplerStates[s][0] = kDefaultSamplerFilter;
            samplerStates[s][1] = kDefaultSamplerFilter;
            stageTextures[s] = kNoTexture;
        }
        for (auto& m : matrices)
            std::memcpy(m, kIdentity, sizeof(kIdentity));
        for (auto& p : clipPlanes)
            std::fill(std::begin(p), std::end(p), 0.0f);
        for (int i = 0; i < kMaxLights; ++i)
        {
            lights[i] = Light{};
            lightEnabled[i] = false;
            glDisable(GL_LIGHT0 + i);
        }
        material = Material{};
        vertices = nullptr;
        vertexCount = 0;
        indices = nullptr;
        indexCount = 0;

        // Everything the draws set lazily is sent again.
        arrays = AppliedArrays{};
        texCoordUnits = textureUnits;
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_LIGHTING);
        arrays.lighting = 1;
        // Triangles counter-clockwise on the screen are culled. Rows are stored top-down, which mirrors
        // the picture for GL's window coordinates, so what looks clockwise on screen is GL's front.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glShadeModel(GL_SMOOTH);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_SCISSOR_TEST);
        for (int i = 0; i < kMaxClipPlanes; ++i)
            glDisable(GL_CLIP_PLANE0 + i);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        ApplyAmbient();
        ApplyMaterial();
        projectionDirty = worldViewDirty = eyeSpaceDirty = stagesDirty = true;
        ForgetAppliedStages();
    }

    void ApplyBlend()
    {
        if (Rs(RenderState::AlphaBlendEnable))
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        const GLenum src = BlendFactorToGl(Rs(RenderState::SrcBlend));
        const GLenum dst = BlendFactorToGl(Rs(RenderState::DestBlend));
        if (Rs(RenderState::SeparateAlphaBlendEnable))
        {
            gl.BlendFuncSeparate(src, dst, BlendFactorToGl(Rs(RenderState::SrcBlendAlpha)),
                                 BlendFactorToGl(Rs(RenderState::DestBlendAlpha)));
            gl.BlendEquationSeparate(GL_FUNC_ADD,
                                     Rs(RenderState::BlendOpAlpha) == BlendOpMax ? GL_MAX : GL_FUNC_ADD);
        }
        else
        {
            gl.BlendFuncSeparate(src, dst, src, dst);
            gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        }
    }

    void ApplyDepth()
    {
        if (Rs(RenderState::ZEnable))
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(Rs(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    }

    void ApplyAmbient()
    {
        float c[4];
        ArgbToFloats(Rs(RenderState::Ambient), c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    }

    void ApplyMaterial()
    {
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
        // Under colour material the diffuse value follows the vertex colours instead.
        arrays.materialDiffuseKnown = arrays.colorMaterial == 0;
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, material.emissive);
        // Specular highlights stay off, as the engine never enables them.
        const float none[4] = {0, 0, 0, 0};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material.power, 0.0f, 128.0f));
    }

    const float* Matrix(TransformType t) const { return matrices[static_cast<int>(t)]; }

    // Depth from [0, 1] to GL's [-1, 1], rows top-down, and pixel centres on integers as the engine's
    // geometry expects.
    void LoadProjection()
    {
        const float ox = viewport.width > 0 ? 1.0f / static_cast<float>(viewport.width) : 0.0f;
        const float oy = viewport.height > 0 ? 1.0f / static_cast<float>(viewport.height) : 0.0f;
        const float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, ox, oy, -1, 1};
        float p[16];
        Multiply(Matrix(TransformType::Projection), fix, p);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(p);
        glMatrixMode(GL_MODELVIEW);
    }

    void ApplyEyeSpace()
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(Matrix(TransformType::View));
        const std::uint32_t mask = Rs(RenderState::ClipPlaneEnable);
        for (int i = 0; i < kMaxClipPlanes; ++i)
        {
            if (mask & (1u << i))
            {
                const GLdouble eq[4] = {clipPlanes[i][0], clipPlanes[i][1], clipPlanes[i][2],
                                        clipPlanes[i][3]};
                glClipPlane(GL_CLIP_PLANE0 + i, eq);
                glEnable(GL_CLIP_PLANE0 + i);
            }
            else
                glDisable(GL_CLIP_PLANE0 + i);
        }
        for (int i = 0; i < kMaxLights; ++i)
        {
            const GLenum id = GL_LIGHT0 + i;
            if (!lightEnabled[i])
            {
                glDisable(id);
                continue;
            }
            const Light& l = lights[i];
            glLightfv(id, GL_DIFFUSE, l.diffuse);
            glLightfv(id, GL_SPECULAR, l.specular);
            glLightfv(id, GL_AMBIENT, l.ambient);
            if (l.type == LightType::Directional)
            {
                // GL wants the direction towards the light.
                const float dir[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0.0f};
                glLightfv(id, GL_POSITION, dir);
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
            else
            {
                const float pos[4] = {l.position[0], l.position[1], l.position[2], 1.0f};
                glLightfv(id, GL_POSITION, pos);
                if (l.type == LightType::Spot)
                {
                    glLightfv(id, GL_SPOT_DIRECTION, l.direction);
                    const float cutoff = std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f);
                    glLightf(id, GL_SPOT_CUTOFF, cutoff);
                    glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
                }
                else
                    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
            glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            glEnable(id);
        }
        eyeSpaceDirty = false;
        worldViewDirty = true;
    }

    // Binds the stage's texture (or white when it has none) on an enabled unit.
    void BindStageTexture(int unit)
    {
        AppliedStage& a = applied[unit];
        TexturePtr t = Find(stageTextures[unit]);
        // A render target being drawn into cannot be sampled at the same time.
        if (t && t == targetRecord)
            t = nullptr;
        if (t)
        {
            // A texture is realized whenever it is bound anew, so pixels given while it was not bound
            // are sent then.
            if (t->id == 0 || a.texture != t->id || realizeBound)
            {
                SelectUnit(unit);
                Realize(*t);
                a.texture = t->id;
            }
            const GLint minF = FilterToGl(samplerStates[unit][static_cast<int>(SamplerState::MinFilter)]);
            const GLint magF = FilterToGl(samplerStates[unit][static_cast<int>(SamplerState::MagFilter)]);
            if (t->minFilter != minF || t->magFilter != magF)
                SelectUnit(unit);
            if (t->minFilter != minF)
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->minFilter = minF);
            if (t->magFilter != magF)
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->magFilter = magF);
        }
        else if (a.texture != white)
        {
            SelectUnit(unit);
            glBindTexture(GL_TEXTURE_2D, white); // no texture samples as opaque white
            a.texture = white;
        }
    }

    // After only stage textures changed: the units the last full pass enabled get their new textures.
    void ApplyStageTextures()
    {
        for (int unit = 0; unit < enabledStages; ++unit)
            BindStageTexture(unit);
        SelectUnit(0);
        texturesDirty = false;
    }

    void ApplyStages()
    {
        bool active = true;
        enabledStages = 0;
        for (int unit = 0; unit < textureUnits; ++unit)
        {
            AppliedStage& a = applied[unit];
            const std::uint32_t* st = stageStates[unit];
            const std::uint32_t colorOp = st[static_cast<int>(TextureStageState::ColorOp)];
            // The first disabled stage ends the cascade, whatever later stages say.
            if (!active || colorOp == TextureOpDisable)
            {
                active = false;
                if (a.enabled != 0)
                {
                    SelectUnit(unit);
                    glDisable(GL_TEXTURE_2D);
                    a.enabled = 0;
                }
                continue;
            }
            if (a.enabled != 1)
            {
                SelectUnit(unit);
                glEnable(GL_TEXTURE_2D);
                a.enabled = 1;
            }
            enabledStages = unit + 1;
            BindStageTexture(unit);

            const std::uint32_t combine[7] = {colorOp,
                                              st[static_cast<int>(TextureStageState::ColorArg1)],
                                              st[static_cast<int>(TextureStageState::ColorArg2)],
                                              st[static_cast<int>(TextureStageState::AlphaOp)],
                                              st[static_cast<int>(TextureStageState::AlphaArg1)],
                                              st[static_cast<int>(TextureStageState::AlphaArg2)],
                                              Rs(RenderState::TextureFactor)};
            if (!a.combineKnown || std::memcmp(a.combine, combine, sizeof(combine)) != 0)
            {
                SelectUnit(unit);
                float factor[4];
                ArgbToFloats(combine[6], factor);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
                SetCombine(GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB,
                           GL_SRC_COLOR, combine[0], combine[1], combine[2]);
                SetCombine(GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_OPERAND0_ALPHA,
                           GL_OPERAND1_ALPHA, GL_SRC_ALPHA, combine[3], combine[4], combine[5]);
                std::memcpy(a.combine, combine, sizeof(combine));
                a.combineKnown = true;
            }

            float m[16];
            if (unit == 0 &&
                st[static_cast<int>(TextureStageState::TextureTransformFlags)] == TextureTransformCount2)
            {
                // (u, v) is taken as (u, v, 1): the translation sits in row 2, where GL has r = 0.
                const float* d = Matrix(TransformType::Texture0);
                const float uv[16] = {d[0], d[1], 0, 0, d[4], d[5], 0, 0, 0, 0, 1, 0, d[8], d[9], 0, 1};
                std::memcpy(m, uv, sizeof(m));
            }
            else
                std::memcpy(m, kIdentity, sizeof(m));
            if (!a.matrixKnown || std::memcmp(a.matrix, m, sizeof(m)) != 0)
            {
                SelectUnit(unit);
                glMatrixMode(GL_TEXTURE);
                glLoadMatrixf(m);
                glMatrixMode(GL_MODELVIEW);
                std::memcpy(a.matrix, m, sizeof(m));
                a.matrixKnown = true;
            }
        }
        // Code outside binds textures on unit 0.
        SelectUnit(0);
        stagesDirty = false;
        texturesDirty = false;
        realizeBound = false;
    }

    static void SetCombine(GLenum combine, GLenum src0, GLenum src1, GLenum op0, GLenum op1, GLint operand,
                           std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2)
    {
        glTexEnvi(GL_TEXTURE_ENV, op0, operand);
        glTexEnvi(GL_TEXTURE_ENV, op1, operand);
        switch (op)
        {
        case TextureOpModulate:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, src0, TextureArgToGl(arg1));
            glTexEnvi(GL_TEXTURE_ENV, src1, TextureArgToGl(arg2));
            break;
        case TextureOpSelectArg1:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, src0, TextureArgToGl(arg1));
            break;
        case TextureOpSelectArg2:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, src0, TextureArgToGl(arg2));
            break;
        default:
            // A disabled alpha operation under an enabled colour one passes the alpha on.
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, src0, GL_PREVIOUS);
            break;
        }
    }

    // Calls on or off for what only when it differs from what the driver was last told.
    static void SetSwitch(GLenum what, std::int8_t& known, bool enable, void(GLAPIENTRY* on)(GLenum),
                          void(GLAPIENTRY* off)(GLenum))
    {
        if (known == static_cast<std::int8_t>(enable))
            return;
        (enable ? on : off)(what);
        known = static_cast<std::int8_t>(enable);
    }

    static void SetCap(GLenum cap, std::int8_t& known, bool enable)
    {
        SetSwitch(cap, known, enable, glEnable, glDisable);
    }

    // Enables or disables a client array of the active client unit.
    static void SetClientArray(GLenum array, std::int8_t& known, bool enable)
    {
        SetSwitch(array, known, enable, glEnableClientState, glDisableClientState);
    }

    void SelectClientUnit(int unit)
    {
        if (arrays.clientUnit != unit)
        {
            gl.ClientActiveTexture(GL_TEXTURE0 + unit);
            arrays.clientUnit = unit;
        }
    }

    // How a draw hands its vertex colours to the driver: swapped into RGBA for a few vertices, the
    // BGRA array as it is for more (see SetupArrays).
    enum class ColorSource
    {
        BySize,
        Swapped,
        AsIs,
    };

    bool HasVertexColors() const
    {
        const VertexComponent& diffuse = layout.GetDiffuse();
        return diffuse.IsPresent() && diffuse.type == DeclType::Color;
    }

    // The driver builds its vertex program for the colours' layout and the clip planes switched on
    // too, so a warming draw goes through it again in the forms the same state may take in a shown
    // frame: its colours in the layout its own size did not choose (a strip that fills up has more
    // vertices), and with the clip planes switched the other way (a close-up's camera clips to its
    // rectangle once it opens). `draw` issues the GL draw of the arrays set up.
    template <class Draw>
    void WarmOtherForms(const std::uint8_t* base, std::uint32_t drawnVertices, Draw draw)
    {
        if (!warming)
            return;
        const bool otherColors = bgraColors && HasVertexColors();
        const ColorSource other =
            drawnVertices > kSwappedColorVertices ? ColorSource::Swapped : ColorSource::AsIs;
        if (otherColors)
        {
            SetupArrays(base, drawnVertices, other);
            draw();
        }
        // Drawn already transformed, a draw has no clip planes whatever the state says.
        if (layout.IsTransformed())
            return;
        const std::uint32_t mask = Rs(RenderState::ClipPlaneEnable) & ((1u << kMaxClipPlanes) - 1);
        const std::uint32_t flipped = mask ? 0 : (1u << kMaxClipPlanes) - 1;
        SetClipPlanesEnabled(flipped);
        draw();
        if (otherColors)
        {
            SetupArrays(base, drawnVertices);
            draw();
        }
        SetClipPlanesEnabled(mask);
    }

    // Switches the clip planes of `mask` on and the others off, each with the equation it was last
    // given.
    static void SetClipPlanesEnabled(std::uint32_t mask)
    {
        for (int i = 0; i < kMaxClipPlanes; ++i)
        {
            if (mask & (1u << i))
                glEnable(GL_CLIP_PLANE0 + i);
            else
                glDisable(GL_CLIP_PLANE0 + i);
        }
    }

    bool SetupArrays(const std::uint8_t* base, std::uint32_t drawnVertices,
                     ColorSource colorSource = ColorSource::BySize)
    {
        const VertexLayout& l = layout;
        const GLsizei stride = static_cast<GLsizei>(l.GetStride());
        const VertexComponent& pos = l.GetPosition();
        SetClientArray(GL_VERTEX_ARRAY, arrays.vertexArray, true);
        const GLint posCount = l.IsTransformed() ? 3 : pos.count;
        if (arrays.vertex.Change(posCount, GL_FLOAT, stride, base + pos.offset))
            glVertexPointer(posCount, GL_FLOAT, stride, base + pos.offset);

        const VertexComponent& normal = l.GetNormal();
        if (normal.IsPresent() && normal.type == DeclType::Float3)
        {
            SetClientArray(GL_NORMAL_ARRAY, arrays.normalArray, true);
            if (arrays.normal.Change(3, GL_FLOAT, stride, base + normal.offset))
                glNormalPointer(GL_FLOAT, stride, base + normal.offset);
            arrays.normalZero = false; // the current normal is undefined after a draw from the array
        }
        else
        {
            SetClientArray(GL_NORMAL_ARRAY, arrays.normalArray, false);
            if (!arrays.normalZero)
                glNormal3f(0.0f, 0.0f, 0.0f);
            arrays.normalZero = true;
        }

        const VertexComponent& diffuse = l.GetDiffuse();
        const bool hasColor = HasVertexColors();
        // A few vertices' colours are swapped into RGBA here, which costs less than the driver's checks
        // of a BGRA array on every draw; larger draws hand the BGRA array over as it is.
        const bool colorsAsIs = colorSource == ColorSource::BySize ? drawnVertices > kSwappedColorVertices
                                                                   : colorSource == ColorSource::AsIs;
        if (hasColor && bgraColors && colorsAsIs)
        {
            SetClientArray(GL_COLOR_ARRAY, arrays.colorArray, true);
            if (arrays.color.Change(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + diffuse.offset))
                glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + diffuse.offset);
            arrays.colorWhite = false;
        }
        else if (hasColor)
        {
            // Vertex colours are stored B, G, R, A.
            colorScratch.resize(static_cast<std::size_t>(drawnVertices) * 4);
            for (std::uint32_t i = 0; i < drawnVertices; ++i)
            {
                const std::uint8_t* c = base + static_cast<std::size_t>(i) * stride + diffuse.offset;
                std::uint8_t* o = &colorScratch[static_cast<std::size_t>(i) * 4];
                o[0] = c[2];
                o[1] = c[1];
                o[2] = c[0];
                o[3] = c[3];
            }
            SetClientArray(GL_COLOR_ARRAY, arrays.colorArray, true);
            if (arrays.color.Change(4, GL_UNSIGNED_BYTE, 0, colorScratch.data()))
                glColorPointer(4, GL_UNSIGNED_BYTE, 0, colorScratch.data());
            arrays.colorWhite = false;
        }
        else
        {
            SetClientArray(GL_COLOR_ARRAY, arrays.colorArray, false);
            if (!arrays.colorWhite)
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f); // no vertex colour draws as white
            arrays.colorWhite = true;
        }

        if (Rs(RenderState::DiffuseMaterialSource) == MaterialSourceColor1 && hasColor)
        {
            if (arrays.colorMaterial != 1)
            {
                glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                glEnable(GL_COLOR_MATERIAL);
                arrays.colorMaterial = 1;
            }
            // The diffuse material follows the vertex colours from here.
            arrays.materialDiffuseKnown = false;
        }
        else
        {
            SetCap(GL_COLOR_MATERIAL, arrays.colorMaterial, false);
            if (!arrays.materialDiffuseKnown)
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
            arrays.materialDiffuseKnown = true;
        }

        // Units whose texturing is off read no coordinates: their arrays are switched off, and once
        // off they are passed by, so a sprite's draw looks at its one unit only.
        int arrayUnits = 0;
        const int units = std::min(textureUnits, std::max(enabledStages, texCoordUnits));
        for (int unit = 0; unit < units; ++unit)
        {
            const int set =
                static_cast<int>(stageStates[unit][static_cast<int>(TextureStageState::TexCoordIndex)] & 7);
            const VertexComponent& tc = l.GetTexCoord(set);
            const bool present = unit < enabledStages && tc.IsPresent() && tc.count >= 1 && tc.count <= 4 &&
                                 (tc.type == DeclType::Float1 || tc.type == DeclType::Float2 ||
                                  tc.type == DeclType::Float3 || tc.type == DeclType::Float4);
            if (arrays.texCoordArray[unit] != static_cast<std::int8_t>(present))
            {
                SelectClientUnit(unit);
                SetClientArray(GL_TEXTURE_COORD_ARRAY, arrays.texCoordArray[unit], present);
            }
            if (present && arrays.texCoord[unit].Change(tc.count, GL_FLOAT, stride, base + tc.offset))
            {
                SelectClientUnit(unit);
                glTexCoordPointer(tc.count, GL_FLOAT, stride, base + tc.offset);
            }
            if (present)
                arrayUnits = unit + 1;
        }
        texCoordUnits = arrayUnits;
        return true;
    }

    // Everything a draw needs that is kept lazily.
    void PrepareDraw()
    {
        if (!targetRecord)
            MarkBackDrawn();
        // A plain load first: the exchange's locked write on every draw is not free.
        if (uploadsWaiting.load(std::memory_order_relaxed) && uploadsWaiting.exchange(false))
            stagesDirty = realizeBound = true;
        if (stagesDirty)
            ApplyStages();
        else if (texturesDirty)
            ApplyStageTextures();
        if (layout.IsTransformed())
        {
            // Positions are already in target pixels, centres on integers.
            const float w = static_cast<float>(TargetWidth());
            const float h = static_cast<float>(TargetHeight());
            const float m[16] = {2.0f / w,        0,  0, 0, 0, 2.0f / h, 0, 0, 0, 0, 2, 0, 1.0f / w - 1.0f,
                                 1.0f / h - 1.0f, -1, 1};
            if (warming)
                SetWarmingViewport();
            else
                glViewport(0, 0, TargetWidth(), TargetHeight());
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(m);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            SetCap(GL_LIGHTING, arrays.lighting, false);
            for (int i = 0; i < kMaxClipPlanes; ++i)
                glDisable(GL_CLIP_PLANE0 + i);
            projectionDirty = worldViewDirty = eyeSpaceDirty = true;
            return;
        }
        SetCap(GL_LIGHTING, arrays.lighting, Rs(RenderState::Lighting) != 0);
        if (projectionDirty)
        {
            SetGlViewport();
            LoadProjection();
            projectionDirty = false;
        }
        if (eyeSpaceDirty)
            ApplyEyeSpace();
        if (worldViewDirty)
        {
            float wv[16];
            Multiply(Matrix(TransformType::World), Matrix(TransformType::View), wv);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(wv);
            worldViewDirty = false;
        }
    }

    // Whether the vertex source holds `count` vertices from `first`.
    bool VerticesCover(std::int64_t first, std::int64_t count) const
    {
        return vertices && layout.IsValid() && first >= 0 && count >= 0 &&
               first + count <= static_cast<std::int64_t>(vertexCount);
    }

    void CreateWhite()
    {
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        SetDefaultSampling(GL_NEAREST);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }

    // Forgets the back buffer and takes the new size; backFbo is made again at its first use.
    void DropBackBuffer(int w, int h)
    {
        if (backFbo)
            gl.DeleteFramebuffers(1, &backFbo);
        if (backColor)
            glDeleteTextures(1, &backColor);
        backFbo = backColor = 0;
        width = w;
        height = h;
        backPending = true;
    }

    bool CreateBackBuffer(int w, int h)
    {
        DropBackBuffer(w, h);
        backPending = false;
        glGenTextures(1, &backColor);
        glBindTexture(GL_TEXTURE_2D, backColor);
        SetDefaultSampling(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.GenFramebuffers(1, &backFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, backFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor, 0);
        if (!EnsureDepth(w, h, true))
            return false;
        AttachDepth(backFbo);
        return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The back buffer centred and scaled to keep its aspect in a window of that size, with y up as
    // GL counts it. False when either has no size.
    bool FitInWindow(int windowWidth, int windowHeight, int& x, int& y, int& w, int& h) const
    {
        if (windowWidth <= 0 || windowHeight <= 0 || width <= 0 || height <= 0)
            return false;
        const double scale =
            std::min(static_cast<double>(windowWidth) / width, static_cast<double>(windowHeight) / height);
        w = static_cast<int>(width * scale);
        h = static_cast<int>(height * scale);
        x = (windowWidth - w) / 2;
        y = (windowHeight - h) / 2;
        return true;
    }

    // Clears what lies outside the rectangle x, y, w, h of the window: bars left and right, or below
    // and above. Leaves the scissor test off.
    static void ClearBars(int windowWidth, int windowHeight, int x, int y, int w, int h)
    {
        const int bars[4][4] = {{0, 0, x, windowHeight},
                                {x + w, 0, windowWidth - x - w, windowHeight},
                                {0, 0, windowWidth, y},
                                {0, y + h, windowWidth, windowHeight - y - h}};
        bool scissor = false;
        for (const auto& bar : bars)
        {
            if (bar[2] <= 0 || bar[3] <= 0)
                continue;
            if (!scissor)
                glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(bar[0], bar[1], bar[2], bar[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (scissor)
            glDisable(GL_SCISSOR_TEST);
    }

    // Copies the back buffer into the window's back buffer, centred and scaled to keep its aspect; only
    // the bars beside it are cleared, the copy covers the rest.
    void BlitToWindow(int& windowWidth, int& windowHeight)
    {
        EnsureBack();
        SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        if (!FitInWindow(windowWidth, windowHeight, x, y, w, h))
        {
            glClear(GL_COLOR_BUFFER_BIT);
        }
        else
        {
            ClearBars(windowWidth, windowHeight, x, y, w, h);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, backFbo);
            // Our rows are top-down, the window's bottom-up: the copy flips them.
            gl.BlitFramebuffer(0, 0, width, height, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT,
                               (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        }
    }

    // Copies the frame drawn into the window into backFbo, rows turned top-down, before the swap leaves
    // the window's back buffer undefined.
    void KeepWindowFrame()
    {
        EnsureBack();
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, backFbo);
        glDisable(GL_SCISSOR_TEST);
        gl.BlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        backKept = glGetError() == GL_NO_ERROR;
        BindTarget();
    }

    // Reads w by h pixels of the window's framebuffer, rows turned top-down: the buffer being drawn or,
    // once swapped, the one shown, since a double-buffered window's back buffer is undefined after a
    // swap.
    bool ReadWindow(int w, int h, std::vector<std::uint8_t>& rgba)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLenum drawn = doubleBuffered ? GL_BACK : GL_FRONT;
        glReadBuffer(doubleBuffered && backPresented ? GL_FRONT : drawn);
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        glReadBuffer(drawn);
        const bool ok = glGetError() == GL_NO_ERROR;
        rgba.resize(rows.size());
        const std::size_t stride = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(&rgba[static_cast<std::size_t>(y) * stride],
                        &rows[static_cast<std::size_t>(h - 1 - y) * stride], stride);
        BindTarget();
        return ok;
    }

    void RestoreAfterWindow()
    {
        BindTarget();
        SetGlViewport();
    }

    // The device at a new size with its states at their defaults. A window that already has the size
    // takes the next frame straight in, the first one included; otherwise the off-screen back buffer
    // is made now, which tells whether the driver takes that size, or lazily at its first use. Either
    // way the shared depth buffer waits for the first framebuffer of ours that needs it.
    bool Resize(int w, int h, bool fs, bool lazily)
    {
        if (w <= 0 || h <= 0 || w > kMaxTextureSize || h > kMaxTextureSize)
            return false;
        fullscreen = fs;
        targetRecord.reset();
        target = kNoTexture;
        backInWindow = false;
        ReleaseDoomed();
        DropBackBuffer(w, h);
        // A window still on its way to the new size is drawn through backFbo until a present finds it
        // there.
        ChooseBackBuffer();
        if (!lazily && !drawDirect && !CreateBackBuffer(w, h))
            return false;
        BindTarget();
        ResetStates();
        ApplyBlend();
        viewport = Viewport{0, 0, w, h, 0.0f, 1.0f};
        ApplyViewport();
        return true;
    }
};

std::unique_ptr<RenderDevice> RenderDevice::CreateDefault(Window& window, int width, int height,
                                                          bool fullscreen, std::string& error)
{
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    if (!sdl || !sdl->GetSdlWindow())
    {
        error = "the window has no SDL window to draw into";
        return nullptr;
    }
    return GlRenderDevice::Create(sdl->GetSdlWindow(), width, height, fullscreen, error);
}

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(SDL_Window* window, int width, int height,
                                                       bool fullscreen, std::string& error)
{
    if (!window || width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    {
        error = "no window or a back buffer size out of range";
        return nullptr;
    }
#ifdef M_TRIM_THRESHOLD
    // Software drivers allocate and free a block of some 64 KiB on every draw. With the C library's
    // default trim threshold the top of the heap goes back to the system after each draw and is faulted
    // in again by the next, which costs more than the draw itself; keeping freed memory avoids it.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
#ifdef M_MMAP_THRESHOLD
    // Setting the trim threshold fixes the mapping threshold at 128 KiB. Larger blocks, the driver's 1 MiB
    // vertex stream buffers renewed every few hundred frames and the storage of textures and targets,
    // would each be mapped afresh, their pages faulted in and zeroed in the frame that asks for them
    // (several milliseconds when the machine is busy), and unmapped again when freed. From the heap they
    // reuse pages already in.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    auto s = std::make_unique<State>();
    s->window = window;
    s->mainThread = std::this_thread::get_id();
    // A display gone under the start is found before the context is made, which would read what the
    // failed requests left.
    if (!ConfirmX11Connection())
    {
        error = "the display was lost";
        return nullptr;
    }
    s->context = SDL_GL_CreateContext(window);
    if (!s->context)
    {
        error = SDL_GetError();
        return nullptr;
    }
    // The device owns the context from here; the destructor releases it on every failure below.
    std::unique_ptr<GlRenderDevice> device(new GlRenderDevice(std::move(s)));
    State& st = *device->m;
    // Presents follow the display's refresh where the driver offers it.
    SDL_GL_SetSwapInterval(1);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const int major = version ? std::atoi(version) : 0;
    const bool coreFbo = major >= 3 || HasExtension(extensions, "GL_ARB_framebuffer_object");
    const bool extFbo = HasExtension(extensions, "GL_EXT_framebuffer_object") &&
                        HasExtension(extensions, "GL_EXT_framebuffer_blit");
    GlFunctions& gl = st.gl;
    bool ok = Load(gl.ActiveTexture, "glActiveTexture", "glActiveTextureARB") &&
              Load(gl.ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB") &&
              Load(gl.BlendFuncSeparate, "glBlendFuncSeparate", "glBlendFuncSeparateEXT") &&
              Load(gl.BlendEquationSeparate, "glBlendEquationSeparate", "glBlendEquationSeparateEXT") &&
              Load(gl.CompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
    if (!ok)
    {
        error = "OpenGL 2.1 entry points are missing";
        return nullptr;
    }
    if (!coreFbo && !extFbo)
    {
        error = "framebuffer objects are not supported";
        return nullptr;
    }
    const char* sfx = coreFbo ? nullptr : "EXT";
    auto name = [&](const char* base) { return std::string(base) + (sfx ? sfx : ""); };
    ok = Load(gl.GenFramebuffers, name("glGenFramebuffers").c_str()) &&
         Load(gl.DeleteFramebuffers, name("glDeleteFramebuffers").c_str()) &&
         Load(gl.BindFramebuffer, name("glBindFramebuffer").c_str()) &&
         Load(gl.FramebufferTexture2D, name("glFramebufferTexture2D").c_str()) &&
         Load(gl.FramebufferRenderbuffer, name("glFramebufferRenderbuffer").c_str()) &&
         Load(gl.CheckFramebufferStatus, name("glCheckFramebufferStatus").c_str()) &&
         Load(gl.GenRenderbuffers, name("glGenRenderbuffers").c_str()) &&
         Load(gl.DeleteRenderbuffers, name("glDeleteRenderbuffers").c_str()) &&
         Load(gl.BindRenderbuffer, name("glBindRenderbuffer").c_str()) &&
         Load(gl.RenderbufferStorage, name("glRenderbufferStorage").c_str()) &&
         Load(gl.BlitFramebuffer, name("glBlitFramebuffer").c_str());
    if (!ok)
    {
        error = "framebuffer object entry points are missing";
        return nullptr;
    }
    if (major >= 5 || (major == 4 && version && version[2] >= '5') ||
        HasExtension(extensions, "GL_ARB_clip_control"))
        Load(gl.ClipControl, "glClipControl");
    if (major >= 4 || (major == 3 && version && version[2] >= '2') || HasExtension(extensions, "GL_ARB_sync"))
    {
        if (!Load(gl.FenceSync, "glFenceSync") || !Load(gl.ClientWaitSync, "glClientWaitSync") ||
            !Load(gl.DeleteSync, "glDeleteSync"))
            gl.FenceSync = nullptr;
    }
    // The window's framebuffer is bound now, at its size of the moment.
    GLint alphaBits = 0;
    GLint depthBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    GLint surface[4] = {};
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    glGetIntegerv(GL_VIEWPORT, surface);
    st.windowUsable = gl.ClipControl && alphaBits >= 8 && depthBits >= 24;
    st.doubleBuffered = doubleBuffered == GL_TRUE;
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "offscreen") == 0)
    {
        st.fixedSurfaceWidth = surface[2];
        st.fixedSurfaceHeight = surface[3];
    }

    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    st.textureUnits = std::clamp(static_cast<int>(units), 1, kMaxTextureStages);
    st.caps.maxTextureStages = st.textureUnits;
    st.caps.compressedTextures = HasExtension(extensions, "GL_EXT_texture_compression_s3tc");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0)
        st.caps.maxTextureSize = maxSize;
    st.bgraColors = major >= 4 || (major == 3 && version && version[2] >= '2') ||
                    HasExtension(extensions, "GL_ARB_vertex_array_bgra") ||
                    HasExtension(extensions, "GL_EXT_vertex_array_bgra");
    std::uint64_t memory = kDefaultTextureMemory;
    if (HasExtension(extensions, "GL_NVX_gpu_memory_info"))
    {
        GLint kb = 0;
        glGetIntegerv(0x9049 /* current available video memory, KiB */, &kb);
        if (kb > 0)
            memory = static_cast<std::uint64_t>(kb) * 1024;
    }
    else if (HasExtension(extensions, "GL_ATI_meminfo"))
    {
        GLint info[4] = {};
        glGetIntegerv(0x87FC /* free texture memory, KiB */, info);
        if (info[0] > 0)
            memory = static_cast<std::uint64_t>(info[0]) * 1024;
    }
    if (const char* env = std::getenv("KV2_TEXTURE_MEMORY"))
    {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(env, &end, 10);
        if (end != env)
            memory = v;
    }
    st.caps.availableTextureMemory = memory;
    if (const char* env = std::getenv("KV2_COUNT_FRAGMENTS"); env && *env && std::strcmp(env, "0") != 0)
    {
        if (Load(gl.GenQueries, "glGenQueries") && Load(gl.DeleteQueries, "glDeleteQueries") &&
            Load(gl.BeginQuery, "glBeginQuery") && Load(gl.EndQuery, "glEndQuery") &&
            Load(gl.GetQueryObjectuiv, "glGetQueryObjectuiv"))
            st.fragmentCount = std::make_unique<State::FragmentCount>();
        else
            std::fprintf(stderr, "kv2: KV2_COUNT_FRAGMENTS: the driver has no occlusion queries\n");
    }
    while (glGetError() != GL_NO_ERROR)
    {
    }

    st.CreateWhite();
    // The back buffer is made at its first use: the start resets the device to its display mode at
    // once. The size was checked on entry, so this cannot fail.
    st.Resize(width, height, fullscreen, true);
    return device;
}

GlRenderDevice::GlRenderDevice(std::unique_ptr<State> state) : m(std::move(state)) {}

GlRenderDevice::~GlRenderDevice()
{
    if (!m->context)
        return;
    // Making the context current and deleting it wait on the X server.
    const TeardownWatch::Step step;
    SDL_GL_MakeCurrent(m->window, m->context);
    if (m->gl.DeleteFramebuffers)
    {
        {
            std::lock_guard lock(m->textureLock);
            for (auto& [h, t] : m->textures)
                m->doomed.push_back(t);
            m->doomedWaiting = true;
            m->textures.clear();
        }
        m->ReleaseDoomed();
        if (m->backFbo)
            m->gl.DeleteFramebuffers(1, &m->backFbo);
        if (m->depth)
            m->gl.DeleteRenderbuffers(1, &m->depth);
    }
    m->EndFragmentCount();
    m->DeleteSpares();
    m->DropFrameFences();
    if (m->backColor)
        glDeleteTextures(1, &m->backColor);
    if (m->white)
        glDeleteTextures(1, &m->white);
    SDL_GL_DeleteContext(m->context);
}

bool GlRenderDevice::Reset(int width, int height, bool fullscreen)
{
    return m->Resize(width, height, fullscreen, false);
}

int GlRenderDevice::GetBackBufferWidth() const
{
    return m->width;
}

int GlRenderDevice::GetBackBufferHeight() const
{
    return m->height;
}

DeviceCaps GlRenderDevice::GetCaps() const
{
    return m->caps;
}

void GlRenderDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    const int i = static_cast<int>(state);
    // Unchanged values send nothing: the engine sets its states before every draw.
    if (i < 0 || i >= static_cast<int>(RenderState::Count) || m->renderStates[i] == value)
        return;
    m->renderStates[i] = value;
    switch (state)
    {
    case RenderState::AlphaBlendEnable:
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
    case RenderState::SeparateAlphaBlendEnable:
    case RenderState::SrcBlendAlpha:
    case RenderState::DestBlendAlpha:
    case RenderState::BlendOpAlpha:
        m->ApplyBlend();
        break;
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
        m->ApplyDepth();
        break;
    case RenderState::Ambient:
        m->ApplyAmbient();
        break;
    case RenderState::TextureFactor:
        m->stagesDirty = true;
        break;
    case RenderState::ClipPlaneEnable:
        m->eyeSpaceDirty = true;
        break;
    default:
        break; // read at draw time
    }
}

std::uint32_t GlRenderDevice::GetRenderState(RenderState state) const
{
    const int i = static_cast<int>(state);
    if (i < 0 || i >= static_cast<int>(RenderState::Count))
        return 0;
    return m->renderStates[i];
}

void GlRenderDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value)
{
    const int i = static_cast<int>(state);
    if (stage < 0 || stage >= kMaxTextureStages || i < 0 || i >= static_cast<int>(TextureStageState::Count) ||
        m->stageStates[stage][i] == value)
        return;
    m->stageStates[stage][i] = value;
    m->stagesDirty = true;
}

void GlRenderDevice::SetSamplerState(int unit, SamplerState state, std::uint32_t value)
{
    const int i = static_cast<int>(state);
    if (unit < 0 || unit >= kMaxTextureStages || i < 0 || i >= static_cast<int>(SamplerState::Count) ||
        m->samplerStates[unit][i] == value)
        return;
    m->samplerStates[unit][i] = value;
    m->stagesDirty = true;
}

void GlRenderDevice::SetTransform(TransformType type, const float* matrix16)
{
    const int i = static_cast<int>(type);
    if (!matrix16 || i < 0 || i >= static_cast<int>(TransformType::Count) ||
        std::memcmp(m->matrices[i], matrix16, sizeof(float) * 16) == 0)
        return;
    std::memcpy(m->matrices[i], matrix16, sizeof(float) * 16);
    switch (type)
    {
    case TransformType::World:
        m->worldViewDirty = true;
        break;
    case TransformType::View:
        m->worldViewDirty = true;
        m->eyeSpaceDirty = true;
        break;
    case TransformType::Projection:
        m->projectionDirty = true;
        break;
    default:
        m->stagesDirty = true;
        break;
    }
}

void GlRenderDevice::SetClipPlane(int index, const float* plane4)
{
    if (!plane4 || index < 0 || index >= kMaxClipPlanes)
        return;
    std::memcpy(m->clipPlanes[index], plane4, sizeof(float) * 4);
    m->eyeSpaceDirty = true;
}

void GlRenderDevice::SetViewport(const Viewport& viewport)
{
    m->viewport = viewport;
    m->ApplyViewport();
}

Viewport GlRenderDevice::GetViewport() const
{
    return m->viewport;
}

void GlRenderDevice::SetLight(int index, const Light& light)
{
    if (index < 0 || index >= kMaxLights)
        return;
    m->lights[index] = light;
    m->eyeSpaceDirty = true;
}

void GlRenderDevice::EnableLight(int index, bool enable)
{
    if (index < 0 || index >= kMaxLights)
        return;
    m->lightEnabled[index] = enable;
    m->eyeSpaceDirty = true;
}

void GlRenderDevice::SetMaterial(const Material& material)
{
    m->material = material;
    m->ApplyMaterial();
}

void GlRenderDevice::Clear(std::uint32_t flags, std::uint32_t argb, float depth)
{
    if (m->warming)
        return;
    GLbitfield bits = 0;
    if (flags & ClearTarget)
    {
        float c[4];
        ArgbToFloats(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearZBuffer)
    {
        glClearDepth(depth);
        glDepthMask(GL_TRUE); // clearing ignores the depth write state
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (!bits)
        return;
    if (!m->targetRecord)
        m->MarkBackDrawn();
    const Viewport& v = m->viewport;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, m->GlRow(v.y, v.height), v.width, v.height);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    m->ApplyDepth();
}

void GlRenderDevice::SetVertexSource(const void* vertices, std::uint32_t vertexCount,
                                     const VertexLayout& layout)
{
    m->vertices = static_cast<const std::uint8_t*>(vertices);
    m->vertexCount = vertexCount;
    m->layout = layout;
}

void GlRenderDevice::SetIndexSource(const std::uint16_t* indices, std::uint32_t indexCount)
{
    m->indices = indices;
    m->indexCount = indexCount;
}

void GlRenderDevice::DrawPrimitive(std::uint32_t startVertex, std::uint32_t triangleCount)
{
    const std::int64_t count = static_cast<std::int64_t>(triangleCount) * 3;
    if (triangleCount == 0 || !m->VerticesCover(startVertex, count))
        return;
    m->PrepareDraw();
    const std::uint8_t* base = m->vertices + static_cast<std::size_t>(startVertex) * m->layout.GetStride();
    m->SetupArrays(base, static_cast<std::uint32_t>(count));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    m->WarmOtherForms(base, static_cast<std::uint32_t>(count),
                      [count] { glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count)); });
}

void GlRenderDevice::DrawIndexedPrimitive(std::int32_t baseVertex, std::uint32_t startIndex,
                                          std::uint32_t triangleCount)
{
    const std::uint64_t count = static_cast<std::uint64_t>(triangleCount) * 3;
    if (triangleCount == 0 || !m->indices || startIndex + count > m->indexCount)
        return;
    const std::uint16_t* idx = m->indices + startIndex;
    unsigned lo = 0xFFFF;
    unsigned hi = 0;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        lo = std::min<unsigned>(lo, idx[i]);
        hi = std::max<unsigned>(hi, idx[i]);
    }
    // Every vertex named must lie inside the source; nothing is read beyond it.
    const std::int64_t first = static_cast<std::int64_t>(baseVertex) + lo;
    if (!m->VerticesCover(first, static_cast<std::int64_t>(hi) - lo + 1))
        return;
    m->PrepareDraw();
    // GL 2.1 has no base vertex: the arrays start at the lowest vertex used and the indices are rebased
    // when they do not already start at 0.
    const std::uint8_t* base = m->vertices + static_cast<std::size_t>(first) * m->layout.GetStride();
    m->SetupArrays(base, hi - lo + 1);
    if (lo != 0)
    {
        m->indexScratch.resize(count);
        for (std::uint64_t i = 0; i < count; ++i)
            m->indexScratch[i] = static_cast<std::uint16_t>(idx[i] - lo);
        idx = m->indexScratch.data();
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, idx);
    m->WarmOtherForms(base, hi - lo + 1,
                      [count, idx]
                      { glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, idx); });
}

TextureHandle GlRenderDevice::CreateTexture(int width, int height, int formatCode)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        GetTextureDataSize(formatCode, width, height) == 0)
        return kNoTexture;
    auto t = std::make_shared<TextureRecord>();
    t->width = width;
    t->height = height;
    t->format = formatCode;
    std::lock_guard lock(m->textureLock);
    const TextureHandle h = m->nextHandle++;
    m->textures.emplace(h, std::move(t));
    return h;
}

bool GlRenderDevice::UploadTexture(TextureHandle texture, const void* pixels, std::size_t size)
{
    if (!pixels)
        return false;
    std::lock_guard lock(m->textureLock);
    auto it = m->textures.find(texture);
    if (it == m->textures.end())
        return false;
    TextureRecord& t = *it->second;
    if (t.renderTarget || size != GetTextureDataSize(t.format, t.width, t.height))
        return false;
    const auto* p = static_cast<const std::uint8_t*>(pixels);
    t.pending.assign(p, p + size);
    if (!t.hasPending)
        m->uploadQueue.push_back(it->second);
    t.hasPending = true;
    m->uploadsWaiting = true;
    return true;
}

std::size_t GlRenderDevice::UploadWaitingTextures(double seconds)
{
    m->ReleaseDoomed();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (!m->UploadWaitingStep())
        return 0;
    while (Clock::now() < end && m->UploadWaitingStep())
    {
    }
    const std::size_t waiting = GetWaitingTextureCount();
    if (waiting == 0)
        ReserveHeap(kDriverHeapReserve);
    return waiting;
}

std::size_t GlRenderDevice::GetWaitingTextureCount() const
{
    // Every texture with pixels still to send is in the upload queue, which is short or empty,
    // while the textures run to hundreds: a room's show asks this.
    std::lock_guard lock(m->textureLock);
    std::vector<const TextureRecord*> waiting;
    for (const std::weak_ptr<TextureRecord>& entry : m->uploadQueue)
    {
        const TexturePtr t = entry.lock();
        if (!t || !(t->hasPending || !t->staged.empty()))
            continue;
        // Given up but not yet released; a texture uploaded twice is queued twice.
        if (std::find(m->doomed.begin(), m->doomed.end(), t) != m->doomed.end() ||
            std::find(waiting.begin(), waiting.end(), t.get()) != waiting.end())
            continue;
        waiting.push_back(t.get());
    }
    return waiting.size();
}

std::size_t GlRenderDevice::GetSpareTextureBytes() const
{
    return m->spareBytes;
}

void GlRenderDevice::DestroyTexture(TextureHandle texture)
{
    {
        std::lock_guard lock(m->textureLock);
        auto it = m->textures.find(texture);
        if (it == m->textures.end())
            return;
        m->doomed.push_back(it->second);
        m->doomedWaiting = true;
        m->textures.erase(it);
    }
    if (m->IsMainThread())
    {
        if (m->target == texture)
            SetRenderTarget(kNoTexture);
        m->ReleaseDoomed();
    }
}

void GlRenderDevice::SetTexture(int stage, TextureHandle texture)
{
    if (stage < 0 || stage >= kMaxTextureStages)
        return;
    m->ReleaseDoomed();
    if (m->stageTextures[stage] == texture)
        return; // handles are never reused, and new pixels are noticed at the next draw
    m->stageTextures[stage] = texture;
    m->texturesDirty = true;
}

TextureHandle GlRenderDevice::CreateRenderTarget(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return kNoTexture;
    if (!m->EnsureDepth(width, height))
        return kNoTexture;
    auto t = std::make_shared<TextureRecord>();
    t->width = width;
    t->height = height;
    t->format = TextureFormatA8R8G8B8;
    t->renderTarget = true;
    glGenTextures(1, &t->id);
    glBindTexture(GL_TEXTURE_2D, t->id);
    State::SetDefaultSampling(GL_NEAREST);
    t->minFilter = t->magFilter = GL_NEAREST;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m->gl.GenFramebuffers(1, &t->fbo);
    m->gl.BindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    m->gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id, 0);
    m->gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m->depth);
    const bool complete = m->gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m->BindTarget();
    m->ForgetAppliedStages(); // the creation rebound the active unit's texture
    m->stagesDirty = true;
    if (!complete)
    {
        m->gl.DeleteFramebuffers(1, &t->fbo);
        glDeleteTextures(1, &t->id);
        return kNoTexture;
    }
    std::lock_guard lock(m->textureLock);
    const TextureHandle h = m->nextHandle++;
    m->textures.emplace(h, std::move(t));
    return h;
}

bool GlRenderDevice::SetRenderTarget(TextureHandle target)
{
    TexturePtr t;
    if (target != kNoTexture)
    {
        t = m->Find(target);
        if (!t || !t->renderTarget)
            return false;
    }
    m->target = target;
    m->targetRecord = t;
    m->BindTarget();
    // Like a new target on the original device, the viewport becomes the whole target.
    m->viewport = Viewport{0, 0, m->TargetWidth(), m->TargetHeight(), 0.0f, 1.0f};
    m->ApplyViewport();
    m->stagesDirty = true;
    return true;
}

TextureHandle GlRenderDevice::GetRenderTarget() const
{
    return m->target;
}

void GlRenderDevice::ColorFill(TextureHandle target, std::uint32_t argb)
{
    GLuint fbo = 0;
    if (target != kNoTexture)
    {
        TexturePtr t = m->Find(target);
        if (!t || !t->renderTarget)
            return;
        fbo = t->fbo;
    }
    else
    {
        m->MarkBackDrawn();
        fbo = m->BackFramebuffer();
    }
    float c[4];
    ArgbToFloats(argb, c);
    m->gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BindTarget();
}

bool GlRenderDevice::ReadPixels(TextureHandle target, std::vector<std::uint8_t>& rgba, int& width,
                                int& height)
{
    GLuint fbo = 0;
    if (target != kNoTexture)
    {
        TexturePtr t = m->Find(target);
        if (!t || !t->renderTarget)
            return false;
        fbo = t->fbo;
        width = t->width;
        height = t->height;
    }
    else
    {
        // Only a read of the back buffer makes it, when nothing has drawn into it yet.
        m->EnsureBack();
        fbo = m->backFbo;
        width = m->width;
        height = m->height;
    }
    if (target == kNoTexture && m->backInWindow && !m->backKept)
        return m->ReadWindow(width, height, rgba);
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    m->gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are stored top-down, so GL's first row is the picture's top.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    m->BindTarget();
    return glGetError() == GL_NO_ERROR;
}

void GlRenderDevice::SetWarming(bool on)
{
    if (m->warming == on)
        return;
    m->warming = on;
    // The viewport follows at the next draw.
    m->projectionDirty = true;
}

bool GlRenderDevice::IsWarming() const
{
    return m->warming;
}

void GlRenderDevice::Present()
{
    m->ReleaseDoomed();
    m->AgeSpares();
    bool swapped = false;
    if (!m->backInWindow)
    {
        int w = 0;
        int h = 0;
        m->BlitToWindow(w, h);
        SDL_GL_SwapWindow(m->window);
        swapped = true;
    }
    else if (!m->backPresented)
    {
        // The frame is in the window already. Once shown it stays shown: a second swap without a new
        // frame would show an undefined buffer.
        if (m->keepReadable)
            m->KeepWindowFrame();
        SDL_GL_SwapWindow(m->window);
        m->backPresented = true;
        swapped = true;
    }
    if (swapped)
        m->ThrottleFrames();
    if (m->fragmentCount)
        m->CountFrameFragments();
    m->ChooseBackBuffer();
    m->RestoreAfterWindow();
}

void GlRenderDevice::KeepFramesReadable(bool keep)
{
    m->keepReadable = keep;
    m->ChooseBackBuffer();
    m->RestoreAfterWindow();
}

bool GlRenderDevice::IsKeepingFramesReadable() const
{
    return m->keepReadable;
}

bool GlRenderDevice::GetWindowPlacement(int& x, int& y, int& width, int& height) const
{
    if (!m->window)
        return false;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GL_GetDrawableSize(m->window, &pixelsWide, &pixelsHigh);
    SDL_GetWindowSize(m->window, &pointsWide, &pointsHigh);
    int left = 0;
    int bottom = 0;
    int w = 0;
    int h = 0;
    if (pointsWide <= 0 || pointsHigh <= 0 || !m->FitInWindow(pixelsWide, pixelsHigh, left, bottom, w, h))
        return false;
    // Mouse events count in window points, y down; the drawable may have more pixels than points.
    const double sx = static_cast<double>(pointsWide) / pixelsWide;
    const double sy = static_cast<double>(pointsHigh) / pixelsHigh;
    x = static_cast<int>(left * sx);
    y = static_cast<int>((pixelsHigh - bottom - h) * sy);
    width = static_cast<int>(w * sx);
    height = static_cast<int>(h * sy);
    return width > 0 && height > 0;
}

bool GlRenderDevice::ReadWindowPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (m->backInWindow)
    {
        width = m->width;
        height = m->height;
        return m->ReadWindow(width, height, rgba);
    }
    m->BlitToWindow(width, height);
    if (width <= 0 || height <= 0)
    {
        m->RestoreAfterWindow();
        return false;
    }
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const bool ok = glGetError() == GL_NO_ERROR;
    rgba.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<std::size_t>(y) * stride],
                    &rows[static_cast<std::size_t>(height - 1 - y) * stride], stride);
    m->RestoreAfterWindow();
    return ok;
}
} // namespace platform
