// What a frame that saves pays on the main thread: a new keeper's name taken (the current player's
// progress saved, the new one made current, the player list written once), with the files written
// and synced at once on the caller, as before, and queued for the file writer's thread, as the
// game does. Both in every iteration, in alternating order, on the main thread's CPU clock and on
// the wall clock; the writer is waited for outside the timed part, as saves come seconds apart.
// Goal: the background save's share of the frame under a tenth of the save made at once.

#include "TwoInTurns.h"

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "game/cGameProgress.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{
// A player well into the game: ten rooms, each with forty objects and its command tree.
void Fill(cGameProgress& progress)
{
    progress.currentLocation = "room0";
    for (int room = 0; room < 10; ++room)
    {
        auto& record = progress.locations["room" + std::to_string(room)];
        record.stateName = "state" + std::to_string(room);
        const std::string tree(1500, char('a' + room));
        record.commandTree.Write(tree.data(), u32(tree.size()));
        for (int object = 0; object < 40; ++object)
            record.objects.children.push_back(
                {"object" + std::to_string(object), {}, true, object % 3 != 0, "idle", "visual"});
    }
    progress.inventory = {{"rope", 2}, {"key", 1}, {"lens", 1}};
    progress.music = "track02";
}

// One frame's save of each kind on a private folder; the keepers' names go on growing.
class cSaveBench
{
public:
    cSaveBench()
    {
        std::random_device random;
        m_folder = fs::temp_directory_path() / ("kv2_bench_saves_" + std::to_string(random()));
        fs::create_directories(m_folder);
        std::string folder = m_folder.string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cProfileManager::GetInstance()->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
    }
    ~cSaveBench()
    {
        cProfile::SetSavesInBackground(false);
        SingletoneBase::DestroyAll();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The current keeper has played before.
    void Prepare()
    {
        if (cGameProgress* current = cGameProgress::GetCurrent(); current && current->locations.empty())
            Fill(*current);
    }
    // What the frame that takes the new keeper's name does.
    void NewKeeper()
    {
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->CreateProfile(u"keeper " + std::u16string(1, char16_t(u'A' + m_keepers % 26)) +
                                    std::u16string(size_t(m_keepers / 26 + 1), u'x'),
                                true);
        ++m_keepers;
    }

private:
    fs::path m_folder;
    int m_keepers = 0;
};

void BM_NewKeeperSavedAtOnceAndInTheBackground(benchmark::State& state)
{
    cSaveBench bench;
    sTwoInTurns turns;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const int kind = turns.Kind(turn); // 0 at once, 1 in the background
            cProfile::SetSavesInBackground(kind == 1);
            bench.Prepare();
            turns.Time(kind, [&] { bench.NewKeeper(); });
            state.PauseTiming();
            cProfile::WaitForSaves();
            state.ResumeTiming();
        }
        turns.Next();
    }
    if (cProfile::GetSaveFailureCount() != 0)
        state.SkipWithError(("a save failed: " + cProfile::GetLastSaveError()).c_str());
    turns.Report<std::milli>(state, {"at_once", "background"}, "ms", 1);
}
BENCHMARK(BM_NewKeeperSavedAtOnceAndInTheBackground)->Iterations(100)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
