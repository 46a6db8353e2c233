// Costs of the game's foundation: building the data book, delivering events, the owned-items round trip.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include "base/Notifier.h"
#include "base/Observer.h"
#include "data/DataDefine.h"
#include "data/FishMgr.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "items/ItemMgr.h"

namespace {

// Times four separate pieces of game code, each doing its setup and teardown outside the timed
// loop, apart from the data book, whose teardown is part of what is timed. This observer only
// bumps a counter, so the delivery figures are nearly all the notifier's own cost.
struct Counter : Observer {
    long n = 0;
    void MyOnEvnet(const std::string&, uint32_t, const std::string&) override { ++n; }
};

void BM_DataBookBuild(benchmark::State& state) {
    eng::setLogToStderr(false);
    eng::FileUtils::getInstance()->setSearchPaths({REEFSHOT_SOURCE_ASSET_DIR});
    for (auto _ : state) {
        // Without this, iterations after the first would only fetch the existing instance; the
        // measured time therefore includes tearing down the previous book.
        DataDefine::DestroyInstance();
        benchmark::DoNotOptimize(DataDefine::GetInstance());
    }
    DataDefine::DestroyInstance();
}
BENCHMARK(BM_DataBookBuild);

void BM_NotifyObservers(benchmark::State& state) {
    Notifier notifier;
    notifier.SetName("MainGameUILayer");
    // Sized once before registering, so the observers' addresses stay put while the notifier is in
    // use.
    std::vector<Counter> observers(static_cast<size_t>(state.range(0)));
    for (auto& o : observers) o.RegediterNotifier(&notifier);
    for (auto _ : state) notifier.Notify(3, "");
    for (auto& o : observers) o.UnRegediterAllNotifier();
    // Counts deliveries, not calls: with 16 observers, one Notify adds 16 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NotifyObservers)->Arg(2)->Arg(16);

void BM_FishDraw(benchmark::State& state) {
    FishMgr mgr;
    srand48(1);
    for (auto _ : state) benchmark::DoNotOptimize(mgr.Getmid());
}
BENCHMARK(BM_FishDraw);

void BM_OwnItemsRoundTrip(benchmark::State& state) {
    ItemMgr* items = ItemMgr::GetInstance();
    int n;
    // The first argument cycles through 4, 6, 8, so 30 purchases make ten of each.
    for (int i = 0; i < state.range(0); ++i) items->BuyOwnItem(4 + 2 * (i % 3), 25, 1000, n);
    for (auto _ : state) {
        rapidjson::Document doc;
        // A new rapidjson document is null and must become an object before it can take members.
        doc.SetObject();
        items->WriteOwnItems(doc);
        items->ReadOwnItems(doc);
    }
    // The library may call this function several times while choosing an iteration count, so
    // purchases must not carry over.
    ItemMgr::DestroyInstance();
}
BENCHMARK(BM_OwnItemsRoundTrip)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
