#pragma once
// The return to player, measured: an autoplay session per level band with the real spawner, odds engine and
// settlement, first with ordinary nets only, then with every weapon card and skill in use. Per band: shots,
// coins spent and won, RTP = won / spent with a 95 % interval by batch means, catches by fish kind, the share
// each settlement path paid, beside it the figure the odds engine's tables are built for, and where the gap
// between the two goes. The bands and halves run in processes of their own, one per core.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/CreditPath.h"
#include "scene/DrawAudit.h"

struct LevelBand {
    int lo = 1;
    int hi = 0;  // 0: no top
    std::string Name() const;
};

// What the odds engine's tables give a band: the draws return `draws` of each shot's cost, and the item pool
// takes `pool` of it to hand back as weapon cards. Over a band whose levels differ, the lowest and highest.
struct DesignFigure {
    double drawsMin = 0, drawsMax = 0;
    double poolMin = 0, poolMax = 0;
    double totalMin = 0, totalMax = 0;  // of draws + pool, level by level
    // What a half can reach in coins: with weapons the pool comes back through the cards (draws + pool);
    // with ordinary nets only the cards stay in stock, so the pool is paid later as cards (draws alone).
    double reachMin(bool weapons) const { return weapons ? totalMin : drawsMin; }
    double reachMax(bool weapons) const { return weapons ? totalMax : drawsMax; }
};

// Where a band's RTP falls short of the return factor of its draws. The losses are in RTP (coins over coins
// spent) and, with the RTP, add up to the return factor: the three rules of the settlement, the nets that met
// no fish, the fish that pay otherwise than their odds, the price the nets were settled at against the price
// paid (the twin-bullet cannon settles each of its two nets at the whole shot's price, a bouncing shot its
// direct hit and then its net: a gain), the coins of the other roads (chains, weapons, the rescue: a gain) and
// what chance left of the expected pay.
struct RtpGap {
    double returnFactor = 0;  // of the draws as settled, level by level
    double metFish = 0;       // the share of nets that listed a fish
    double fishPerNet = 0;    // distinct fish per net that listed any
    double entriesPerFish = 0;
    double capped = 0;      // the catch chance capped at 1, for one draw per distinct fish on its whole share
    double unbeatable = 0;  // shares of the price on fish that could no longer be beaten
    double repeats = 0;     // one draw per entry against that one draw per distinct fish
    double noFish = 0, kinds = 0, pricing = 0, otherRoads = 0, chance = 0;
    double rulesSum() const { return capped + unbeatable + repeats; }
    double sum() const { return rulesSum() + noFish + kinds + pricing + otherRoads + chance; }
};

// A ratio estimate with its 95 % interval from batch means.
struct RatioEstimate {
    double ratio = 0;
    double halfWidth = 0;  // 0 with fewer than two batches
};

struct RtpPoint {
    double minutes = 0;
    RatioEstimate rtp;
};

struct BandResult {
    LevelBand band;
    bool weapons = false;
    double minutes = 0;
    int64_t shots = 0, spent = 0, won = 0;
    RatioEstimate rtp;
    std::array<int64_t, kCreditPathCount> byPath{};
    int64_t drops = 0, dropValue = 0;
    int64_t freeCoins = 0;
    int64_t topUps = 0;  // times the player bought the starting stake again
    std::map<std::string, int64_t> catches;
    DesignFigure design;
    int endLevel = 0;
    std::vector<RtpPoint> curve;  // the running RTP at the end of each batch
    DrawAudit draws;
};

class RtpReport {
public:
    static constexpr int kBatches = 20;

    static std::vector<LevelBand> Bands();
    // The report's runs, ordinary nets first: task k is band k % bands of half k / bands.
    static int TaskCount();
    static long TaskSeed(long seed, int task);
    static RtpGap Gap(const BandResult& r);
    static DesignFigure Design(const LevelBand& band);
    // Ratio sum(won) / sum(spent) over the batches, with the half width t(0.975, n-1) x s / sqrt(n) of the
    // batch means of won - ratio x spent, over the mean spent.
    static RatioEstimate BatchMeans(const std::vector<int64_t>& won, const std::vector<int64_t>& spent);
    // One band for `frames` frames of 1/60 s; needs a running engine (assets, director).
    static BandResult RunBand(const LevelBand& band, bool weapons, long frames,
                              const std::function<void(double)>& progress = {});

    // One task from a fresh start: any scene left running is put away, then the generator is seeded with the
    // task's own seed. Its numbers do not depend on what ran before in the process.
    static BandResult RunTask(int task, long frames, long seed, const std::function<void(double)>& progress = {});
    // Every task, `jobs` at a time in processes of their own (`launch` makes each one ready to run), or all
    // in this process with jobs 1; results in task order. Empty when a process failed (it said why).
    static std::vector<BandResult> RunTasks(double minutes, long seed, int jobs, const std::string& scratchDir,
                                            const std::function<bool()>& launch);
    // A result as one process hands it to another, exactly.
    static std::string Serialize(const BandResult& r);
    static bool Parse(const std::string& text, BandResult& r);

    static std::string Table(const std::vector<BandResult>& results);
    static std::string Json(const std::vector<BandResult>& results, long seed);
    static std::string Svg(const std::vector<BandResult>& results);

    // The whole report: every band twice, the table on standard output, progress on standard error, the JSON
    // and the chart into `dir` (their names printed). `jobs` processes (0: one per core); each makes itself
    // ready with `launch` and keeps its saves under `scratchDir`. Returns the exit code.
    static int Run(double minutes, long seed, const std::string& dir, int jobs, const std::string& scratchDir,
                   const std::function<bool()>& launch);
    // What one process of the report does: runs `task` and writes its result into `out`.
    static int RunWorker(int task, double minutes, long seed, const std::string& out);
};
