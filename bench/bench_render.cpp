// One frame of 2,000 textured, alpha-blended 32 x 32 quads over 20 textures, drawn through the engine
// (graphics device, camera, vertex and index buffers, textures, OpenGL back end) and by a minimal OpenGL
// program of our own drawing the same quads the plainest way (client-side arrays). Both run headless on
// SDL's off-screen driver in the same process, each in its own window and context, and finish every
// frame on the GPU, so the times compare like for like. Two shapes of frame: one draw per quad (every
// sprite a scene object of its own) and one draw per texture (quads batched by texture, as text and
// particles draw). The ratio engine / plain is printed at the end. The frames are drawn with 100 to
// 10,000 of the quads, and the two programs also take turns within one benchmark, which is the
// steadier figure on a busy machine.

#include "engine/core/Singletone.h"
#include "engine/core/cWin32Application.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cIndexBuffer.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kQuadCount = 10000; // the most a frame draws
constexpr int kComparedQuads = 2000; // the frames whose pictures are compared
constexpr int kTextureCount = 20;
constexpr int kTextureSize = 64;
constexpr float kQuadSize = 32.0f;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kQuadsPerTexture = kQuadCount / kTextureCount;

// Where quad i goes, its colour and its texture: spread over the screen, textures interleaved so that
// a per-quad frame switches texture on every draw.
struct sQuad
{
    float x, y;
    unsigned char r, g, b, a;
    int texture;
};

std::vector<sQuad> MakeQuads()
{
    std::vector<sQuad> quads;
    unsigned state = 12345;
    auto next = [&state]() { return (state = state * 214013u + 2531011u) >> 16 & 0x7fff; };
    for (int i = 0; i < kQuadCount; ++i)
    {
        sQuad q;
        q.x = static_cast<float>(next() % (kScreenWidth - 32));
        q.y = static_cast<float>(next() % (kScreenHeight - 32));
        q.r = static_cast<unsigned char>(128 + next() % 128);
        q.g = static_cast<unsigned char>(128 + next() % 128);
        q.b = static_cast<unsigned char>(128 + next() % 128);
        q.a = static_cast<unsigned char>(96 + next() % 160);
        q.texture = i % kTextureCount;
        quads.push_back(q);
    }
    return quads;
}

// Texture t: a checkerboard in its own colour with a soft alpha ramp, rows top-down, bytes R, G, B, A.
std::vector<unsigned char> MakeTexels(int t)
{
    std::vector<unsigned char> texels(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y)
    {
        for (int x = 0; x < kTextureSize; ++x)
        {
            unsigned char* p = &texels[(y * kTextureSize + x) * 4];
            const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
            p[0] = static_cast<unsigned char>(dark ? 40 : 40 + t * 10);
            p[1] = static_cast<unsigned char>(dark ? 200 - t * 5 : 90);
            p[2] = static_cast<unsigned char>(dark ? 60 : 255 - t * 8);
            p[3] = static_cast<unsigned char>(128 + x * 2);
        }
    }
    return texels;
}

// ---------------------------------------------------------------- the engine

struct sEngineVertex
{
    float x, y, z;
    unsigned color; // A8R8G8B8
    float u, v;
};
constexpr int kFvfXyzDiffuseTex1 = 0x142;

// Corners bottom-left, top-left, top-right, bottom-right of the y-up screen: the quad index buffer's
// (0, 1, 2), (2, 3, 0) then run clockwise as seen, the side the device draws.
void AddEngineQuad(std::vector<sEngineVertex>& out, float x, float y, unsigned color)
{
    out.push_back({x, y, 0, color, 0, 1});
    out.push_back({x, y + kQuadSize, 0, color, 0, 0});
    out.push_back({x + kQuadSize, y + kQuadSize, 0, color, 1, 0});
    out.push_back({x + kQuadSize, y, 0, color, 1, 1});
}

sDisplayInfo BigScreen()
{
    return {1920, 1080, {{1024, 768}, {1920, 1080}}};
}

class cEngineScene
{
public:
    bool Create(std::string& error)
    {
        m_home = fs::temp_directory_path() / "kv2_bench_render";
        fs::create_directories(m_home);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        cGraphics::SetDisplayQuery(&BigScreen);

        sApplicationParams params;
        params.singleInstance = false;
        if (!cWin32Application::GetInstance()->Create(params, "kv2_bench_render", "bench"))
        {
            error = "no window";
            return false;
        }
        m_graphics = cGraphics::GetInstance();
        m_graphics->SetTextureMemoryThreshold(0x6C00000);
        const i32 rect[4] = {0, 0, kScreenWidth, kScreenHeight};
        m_graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.width = kScreenWidth;
        settings.height = kScreenHeight;
        settings.windowed = true;
        if (!m_graphics->Init(settings) || !m_graphics->CanRender())
        {
            error = "no graphics device";
            return false;
        }
        m_context = SDL_GL_GetCurrentContext();
        m_window = SDL_GL_GetCurrentWindow();

        m_camera.SetOrtho(0, 0, kScreenWidth, kScreenHeight, 1, 2000);
        // The plain program draws its quads without a depth test, so the engine's camera does too, as
        // it does for particles and cursors: a test and write of depth for every pixel is work that
        // the plain program would not do, not what a draw through the engine costs over it.
        m_camera.zEnabled = false;
        cMatrix eye(cVector3d(0, 0, -1800));
        eye.LookAt(cVector3d(0, 0, 0));
        m_camera.SetTransform(eye);

        for (int t = 0; t < kTextureCount; ++t)
        {
            auto texture = std::make_unique<cTexture>(kTextureSize, kTextureSize, kTextureFormatA8R8G8B8,
                                                      kTexturePoolManaged, false);
            sLockedLevel level;
            if (!texture->LockLevel0(&level))
            {
                error = "texture not lockable";
                return false;
            }
            const std::vector<unsigned char> texels = MakeTexels(t);
            for (int y = 0; y < kTextureSize; ++y)
                std::memcpy(level.bits + y * level.pitch, &texels[y * kTextureSize * 4], kTextureSize * 4);
            texture->UnlockLevel0();
            m_textures.push_back(std::move(texture));
        }

        const std::vector<sQuad> quads = MakeQuads();
        // One unit-placed quad per sprite (each sprite owns its buffer, as scene objects do) ...
        for (const sQuad& q : quads)
        {
            std::vector<sEngineVertex> vertices;
            const unsigned color = unsigned(q.a) << 24 | unsigned(q.r) << 16 | unsigned(q.g) << 8 | q.b;
            AddEngineQuad(vertices, 0, 0, color);
            auto buffer = std::make_unique<cVertexBuffer>(kFvfXyzDiffuseTex1, nullptr, 0);
            buffer->SetVertices(vertices.data(), 4);
            m_sprites.push_back(
                {std::move(buffer), m_textures[q.texture].get(), cMatrix(cVector3d(q.x, q.y, 0))});
        }
        // ... and one buffer per texture holding all of its quads in place.
        for (int t = 0; t < kTextureCount; ++t)
        {
            std::vector<sEngineVertex> vertices;
            for (const sQuad& q : quads)
            {
                if (q.texture == t)
                    AddEngineQuad(vertices, q.x, q.y,
                                  unsigned(q.a) << 24 | unsigned(q.r) << 16 | unsigned(q.g) << 8 | q.b);
            }
            auto buffer = std::make_unique<cVertexBuffer>(kFvfXyzDiffuseTex1, nullptr, 0);
            buffer->SetVertices(vertices.data(), static_cast<u32>(vertices.size()));
            m_batches.push_back(std::move(buffer));
        }
        return true;
    }

    void Destroy()
    {
        MakeCurrent();
        m_sprites.clear();
        m_batches.clear();
        m_textures.clear();
        SingletoneBase::DestroyAll();
        cGraphics::SetDisplayQuery(nullptr);
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(m_window, m_context); }

    // Returns the draw calls of the frame.
    int DrawFrame(bool batched, int quads)
    {
        const int drawCalls = DrawScene(batched, quads);
        m_graphics->EndFrame();
        glFinish();
        return drawCalls;
    }

    // The frame as drawn, before it is presented: rows top-down, R, G, B, A.
    std::vector<u8> ReadFrame(bool batched, int quads)
    {
        MakeCurrent();
        DrawScene(batched, quads);
        std::vector<u8> rgba;
        int width = 0;
        int height = 0;
        m_graphics->GetDevice()->ReadBackBuffer(rgba, width, height);
        m_graphics->EndFrame();
        return rgba;
    }

private:
    // The first quads of the list: the same number of each texture, as textures interleave.
    int DrawScene(bool batched, int quads)
    {
        const int perTexture = quads / kTextureCount;
        m_graphics->BeginFrame();
        m_camera.Apply();
        m_graphics->GetQuadIndexBuffer().Bind();
        if (batched)
        {
            m_graphics->SetWorldMatrix(cMatrix::Identity);
            for (int t = 0; t < kTextureCount; ++t)
            {
                m_textures[t]->Bind(0);
                m_batches[t]->Bind();
                m_graphics->DrawIndexedTriangles(perTexture * 4, perTexture * 2);
            }
        }
        else
        {
            for (int i = 0; i < quads; ++i)
            {
                const sSprite& sprite = m_sprites[i];
                m_graphics->SetWorldMatrix(sprite.world);
                sprite.texture->Bind(0);
                sprite.vertices->Bind();
                m_graphics->DrawIndexedTriangles(4, 2);
            }
        }
        return GetRenderState().drawCallCount;
    }

    struct sSprite
    {
        std::unique_ptr<cVertexBuffer> vertices;
        cTexture* texture;
        cMatrix world;
    };

    fs::path m_home;
    cGraphics* m_graphics = nullptr;
    cCamera m_camera;
    std::vector<std::unique_ptr<cTexture>> m_textures;
    std::vector<sSprite> m_sprites;
    std::vector<std::unique_ptr<cVertexBuffer>> m_batches;
    SDL_GLContext m_context = nullptr;
    SDL_Window* m_window = nullptr;
};

// ---------------------------------------------------------------- the plain program

struct sPlainVertex
{
    float x, y;
    unsigned char r, g, b, a;
    float u, v;
};

class cPlainScene
{
public:
    bool Create(std::string& error)
    {
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("plain", 0, 0, kScreenWidth, kScreenHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_window)
        {
            error = SDL_GetError();
            return false;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
        {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(m_window, m_context);
        SDL_GL_SetSwapInterval(0);

        glGenTextures(kTextureCount, m_textures);
        for (int t = 0; t < kTextureCount; ++t)
        {
            const std::vector<unsigned char> texels = MakeTexels(t);
            glBindTexture(GL_TEXTURE_2D, m_textures[t]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texels.data());
        }

        const std::vector<sQuad> quads = MakeQuads();
        for (const sQuad& q : quads)
            m_quads.push_back(q);
        m_unitQuad.resize(4);
        m_batches.resize(kTextureCount);
        for (const sQuad& q : quads)
            AddQuad(m_batches[q.texture], q.x, q.y, q);
        for (int i = 0; i < kQuadsPerTexture; ++i)
        {
            for (int k : {0, 1, 2, 2, 3, 0})
                m_indices.push_back(static_cast<unsigned short>(4 * i + k));
        }
        return true;
    }

    void Destroy()
    {
        if (m_context)
        {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(kTextureCount, m_textures);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(m_window, m_context); }

    int DrawFrame(bool batched, int quads)
    {
        const int drawCalls = DrawScene(batched, quads);
        SDL_GL_SwapWindow(m_window);
        glFinish();
        return drawCalls;
    }

    // The frame as drawn, before the swap: rows top-down (as drawn), R, G, B, A.
    std::vector<unsigned char> ReadFrame(bool batched, int quads)
    {
        MakeCurrent();
        DrawScene(batched, quads);
        std::vector<unsigned char> rgba(kScreenWidth * kScreenHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        SDL_GL_SwapWindow(m_window);
        return rgba;
    }

private:
    int DrawScene(bool batched, int quads)
    {
        const int perTexture = quads / kTextureCount;
        int drawCalls = 0;
        glViewport(0, 0, kScreenWidth, kScreenHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The engine's device conventions, done the plain way in the projection: pixel centres on whole
        // coordinates of a screen whose rows run top-down, so the y-up screen is sampled at each pixel's
        // left and top edges, and rows stored top row first, so quad edges that fall on pixel centres
        // are settled by the rasterizer exactly as in the engine's back buffer. Without the half pixel
        // every filtered texel boundary lands one pixel apart; without the row order every quad is one
        // row off.
        glOrtho(-0.5, kScreenWidth - 0.5, kScreenHeight + 0.5, 0.5, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (batched)
        {
            glLoadIdentity();
            for (int t = 0; t < kTextureCount; ++t)
            {
                Point(m_batches[t].data());
                glBindTexture(GL_TEXTURE_2D, m_textures[t]);
                glDrawElements(GL_TRIANGLES, perTexture * 6, GL_UNSIGNED_SHORT, m_indices.data());
                ++drawCalls;
            }
        }
        else
        {
            for (int i = 0; i < quads; ++i)
            {
                const sQuad& q = m_quads[i];
                m_unitQuad.clear();
                AddQuad(m_unitQuad, 0, 0, q);
                Point(m_unitQuad.data());
                glLoadIdentity();
                glTranslatef(q.x, q.y, 0);
                glBindTexture(GL_TEXTURE_2D, m_textures[q.texture]);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, m_indices.data());
                ++drawCalls;
            }
        }
        return drawCalls;
    }

    static void AddQuad(std::vector<sPlainVertex>& out, float x, float y, const sQuad& q)
    {
        out.push_back({x, y, q.r, q.g, q.b, q.a, 0, 1});
        out.push_back({x + kQuadSize, y, q.r, q.g, q.b, q.a, 1, 1});
        out.push_back({x + kQuadSize, y + kQuadSize, q.r, q.g, q.b, q.a, 1, 0});
        out.push_back({x, y + kQuadSize, q.r, q.g, q.b, q.a, 0, 0});
    }

    static void Point(const sPlainVertex* v)
    {
        glVertexPointer(2, GL_FLOAT, sizeof(sPlainVertex), &v->x);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(sPlainVertex), &v->r);
        glTexCoordPointer(2, GL_FLOAT, sizeof(sPlainVertex), &v->u);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_textures[kTextureCount] = {};
    std::vector<sQuad> m_quads;
    std::vector<sPlainVertex> m_unitQuad;
    std::vector<std::vector<sPlainVertex>> m_batches;
    std::vector<unsigned short> m_indices;
};

// The two programs must draw the same picture, or the times compare nothing. Quads sit on whole pixels,
// so the pictures agree but for rounding in blending and filtering.
bool SamePicture(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, const char* what)
{
    if (a.size() != b.size() || a.empty())
    {
        std::fprintf(stderr, "%s: frames of different sizes\n", what);
        return false;
    }
    size_t lit = 0;
    size_t different = 0;
    for (size_t i = 0; i < a.size(); i += 4)
    {
        if (a[i] + a[i + 1] + a[i + 2] > 0)
            ++lit;
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8)
            {
                ++different;
                break;
            }
        }
    }
    const size_t pixels = a.size() / 4;
    std::printf("%s: %.1f%% of the screen drawn, %.2f%% of pixels differ\n", what, 100.0 * lit / pixels,
                100.0 * different / pixels);
    return lit > pixels / 4 && different < pixels / 100;
}

cEngineScene* g_engine = nullptr;
cPlainScene* g_plain = nullptr;

// Every benchmark here runs for its minimum time of wall clock: the frame's work is the rasterizer's
// threads', so on the calling thread's CPU clock a run took thousands of frames (minutes on two
// cores) to reach it.
void BM_EngineFrame(benchmark::State& state)
{
    const bool batched = state.range(0) != 0;
    const int quads = int(state.range(1));
    g_engine->MakeCurrent();
    int drawCalls = 0;
    for (auto _ : state)
        drawCalls = g_engine->DrawFrame(batched, quads);
    state.counters["draw_calls"] = drawCalls;
}
BENCHMARK(BM_EngineFrame)
    ->ArgNames({"batched", "quads"})
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlainGlFrame(benchmark::State& state)
{
    const bool batched = state.range(0) != 0;
    const int quads = int(state.range(1));
    g_plain->MakeCurrent();
    int drawCalls = 0;
    for (auto _ : state)
        drawCalls = g_plain->DrawFrame(batched, quads);
    state.counters["draw_calls"] = drawCalls;
}
BENCHMARK(BM_PlainGlFrame)
    ->ArgNames({"batched", "quads"})
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Both programs draw a frame in every iteration, in alternating order, each timed on its own: a busy
// machine slows both alike.
void BM_FrameInterleaved(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    const bool batched = state.range(0) != 0;
    const int quads = int(state.range(1));
    tClock::duration engine{};
    tClock::duration plain{};
    bool engineFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool runEngine = (turn == 0) == engineFirst;
            if (runEngine)
                g_engine->MakeCurrent();
            else
                g_plain->MakeCurrent();
            const tClock::time_point start = tClock::now();
            benchmark::DoNotOptimize(runEngine ? g_engine->DrawFrame(batched, quads)
                                               : g_plain->DrawFrame(batched, quads));
            (runEngine ? engine : plain) += tClock::now() - start;
        }
        engineFirst = !engineFirst;
    }
    const double frames = double(state.iterations());
    state.counters["engine_ms"] = std::chrono::duration<double, std::milli>(engine).count() / frames;
    state.counters["plain_ms"] = std::chrono::duration<double, std::milli>(plain).count() / frames;
    if (plain.count() > 0)
        state.counters["engine_over_plain"] = double(engine.count()) / double(plain.count());
}
BENCHMARK(BM_FrameInterleaved)
    ->ArgNames({"batched", "quads"})
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Remembers each run's time per iteration so that the ratios can be printed after the table.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        times[name] = run.GetAdjustedRealTime();
        const auto ratio = run.counters.find("engine_over_plain");
        if (ratio != run.counters.end())
            interleaved[name] = {run.counters.at("engine_ms").value, run.counters.at("plain_ms").value,
                                 ratio->second.value};
    }

    void PrintRatios() const
    {
        for (const auto& [name, time] : times)
        {
            const std::string prefix = "BM_EngineFrame/";
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string arg = name.substr(prefix.size());
            const auto plain = times.find("BM_PlainGlFrame/" + arg);
            if (plain == times.end() || plain->second <= 0.0)
                continue;
            std::printf("frame time engine / plain OpenGL, separate runs (%s): %.2f\n", arg.c_str(),
                        time / plain->second);
        }
        for (const auto& [name, f] : interleaved)
            std::printf("frame time engine / plain OpenGL, interleaved (%s): %.3f ms / %.3f ms = %.2f "
                        "(target <= 1.2)\n",
                        name.substr(name.find('/') + 1).c_str(), f[0], f[1], f[2]);
    }

    std::map<std::string, double> times;
    std::map<std::string, std::array<double, 3>> interleaved;
};
} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The software rasterizer runs on every core, so on a shared machine a run of one program can meet
    // another load than the run of the other. By default both are repeated in random interleaving and
    // the medians compared; flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaving, aggregates});
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return 1;

    std::string error;
    cEngineScene engine;
    if (!engine.Create(error))
    {
        std::fprintf(stderr, "engine scene: %s\n", error.c_str());
        return 1;
    }
    cPlainScene plain;
    if (!plain.Create(error))
    {
        std::fprintf(stderr, "plain scene: %s\n", error.c_str());
        return 1;
    }
    g_engine = &engine;
    g_plain = &plain;
    for (bool batched : {false, true})
    {
        const char* what = batched ? "batched" : "per quad";
        const std::vector<unsigned char> engineFrame = engine.ReadFrame(batched, kComparedQuads);
        const std::vector<unsigned char> plainFrame = plain.ReadFrame(batched, kComparedQuads);
        // KV2_DUMP_FRAMES=<folder> keeps both pictures for a look when they disagree.
        if (const char* dump = std::getenv("KV2_DUMP_FRAMES"))
        {
            const std::string suffix = batched ? "_batched.png" : "_per_quad.png";
            platform::SavePng(std::string(dump) + "/engine" + suffix, engineFrame, kScreenWidth,
                              kScreenHeight);
            platform::SavePng(std::string(dump) + "/plain" + suffix, plainFrame, kScreenWidth, kScreenHeight);
        }
        if (!SamePicture(engineFrame, plainFrame, what))
        {
            std::fprintf(stderr, "the engine and the plain program draw different pictures (%s)\n", what);
            return 1;
        }
    }

    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();

    plain.Destroy();
    engine.Destroy();
    benchmark::Shutdown();
    return 0;
}
