#pragma once
// The return to player, measured: an autoplay session per level band with the real spawner, odds engine and
// settlement, first with ordinary nets only, then with every weapon card and skill in use. Per band: shots,
// coins spent and won, RTP = won / spent with a 95 % interval by batch means, catches by fish kind, the share
// each settlement path paid, and beside it the figure the odds engine's tables are built for.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/CreditPath.h"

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
};

class RtpReport {
public:
    static constexpr int kBatches = 20;

    static std::vector<LevelBand> Bands();
    static DesignFigure Design(const LevelBand& band);
    // Ratio sum(won) / sum(spent) over the batches, with the half width t(0.975, n-1) x s / sqrt(n) of the
    // batch means of won - ratio x spent, over the mean spent.
    static RatioEstimate BatchMeans(const std::vector<int64_t>& won, const std::vector<int64_t>& spent);
    // One band for `frames` frames of 1/60 s; needs a running engine (assets, director).
    static BandResult RunBand(const LevelBand& band, bool weapons, long frames,
                              const std::function<void(double)>& progress = {});

    static std::string Table(const std::vector<BandResult>& results);
    static std::string Json(const std::vector<BandResult>& results, long seed);
    static std::string Svg(const std::vector<BandResult>& results);

    // The whole report: every band twice, the table on standard output, progress on standard error, the JSON
    // and the chart into `dir` (their names printed). Returns the exit code.
    static int Run(double minutes, long seed, const std::string& dir);
};
