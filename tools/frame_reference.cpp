// The plainest frame loop: the same work in every frame, timed on the thread's CPU clock as the game
// times its own frames. Its worst frame against its median is what the machine alone adds to a
// frame, whatever the program does; tools/measure_demo.py runs it beside the game.
//
//     frame_reference FRAMES WORK_MS
//
// Prints "frames N, median M ms, worst W ms". Each frame walks a 256 KB array (a scene's worth of
// data) as many times as make WORK_MS on this thread, then sleeps 1 ms, as a frame waits for its
// swap.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

volatile float g_sink;

void Work(std::vector<float>& data, int passes)
{
    float sum = 0.0f;
    for (int pass = 0; pass < passes; ++pass)
        for (float& value : data)
        {
            value = value * 0.999f + 0.001f;
            sum += value;
        }
    g_sink = sum;
}
} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const double workMs = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 0.4;
    std::vector<float> data(64 * 1024, 1.0f);

    // One pass's cost, the median of a few, sets the passes per frame.
    std::vector<double> probe;
    for (int i = 0; i < 21; ++i)
    {
        const double start = ThreadMs();
        Work(data, 1);
        probe.push_back(ThreadMs() - start);
    }
    std::nth_element(probe.begin(), probe.begin() + probe.size() / 2, probe.end());
    const int passes = std::max(1, static_cast<int>(workMs / std::max(1e-6, probe[probe.size() / 2]) + 0.5));

    std::vector<double> times;
    times.reserve(frames);
    const timespec pause{0, 1000000};
    for (int frame = 0; frame < frames; ++frame)
    {
        const double start = ThreadMs();
        Work(data, passes);
        times.push_back(ThreadMs() - start);
        nanosleep(&pause, nullptr);
    }
    std::sort(times.begin(), times.end());
    std::printf("frames %d, median %.3f ms, worst %.3f ms\n", frames, times[times.size() / 2], times.back());
    return 0;
}
