// The plainest SDL2 + OpenGL 2.1 frame loop that draws what the game's frames draw: as many full-screen
// textured layers a frame, blended as sprites are, in the game's 1024 x 768 window under the same driver.
// tools/measure_demo.py runs it beside the game and compares the time between presented frames.
//
//     layers_reference FRAMES LAYERS
//
// LAYERS may have a fraction: the last layer then covers that share of the screen's rows. Each frame
// clears, draws, swaps, and then, as the game does, waits until no more than two presented frames are
// still being drawn (without that bound a software driver queues frames without end). Prints
// "frames N, layers L, between presents: median M ms, 99th percentile P ms, worst W ms, S over 33 ms",
// read on the monotonic clock after each swap, and "frame CPU: median M ms, worst W ms", each frame's
// time on the thread's CPU clock from its clear to the end of its wait, as the game times its own
// frames; the first frames, in which the driver builds its programs (the game meets them while it
// loads), are left out of that one.

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double NowMs()
{
    return ClockMs(CLOCK_MONOTONIC);
}

// Frames of warming up, left out of the CPU times.
constexpr size_t kWarmFrames = 20;

// The value a share of the sorted times took at most, by nearest rank.
double Percentile(const std::vector<double>& sorted, double fraction)
{
    const size_t rank =
        std::clamp<size_t>(size_t(std::ceil(fraction * double(sorted.size()) - 1e-9)), 1, sorted.size());
    return sorted[rank - 1];
}

using FenceSyncFn = GLsync(APIENTRY*)(GLenum, GLbitfield);
using ClientWaitSyncFn = GLenum(APIENTRY*)(GLsync, GLbitfield, GLuint64);
using DeleteSyncFn = void(APIENTRY*)(GLsync);

void Quad(float top, float bottom)
{
    // Clip space, y up; the texture's rows follow.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, top);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, top);
}
} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const double layers = argc > 2 ? std::max(0.0, std::atof(argv[2])) : 1.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("layers", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024,
                                          768, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "no window or context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    const auto fenceSync = reinterpret_cast<FenceSyncFn>(SDL_GL_GetProcAddress("glFenceSync"));
    const auto clientWaitSync = reinterpret_cast<ClientWaitSyncFn>(SDL_GL_GetProcAddress("glClientWaitSync"));
    const auto deleteSync = reinterpret_cast<DeleteSyncFn>(SDL_GL_GetProcAddress("glDeleteSync"));

    // A picture of the screen's size with some alpha, as a room's background or a panel is.
    const int width = 1024;
    const int height = 768;
    std::vector<std::uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = 0xC0000000u | std::uint32_t((x ^ y) & 0xFF) << 16 |
                                            std::uint32_t(x & 0xFF) << 8 | std::uint32_t(y & 0xFF);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    const int whole = int(layers);
    const double part = layers - whole;
    std::vector<double> between;
    between.reserve(size_t(frames));
    std::vector<double> cpu;
    cpu.reserve(size_t(frames));
    GLsync fences[2] = {};
    double last = NowMs();
    for (int frame = 0; frame < frames; ++frame)
    {
        const double started = ClockMs(CLOCK_THREAD_CPUTIME_ID);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_QUADS);
        for (int layer = 0; layer < whole; ++layer)
            Quad(1.0f, -1.0f);
        if (part > 0.0)
            Quad(1.0f, float(1.0 - 2.0 * part));
        glEnd();
        SDL_GL_SwapWindow(window);
        if (fenceSync && clientWaitSync && deleteSync)
        {
            if (fences[0])
            {
                clientWaitSync(fences[0], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
                deleteSync(fences[0]);
            }
            fences[0] = fences[1];
            fences[1] = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        }
        cpu.push_back(ClockMs(CLOCK_THREAD_CPUTIME_ID) - started);
        const double now = NowMs();
        between.push_back(now - last);
        last = now;
    }
    // The first interval holds the texture's first upload and the driver's first programs.
    if (between.size() > 1)
        between.erase(between.begin());
    std::sort(between.begin(), between.end());
    const long slow = std::count_if(between.begin(), between.end(), [](double ms) { return ms > 33.0; });
    std::printf(
        "frames %d, layers %.3f, between presents: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms, "
        "%ld over 33 ms\n",
        frames, layers, Percentile(between, 0.5), Percentile(between, 0.99), between.back(), slow);
    if (cpu.size() > kWarmFrames)
        cpu.erase(cpu.begin(), cpu.begin() + kWarmFrames);
    std::sort(cpu.begin(), cpu.end());
    std::printf("frame CPU: median %.3f ms, worst %.3f ms\n", Percentile(cpu, 0.5), cpu.back());
    for (GLsync fence : fences)
        if (fence && deleteSync)
            deleteSync(fence);
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
