// What the autosave costs the frame it runs in: the check when nothing changed, and a check that writes
// both saves (synced to the disk of the temporary folder) for a player with 40 items. It runs once
// every AutoSave::INTERVAL_SECONDS of play, so the frame budget of 16.7 ms is what to compare with.
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "economy/AutoSave.h"
#include "economy/ChanceMgr.h"
#include "economy/GameSaves.h"
#include "economy/UserDataMgr.h"
#include "items/ItemMgr.h"

namespace {

void preparePlayer() {
    prepareGame("reefshot-bench-autosave");
    static bool stocked = false;
    if (stocked) return;
    stocked = true;
    UserDataMgr::GetInstance()->setGold(123456);
    ChanceMgr::GetInstance();
    for (int i = 0; i < 40; ++i) ItemMgr::GetInstance()->AddOwnItem(4 + 2 * (i % 3), 25, 1000 + i, 1, nullptr);
    AutoSave::Install();
}

void BM_AutoSaveNothingChanged(benchmark::State& state) {
    preparePlayer();
    AutoSave::GetInstance()->Check();
    for (auto _ : state) benchmark::DoNotOptimize(AutoSave::GetInstance()->Check());
}
BENCHMARK(BM_AutoSaveNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_AutoSaveWritesBoth(benchmark::State& state) {
    preparePlayer();
    UserDataMgr* user = UserDataMgr::GetInstance();
    for (auto _ : state) {
        user->AddGold(1);
        benchmark::DoNotOptimize(AutoSave::GetInstance()->Check());
    }
}
BENCHMARK(BM_AutoSaveWritesBoth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
