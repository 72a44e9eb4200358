// The skull puzzle traces its four beams and rebuilds their strips on every click; the triangles
// evaluate their whole board after every turn.
#include "engine/graphics/cVertexBuffer.h"
#include "game/minigames/cSkullTracer.h"
#include "game/minigames/cTriangleBoard.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
cBoundingBox Square(f32 x, f32 y, f32 half)
{
    return cBoundingBox({x - half, y - half, -30.0f}, {x + half, y + half, 30.0f});
}

// Four lasers on the left shooting right; two columns of socketed tubes send each beam up or down
// through the other rows before it reaches its reflector on the right, so every trace crosses
// several tubes and tests every target on each segment.
cSkullTracer BusyBoard()
{
    cSkullTracer tracer;
    const f32 rows[4] = {150, 300, 450, 600};
    for (int column = 0; column < 2; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            cSkullTracer::sTube tube;
            const f32 x = column == 0 ? 300.0f : 520.0f;
            const f32 y = rows[row] + (column == 0 ? 0.0f : (row % 2 ? -75.0f : 75.0f));
            tube.box = Square(x, y, 16);
            tube.position = {x, y, -520};
            tube.socketed = true;
            // From the left: turn up or down by rows; from below or above: go on to the right.
            tube.rules = {{260, 280, row % 2 ? 180.0f : 0.0f, 0}, {0, 10, 270, 0}, {170, 190, 270, 0}};
            tracer.tubes.push_back(tube);
        }
    }
    // "skill" first, then the reflectors green, yellow, red, blue.
    const int owners[5] = {-1, 2, 3, 1, 0};
    for (int i = 0; i < 5; ++i)
    {
        cSkullTracer::sTarget target;
        const f32 y = i == 0 ? 700.0f : rows[4 - i] + 75.0f * (i % 2 ? 1.0f : -1.0f);
        target.box = Square(900, y, 20);
        target.position = {900, y, -500};
        target.owner = owners[i];
        tracer.targets.push_back(target);
    }
    return tracer;
}

void BM_SkullTraceAndBeamRebuild(benchmark::State& state)
{
    const cSkullTracer tracer = BusyBoard();
    std::array<cVertexBuffer, 4> beams;
    for (cVertexBuffer& beam : beams)
        beam.SetFormat(cSkullTracer::kFormat, nullptr, 0);
    std::vector<cVector3d> points;
    std::vector<cSkullTracer::sBeamVertex> vertices;
    std::size_t segments = 0;
    for (auto _ : state)
    {
        int hits = 0;
        // Traced blue, red, yellow, green, as the puzzle does.
        for (int laser : {0, 1, 3, 2})
        {
            points.clear();
            vertices.clear();
            hits += tracer.Trace(laser, {40, 150.0f + 150.0f * laser, 0}, {1000, 0, 0}, &points);
            cSkullTracer::BuildBeam(points, &vertices);
            beams[laser].SetVertices(vertices.data(), static_cast<u32>(vertices.size()));
            segments += points.size() / 2;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["segments"] =
        benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SkullTraceAndBeamRebuild)->Unit(benchmark::kMicrosecond);

void BM_TrianglesEvaluateBoard(benchmark::State& state)
{
    cTriangleBoard board;
    for (int t = 0; t < cTriangleBoard::kTriangles; ++t)
    {
        board.SetCorners(t, {t % 4, (t + 1) % 4, (t + 2) % 4});
        board.SetTurn(t, t % 3);
    }
    std::vector<cTriangleBoard::sLit> lit;
    int turn = 0;
    for (auto _ : state)
    {
        board.Turn(turn++ % cTriangleBoard::kTriangles);
        benchmark::DoNotOptimize(board.Evaluate(&lit));
    }
}
BENCHMARK(BM_TrianglesEvaluateBoard)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
