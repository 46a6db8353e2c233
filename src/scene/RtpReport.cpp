/*
 * Simulates play for each level band, once with ordinary nets and once with weapons and skills,
 * and reports what share of the coins spent comes back, with a confidence interval. Run plans the
 * work and RunTasks carries it out, either one task after another in this process or as child
 * processes that each leave a text file. RunTask resets the scene and the random sequence, then
 * RunBand plays the frames and cuts the ledger into batches for BatchMeans. Gap splits the
 * distance between the measured ratio and the draws' factor into terms, which Table, Json and Svg
 * show. Tasks share the running scene, the user data and the drand48 sequence, so inside one
 * process they must not overlap.
 */
#include "scene/RtpReport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "economy/ChanceMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"
#include "engine/scene/Scene.h"
#include "scene/GameScene.h"
#include "scene/SessionRunner.h"

// Handed to posix_spawn below so that the child processes inherit this process's environment.
extern char** environ;

namespace {
// A player's stake at the start of a band, in the level's highest shots.
constexpr int kStakeShots = 300;

// t(0.975, df) for df 1..30; beyond, the normal quantile.
double tQuantile(int df) {
    // Entry 0 belongs to df 1, hence the df - 1 below: df 4 reads table[3], 2.776. From df 31 on
    // the function returns 1.96.
    static const double table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                   2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                   2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    if (df < 1) return 0;
    if (df <= 30) return table[df - 1];
    return 1.96;
}

// The odds engine's rates by player level: the share of each attempt put into the item pool and the return
// factor of the draws, as the engine's single-precision figures stand.
void ratesOf(int level, double& pool, double& draws) {
    // A float widened to double carries its rounding error along: 0.97f becomes about 0.97000003.
    // Scaling to 970, rounding and dividing gives 0.97 again, so the sums and ranges in Design are
    // not blurred. Rates are therefore kept to three decimals.
    pool = std::round(static_cast<double>(ChanceMgr::PoolShare(level)) * 1000) / 1000;
    draws = std::round(static_cast<double>(ChanceMgr::ReturnFactor(level)) * 1000) / 1000;
}

// Tests run from the highest threshold down, so the first match wins: a band from 10 gives 2,
// while the bands from 1 and from 5 both give 1. Only the band's lower end counts, so a player who
// levels up during the run stays in this location.
int locationOf(const LevelBand& band) {
    if (band.lo >= 30) return 4;
    if (band.lo >= 20) return 3;
    if (band.lo >= 10) return 2;
    return 1;
}

// Puts a backslash before quotes and backslashes so that a kind name cannot end its JSON string
// early; other characters are copied as they are.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Three doubles are passed whatever the format uses, and printf ignores the surplus ones. Each
// conversion in fmt must therefore take a double (%f, %g, %a), never an int or a string. The text
// is cut at 127 characters, which is why longer elements are put together from several calls.
std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

// The text begins with a comma and closes its own object, so it has to follow another member of an
// object that is still open. The two net counts bypass format because they are integers.
std::string gapJson(const RtpGap& g, const DrawAudit& d) {
    return ",\"gap\":{\"nets\":" + std::to_string(d.nets) + ",\"netsWithFish\":" + std::to_string(d.netsWithFish) +
           format(",\"returnFactor\":%.6f,\"metFish\":%.6f,", g.returnFactor, g.metFish) +
           format("\"fishPerNet\":%.6f,\"entriesPerFish\":%.6f,", g.fishPerNet, g.entriesPerFish) +
           format("\"capped\":%.6f,\"unbeatable\":%.6f,\"repeats\":%.6f,", g.capped, g.unbeatable, g.repeats) +
           format("\"noFish\":%.6f,\"kinds\":%.6f,\"pricing\":%.6f,", g.noFish, g.kinds, g.pricing) +
           format("\"otherRoads\":%.6f,\"chance\":%.6f}", g.otherRoads, g.chance);
}

// Under the curves, per half: a column per band, from 0 the RTP in the band's colour with the losses stacked on
// it, the gains hanging beside it from its top, and a black tick at the return factor they come to.
std::string gapBars(const std::vector<BandResult>& results, double left, double top, double panelW, double panelH,
                    double gap, const char* const* colours) {
    // The member pointer lets one table drive the scale, the stacked bars and the legend; a term
    // added to the table appears in all three.
    struct Term {
        const char* name;
        const char* colour;
        double RtpGap::*value;
    };
    static const Term terms[] = {
        {"capped chance", "#8c564b", &RtpGap::capped},     {"unbeatable fish", "#e377c2", &RtpGap::unbeatable},
        {"repeated entries", "#7f7f7f", &RtpGap::repeats}, {"nets without fish", "#bcbd22", &RtpGap::noFish},
        {"fish kinds", "#17becf", &RtpGap::kinds},         {"pricing", "#aec7e8", &RtpGap::pricing},
        {"other roads", "#ffbb78", &RtpGap::otherRoads},   {"chance", "#c5b0d5", &RtpGap::chance},
    };
    // The scale is shared by both halves, so their columns can be compared by eye. Only positive
    // terms raise a column, as the negative ones hang down from its top. The maximum is rounded up
    // to the next 0.2 and held at 4: a tallest column of 1.13 gives 5.65, then 6, then a scale up
    // to 1.2.
    double hi = 1;
    for (const BandResult& r : results) {
        const RtpGap g = RtpReport::Gap(r);
        double up = std::max(0.0, r.rtp.ratio);
        for (const Term& t : terms) up += std::max(0.0, g.*t.value);
        hi = std::max({hi, up, g.returnFactor});
    }
    hi = std::min(std::ceil(hi * 5) / 5, 4.0);
    std::string svg;
    for (int half = 0; half < 2; ++half) {
        const double x0 = left + half * (panelW + gap);
        // SVG's y axis points down, so hi maps to the panel's top edge and 0 to its bottom edge.
        // Values outside the scale are drawn on the nearest edge.
        auto Y = [&](double v) { return top + (hi - std::clamp(v, 0.0, hi)) / hi * panelH; };
        svg += format("<text x=\"%.0f\" y=\"%.0f\" font-size=\"15\">", x0, top - 14) +
               (half == 0 ? "Where the return factor goes, ordinary nets only"
                          : "Where the return factor goes, every weapon and skill") +
               "</text>\n";
        svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" ", x0, top, panelW) +
               format("height=\"%.1f\" fill=\"none\" stroke=\"#444\"/>\n", panelH);
        // Adding 0.2 repeatedly drifts a little in floating point; the small margin keeps the line
        // at hi from being dropped.
        for (double v = 0; v <= hi + 1e-9; v += 0.2)
            svg += format("<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" ", x0, x0 + panelW, Y(v)) +
                   format("y2=\"%.1f\" stroke=\"#ddd\"/>\n", Y(v)) +
                   format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">", x0 - 6, Y(v) + 4) +
                   format("%.1f</text>\n", v);
        int column = 0;
        // The panel has room for five columns, one per band. At a width of 520 a slot is 104 and a
        // bar 52, so the first bar starts 26 from the panel's left edge. The column counter moves
        // only for results of this half.
        const double slot = panelW / 5, barW = slot * 0.5;
        for (const BandResult& r : results) {
            if (r.weapons != (half == 1)) continue;
            const RtpGap g = RtpReport::Gap(r);
            const double x = x0 + column * slot + (slot - barW) / 2;
            // Losses stack on the RTP; gains hang beside the stack from its top down to the factor.
            auto bar = [&](double from, double to, const char* colour, bool gain) {
                // Terms of practically zero draw nothing, while small ones further down still get
                // a height of 0.5 so they stay visible. The ends may come in either order, since a
                // gain runs downwards from its start.
                if (std::abs(to - from) < 1e-9) return;
                const double y1 = Y(std::max(from, to)), y2 = Y(std::min(from, to));
                const double left = gain ? x + barW + 2 : x, w = gain ? barW * 0.4 : barW;
                svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" ", left, y1, w) +
                       format("height=\"%.1f\" ", std::max(0.5, y2 - y1)) + "fill=\"" + colour + "\"" +
                       (gain ? std::string(" fill-opacity=\"0.5\" stroke=\"") + colour +
                                   "\" stroke-dasharray=\"3,2\"/>\n"
                             : std::string("/>\n"));
            };
            // This running height starts at the RTP, climbs by each loss and then comes down by
            // each gain. Losses must all be stacked first, because the gains hang from the
            // finished top. The height left at the end is the RTP plus all terms, which is where
            // the tick for the return factor belongs.
            double at = std::max(0.0, r.rtp.ratio);
            bar(0, at, colours[column % 5], false);
            for (const Term& t : terms)
                if (g.*t.value > 0) {
                    bar(at, at + g.*t.value, t.colour, false);
                    at += g.*t.value;
                }
            for (const Term& t : terms)
                if (g.*t.value < 0) {
                    bar(at, at + g.*t.value, t.colour, true);
                    at += g.*t.value;
                }
            // The tick sticks out on both sides: it starts 6 left of the main bar and ends past
            // the narrow gain bar, which covers x + barW + 2 to x + 1.4 * barW + 2.
            svg += format("<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" ", x - 6, x + 1.4 * barW + 8,
                          Y(g.returnFactor)) +
                   format("y2=\"%.1f\" stroke=\"black\" stroke-width=\"2\"/>\n", Y(g.returnFactor));
            svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">", x + barW / 2, top + panelH + 16) +
                   "levels " + r.band.Name() + "</text>\n";
            ++column;
        }
    }
    const double legendY = top + panelH + 40;
    for (size_t k = 0; k < std::size(terms); ++k) {
        // Four legend entries per row, 260 apart. Term 5 lands in column 1 of the second row, at
        // left + 260 and legendY + 20.
        const double lx = left + static_cast<double>(k % 4) * 260, ly = legendY + static_cast<double>(k / 4) * 20;
        svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"14\" height=\"10\" ", lx, ly - 9) + "fill=\"" +
               terms[k].colour + "\"/>" + format("<text x=\"%.1f\" y=\"%.1f\">", lx + 18, ly) + terms[k].name +
               "</text>\n";
    }
    svg +=
        format("<text x=\"%.0f\" y=\"%.0f\">", left, legendY + 48) +
        "Each column: the RTP (band colour) with what each rule lost stacked on it; beside it, dashed, the gains "
        "that take it back down; the black tick is the return factor of the draws.</text>\n";
    return svg;
}
}  // namespace

// A hi of 0 marks a band without an upper end: {30, 0} reads "30+", {5, 9} reads "5-9".
std::string LevelBand::Name() const {
    return hi > 0 ? std::to_string(lo) + "-" + std::to_string(hi) : std::to_string(lo) + "+";
}

// The position in this list is part of a task's number, and through that of its seed and its
// scratch directory, so reordering the bands changes the figures a given seed produces. The lower
// ends also have to suit the thresholds in locationOf.
std::vector<LevelBand> RtpReport::Bands() { return {{1, 4}, {5, 9}, {10, 19}, {20, 29}, {30, 0}}; }

DesignFigure RtpReport::Design(const LevelBand& band) {
    DesignFigure d;
    // An open band has no last level to loop to, so its design figure is that of its first level
    // alone.
    const int top = band.hi > 0 ? band.hi : band.lo;
    for (int level = band.lo; level <= top; ++level) {
        double pool = 0, draws = 0;
        ratesOf(level, pool, draws);
        // The first level sets both ends of each range; starting from zeros would leave every
        // minimum at 0.
        if (level == band.lo) {
            d.drawsMin = d.drawsMax = draws;
            d.poolMin = d.poolMax = pool;
            d.totalMin = d.totalMax = draws + pool;
        }
        // The total has its own range because the extremes of draws and pool may fall on different
        // levels. With 0.90 + 0.05 on one level and 0.88 + 0.08 on the next, the total runs from
        // 0.95 to 0.96, while the two minima would add up to 0.93.
        d.totalMin = std::min(d.totalMin, draws + pool);
        d.totalMax = std::max(d.totalMax, draws + pool);
        d.drawsMin = std::min(d.drawsMin, draws);
        d.drawsMax = std::max(d.drawsMax, draws);
        d.poolMin = std::min(d.poolMin, pool);
        d.poolMax = std::max(d.poolMax, pool);
    }
    return d;
}

// Estimates won / spent over all batches, with a 95% half width taken from how far each batch
// strays from that common ratio. For won {90, 110} and spent {100, 100} the ratio is 1, the
// residuals are -10 and 10, sd is 14.14 and the half width is 12.706 * 14.14 / 1.414 / 100 = 1.27.
// If the lists differ in length, the surplus entries are ignored.
RatioEstimate RtpReport::BatchMeans(const std::vector<int64_t>& won, const std::vector<int64_t>& spent) {
    RatioEstimate e;
    const size_t n = std::min(won.size(), spent.size());
    double sumWon = 0, sumSpent = 0;
    for (size_t k = 0; k < n; ++k) {
        sumWon += static_cast<double>(won[k]);
        sumSpent += static_cast<double>(spent[k]);
    }
    if (sumSpent <= 0) return e;
    e.ratio = sumWon / sumSpent;
    // One batch says nothing about the spread, so the ratio goes back without a computed half
    // width. The chart leaves points without a positive half width out of its shaded area.
    if (n < 2) return e;
    double squares = 0;
    for (size_t k = 0; k < n; ++k) {
        // The residuals add up to zero by the way the ratio is formed, so no mean has to be
        // subtracted before squaring. Dividing by the mean spend further down turns the spread
        // from coins into a ratio.
        const double residual = static_cast<double>(won[k]) - e.ratio * static_cast<double>(spent[k]);
        squares += residual * residual;
    }
    const double sd = std::sqrt(squares / static_cast<double>(n - 1));
    const double meanSpent = sumSpent / static_cast<double>(n);
    e.halfWidth = tQuantile(static_cast<int>(n) - 1) * sd / std::sqrt(static_cast<double>(n)) / meanSpent;
    return e;
}

// Plays one band for the given number of frames and fills a result from the session's ledger. The
// progress callback may be empty; otherwise it gets the finished share, up to 1, at each batch
// end.
BandResult RtpReport::RunBand(const LevelBand& band, bool weapons, long frames,
                              const std::function<void(double)>& progress) {
    SessionOptions options;
    options.weapons = weapons;
    options.skills = weapons;
    options.topUp = true;  // a broke player would measure nothing
    SessionRunner session(options);
    BandResult r;
    r.band = band;
    r.weapons = weapons;
    r.design = Design(band);
    // If the session does not open, the result carries the band, the half and the design figure
    // but no curve, so it still takes its row in the report.
    if (!session.Open(band.lo, band.hi, -kStakeShots, locationOf(band))) return r;
    std::vector<int64_t> won, spent;
    PlayLedger last = session.Ledger();
    // Runs with fewer frames than kBatches would get a batch length of 0, and the remainder test
    // in the loop would divide by it.
    const long batchFrames = std::max(1L, frames / kBatches);
    for (long f = 1; f <= frames; ++f) {
        session.Frame();
        // Figures are taken at each full batch and at the last frame. Frames left over after the
        // last full batch form a shorter entry of their own: with a batch length of 50, a run of
        // 1003 frames ends with an entry of 3 frames.
        if (f % batchFrames != 0 && f != frames) continue;
        const PlayLedger now = session.Ledger();
        // The ledger only holds running totals, so a batch is the difference between two
        // snapshots. Moving last forward afterwards keeps any coin from being counted in two
        // batches.
        won.push_back(now.catchCredits - last.catchCredits);
        spent.push_back(now.spent - last.spent);
        last = now;
        RtpPoint point;
        point.minutes = f / (60.0 * SessionRunner::kFramesPerSecond);
        // Each point is estimated from all batches so far, not from the newest one. The curve
        // therefore settles as the run goes on, and its last point equals the final figure in
        // r.rtp.
        point.rtp = BatchMeans(won, spent);
        r.curve.push_back(point);
        if (progress) progress(static_cast<double>(f) / frames);
        if (f % batchFrames != 0) break;  // the short remainder closes the last batch
    }
    const PlayLedger l = session.Ledger();
    r.minutes = frames / (60.0 * SessionRunner::kFramesPerSecond);
    r.shots = l.shots;
    r.spent = l.spent;
    r.won = l.catchCredits;
    r.rtp = BatchMeans(won, spent);
    r.byPath = l.byPath;
    r.drops = l.drops;
    r.dropValue = l.dropValue;
    r.freeCoins = l.freeCoinCredits;
    r.topUps = session.TopUps();
    r.catches = session.CatchesByKind();
    // Read after the last frame, so this is the level the player ended on, which the table prints
    // next to the band's name.
    r.endLevel = UserDataMgr::GetInstance()->getLevel();
    r.draws = l.draws;
    return r;
}

// Each band is run twice. The lower half of the task numbers are the runs with ordinary nets, the
// upper half the same bands with weapons and skills.
int RtpReport::TaskCount() { return 2 * static_cast<int>(Bands().size()); }

// The seed depends on nothing but the report's seed and the task number, so a task gets the same
// one in this process or in a child. Seed 1 and task 3 give 1 + 23757 = 23758.
long RtpReport::TaskSeed(long seed, int task) { return seed + 7919L * task; }

BandResult RtpReport::RunTask(int task, long frames, long seed, const std::function<void(double)>& progress) {
    const std::vector<LevelBand> bands = Bands();
    const int count = static_cast<int>(bands.size());
    // With five bands, task 7 takes band 7 % 5 = 2, levels 10-19, and since 7 >= 5 it runs with
    // weapons and skills.
    const LevelBand& band = bands[static_cast<size_t>(task % count)];
    // The task starts from the same place whatever ran before it in the process: its location's scene has
    // been open once (its art loaded), and then put away with the scene before it, so nothing of either plays
    // into this task's draws.
    eng::Director* director = eng::Director::getInstance();
    // The director needs runWithScene for the first scene of the process and replaceScene from
    // then on. Three headless frames are stepped after the change before anything else happens.
    auto settle = [&](eng::Scene* scene) {
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        for (int f = 0; f < 3; ++f) eng::FrameStepper(nullptr).step(eng::FrameStepper::kHeadlessStep);
    };
    if (eng::RefPtr<GameScene> first = GameScene::createForLocation(locationOf(band))) settle(first.get());
    settle(eng::Scene::create().get());
    // The offers a run greets its first fishing scene with are no part of the play measured.
    GameScene::SetFirstGameSceneOfRun(false);
    // This has to come after both settle calls: random numbers drawn during their frames would
    // otherwise shift the sequence, and the result would depend on what ran before.
    srand48(TaskSeed(seed, task));
    return RunBand(band, task >= count, frames, progress);
}

// Splits the distance from the RTP to the return factor into shares of the coins spent; a loss is
// positive, a gain negative. The terms and the RTP add up to the factor as long as the audit's
// priceAtFactor equals its expected sum plus capped, unbeatable, repeats, noFish and kinds.
RtpGap RtpReport::Gap(const BandResult& r) {
    RtpGap g;
    const DrawAudit& d = r.draws;
    if (d.price > 0) g.returnFactor = d.priceAtFactor / d.price;
    if (d.nets > 0) g.metFish = static_cast<double>(d.netsWithFish) / static_cast<double>(d.nets);
    // Averaged over the nets that met fish, not over all nets; how often a net met any is metFish.
    // An entriesPerFish above 1 means that some fish were entered more than once.
    if (d.netsWithFish > 0)
        g.fishPerNet = static_cast<double>(d.distinctFish) / static_cast<double>(d.netsWithFish);
    if (d.distinctFish > 0)
        g.entriesPerFish = static_cast<double>(d.entries) / static_cast<double>(d.distinctFish);
    // The terms below are divided by the coins spent, so a run without spending keeps just the
    // ratios above.
    if (r.spent <= 0) return g;
    const double spent = static_cast<double>(r.spent);
    g.capped = d.capped / spent;
    g.unbeatable = d.unbeatable / spent;
    g.repeats = d.repeats / spent;
    g.noFish = d.noFish / spent;
    g.kinds = d.kinds / spent;
    // Makes up for the audit's price differing from the coins really spent. At a factor of 0.9, a
    // price of 1000 and 1100 spent, the term is -0.9 * (-100) / 1100 = 0.082, a loss.
    g.pricing = -g.returnFactor * (d.price - spent) / spent;
    // Coins won outside the audited draws count as a gain, hence the minus sign. With 1000 spent,
    // 900 won, 800 paid by the draws and 850 expected from them, this term is -0.1 and chance is
    // 0.05; added to the RTP of 0.9 they give 0.85, the expected share.
    g.otherRoads = -static_cast<double>(r.won - d.paid) / spent;
    g.chance = (d.expected - static_cast<double>(d.paid)) / spent;
    return g;
}

std::string RtpReport::Table(const std::vector<BandResult>& results) {
    // Compares the printed texts, not the numbers, so a range that vanishes in rounding is shown
    // once: 0.949 and 0.951 both print as 0.95.
    auto span = [](double a, double b) {
        const std::string low = format("%.2f", a), high = format("%.2f", b);
        return low == high ? low : low + "-" + high;
    };
    std::string out;
    for (int half = 0; half < 2; ++half) {
        const bool weapons = half == 1;
        out += weapons ? "Every weapon card and skill in use\n" : "Ordinary nets only\n";
        out += weapons
                   ? "band    level  shots     spent        won          RTP     95% interval     design (draws + "
                     "pool)"
                     "         nets  chains sword rockets rescue | drops (cards, value/spent) | stakes bought\n"
                   : "band    level  shots     spent        won          RTP     95% interval     design (+ pool "
                     "paid "
                     "later as cards) nets  chains sword rockets rescue | drops (cards, value/spent) | stakes "
                     "bought\n";
        for (const BandResult& r : results) {
            if (r.weapons != weapons) continue;
            char line[512];
            // Stands in as a divisor when nothing was won, so the path shares come out as numbers
            // rather than a division by zero.
            const double won = r.won > 0 ? static_cast<double>(r.won) : 1;
            auto share = [&](CreditPath p) { return 100.0 * r.byPath[static_cast<size_t>(p)] / won; };
            const DesignFigure& d = r.design;
            const std::string design =
                weapons ? span(d.totalMin, d.totalMax) + " (" + span(d.drawsMin, d.drawsMax) + " + " +
                              span(d.poolMin, d.poolMax) + ")"
                        : span(d.drawsMin, d.drawsMax) + " (+ " + span(d.poolMin, d.poolMax) + ")";
            // The string from Name() is a temporary that lives until this call has finished, so
            // its pointer stays valid throughout. The casts match %lld on platforms where int64_t
            // is a plain long.
            std::snprintf(
                line, sizeof line,
                "%-7s %5d %6lld %10lld %10lld %8.3f   [%.3f, %.3f]   %-29s %5.1f%% %5.1f%% %5.1f%% %5.1f%% "
                "%5.1f%% | %lld, %.3f | %lld\n",
                r.band.Name().c_str(), r.endLevel, static_cast<long long>(r.shots),
                static_cast<long long>(r.spent), static_cast<long long>(r.won), r.rtp.ratio,
                r.rtp.ratio - r.rtp.halfWidth, r.rtp.ratio + r.rtp.halfWidth, design.c_str(),
                share(CreditPath::Nets), share(CreditPath::ThunderChains), share(CreditPath::LightSword),
                share(CreditPath::Rockets), share(CreditPath::Rescue), static_cast<long long>(r.drops),
                r.spent > 0 ? static_cast<double>(r.dropValue) / r.spent : 0.0, static_cast<long long>(r.topUps));
            out += line;
        }
        out +=
            "where the return factor goes (RTP + the losses = the factor; a negative loss is a gain):\n"
            "band    factor  met fish  fish/net  entries/fish |    RTP   capped unbeaten  repeats |  no fish"
            "    kinds  pricing    other   chance\n";
        for (const BandResult& r : results) {
            if (r.weapons != weapons) continue;
            const RtpGap g = Gap(r);
            char line[512];
            std::snprintf(line, sizeof line,
                          "%-7s %6.3f  %7.1f%%  %8.2f  %12.2f | %6.3f %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f %8.3f "
                          "%8.3f\n",
                          r.band.Name().c_str(), g.returnFactor, 100 * g.metFish, g.fishPerNet, g.entriesPerFish,
                          r.rtp.ratio, g.capped, g.unbeatable, g.repeats, g.noFish, g.kinds, g.pricing,
                          g.otherRoads, g.chance);
            out += line;
        }
        out += "catches by kind:\n";
        for (const BandResult& r : results) {
            if (r.weapons != weapons) continue;
            out += "  " + r.band.Name() + ":";
            for (const auto& [kind, n] : r.catches) out += " " + kind + " " + std::to_string(n) + ",";
            // Takes off the comma after the last kind. Without the test, a band with no catches
            // would lose its colon instead.
            if (!r.catches.empty()) out.pop_back();
            out += "\n";
        }
        out += "\n";
    }
    return out;
}

// Builds the JSON by hand, in the order of the results. An open band gets null as levelTo. The
// interval is written as computed, so ciLow can be negative after a short run.
std::string RtpReport::Json(const std::vector<BandResult>& results, long seed) {
    std::string out =
        "{\"seed\":" + std::to_string(seed) + ",\"batches\":" + std::to_string(kBatches) + ",\"bands\":[";
    bool first = true;
    for (const BandResult& r : results) {
        if (!first) out += ",";
        first = false;
        out += "{\"band\":\"" + r.band.Name() + "\",\"levelFrom\":" + std::to_string(r.band.lo) +
               ",\"levelTo\":" + (r.band.hi > 0 ? std::to_string(r.band.hi) : std::string("null")) +
               ",\"weapons\":" + (r.weapons ? "true" : "false") + format(",\"minutes\":%.4g", r.minutes) +
               ",\"endLevel\":" + std::to_string(r.endLevel) + ",\"shots\":" + std::to_string(r.shots) +
               ",\"spent\":" + std::to_string(r.spent) + ",\"won\":" + std::to_string(r.won) +
               format(",\"rtp\":%.6f,\"ciLow\":%.6f,\"ciHigh\":%.6f", r.rtp.ratio, r.rtp.ratio - r.rtp.halfWidth,
                      r.rtp.ratio + r.rtp.halfWidth) +
               format(",\"design\":{\"drawsMin\":%.4g,\"drawsMax\":%.4g,", r.design.drawsMin, r.design.drawsMax) +
               format("\"poolMin\":%.4g,\"poolMax\":%.4g,", r.design.poolMin, r.design.poolMax) +
               format("\"totalMin\":%.4g,\"totalMax\":%.4g,", r.design.totalMin, r.design.totalMax) +
               format("\"reachMin\":%.4g,\"reachMax\":%.4g,", r.design.reachMin(r.weapons),
                      r.design.reachMax(r.weapons)) +
               "\"poolPaidLaterAsCards\":" + (r.weapons ? "false" : "true") + "}" + gapJson(Gap(r), r.draws) +
               ",\"paidByPath\":{";
        // The index is the CreditPath value itself, so byPath and the names must follow the same
        // numbering.
        for (size_t k = 0; k < kCreditPathCount; ++k)
            out += std::string(k ? "," : "") + "\"" + CreditPathName(static_cast<CreditPath>(k)) +
                   "\":" + std::to_string(r.byPath[k]);
        out += "},\"drops\":" + std::to_string(r.drops) + ",\"dropValue\":" + std::to_string(r.dropValue) +
               ",\"freeCoins\":" + std::to_string(r.freeCoins) + ",\"topUps\":" + std::to_string(r.topUps) +
               ",\"catches\":{";
        bool firstKind = true;
        for (const auto& [kind, n] : r.catches) {
            out += std::string(firstKind ? "" : ",") + "\"" + escaped(kind) + "\":" + std::to_string(n);
            firstKind = false;
        }
        out += "},\"curve\":[";
        // A point is a bare array of minutes, ratio and half width; readers have to rely on that
        // order.
        for (size_t k = 0; k < r.curve.size(); ++k)
            out += std::string(k ? "," : "") +
                   format("[%.4g,%.6f,%.6f]", r.curve[k].minutes, r.curve[k].rtp.ratio, r.curve[k].rtp.halfWidth);
        out += "]}";
    }
    out += "]}\n";
    return out;
}

std::string RtpReport::Svg(const std::vector<BandResult>& results) {
    const char* colours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd"};
    const double panelW = 520, panelH = 360, left = 60, top = 40, gap = 80;
    // The ranges start here and can only widen, so hi stays above lo and maxMinutes above 0. The
    // scale functions below divide by both spans and depend on that.
    double maxMinutes = 0.01, lo = 0.6, hi = 1.3;
    for (const BandResult& r : results) {
        maxMinutes = std::max(maxMinutes, r.minutes);
        for (const RtpPoint& p : r.curve) {
            if (p.rtp.halfWidth <= 0) continue;
            lo = std::min(lo, p.rtp.ratio - p.rtp.halfWidth);
            hi = std::max(hi, p.rtp.ratio + p.rtp.halfWidth);
        }
    }
    // RTP below 0 does not exist; very wide intervals of short runs are cut at 2.
    lo = std::max(0.0, std::floor(lo * 10) / 10);
    hi = std::min(std::ceil(hi * 10) / 10, 2.0);
    // A span of 0.6 to 1.3 gets a grid line each 0.1; the widest one, 0 to 2, gets one each 0.2 so
    // that the labels do not crowd.
    const double tick = hi - lo > 1.2 ? 0.2 : 0.1;
    // The 130 leaves room for the axis labels, the legend and the note between the two rows of
    // panels. With these sizes gapTop is 530 and the whole picture 1220 by 900.
    const double gapTop = top + panelH + 130, gapH = 260;
    const double width = left + 2 * panelW + gap + 40, height = gapTop + gapH + 110;
    std::string svg =
        format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" ", width, height) +
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
        "fill=\"white\"/>\n";
    for (int half = 0; half < 2; ++half) {
        const double x0 = left + half * (panelW + gap);
        auto X = [&](double m) { return x0 + m / maxMinutes * panelW; };
        // Values beyond the scale are drawn on its edge. On a scale from 0.6 to 1.3, a ratio of
        // 0.95 lies halfway: 40 + 0.35 / 0.7 * 360 = 220.
        auto Y = [&](double v) { return top + (hi - std::clamp(v, lo, hi)) / (hi - lo) * panelH; };
        svg += format("<text x=\"%.0f\" y=\"24\" font-size=\"15\">", x0) +
               (half == 0 ? "RTP, ordinary nets only" : "RTP, every weapon card and skill in use") + "</text>\n";
        svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" ", x0, top, panelW) +
               format("height=\"%.1f\" fill=\"none\" stroke=\"#444\"/>\n", panelH);
        for (double v = lo; v <= hi + 1e-9; v += tick) {
            svg += format("<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" ", x0, x0 + panelW, Y(v)) +
                   format("y2=\"%.1f\" stroke=\"#ddd\"/>\n", Y(v)) +
                   format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">", x0 - 6, Y(v) + 4) +
                   format("%.1f</text>\n", v);
        }
        for (int k = 0; k <= 6; ++k) {
            const double m = maxMinutes * k / 6;
            svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">", X(m), top + panelH + 16) +
                   format("%.3g</text>\n", m);
        }
        svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">simulated minutes</text>\n",
                      x0 + panelW / 2, top + panelH + 34);
        int colour = 0;
        for (const BandResult& r : results) {
            if (r.weapons != (half == 1)) continue;
            // Colours go by the position within the half, as they do in gapBars, so a band keeps
            // its colour in all four panels as long as both halves list the bands in the same
            // order. The counter has already moved on here, which is why the legend below uses
            // colour - 1.
            const char* c = colours[colour++ % 5];
            std::string upper, lower, line;
            for (const RtpPoint& p : r.curve) {
                if (p.rtp.halfWidth > 0) {
                    upper += format("%.1f,%.1f ", X(p.minutes), Y(p.rtp.ratio + p.rtp.halfWidth));
                    // Each new point goes in front, so the lower edge runs from right to left.
                    // Joined to the upper edge it makes one closed outline; in left-to-right order
                    // the polygon would cross itself.
                    lower = format("%.1f,%.1f ", X(p.minutes), Y(p.rtp.ratio - p.rtp.halfWidth)) + lower;
                }
                line += format("%.1f,%.1f ", X(p.minutes), Y(p.rtp.ratio));
            }
            if (!upper.empty())
                svg += "<polygon points=\"" + upper + lower + "\" fill=\"" + c + "\" fill-opacity=\"0.15\"/>\n";
            svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + c + "\" stroke-width=\"2\"/>\n";
            // The dashed line marks the middle of the range this half can reach, as the design
            // figure may vary over the band's levels.
            const double design = (r.design.reachMin(r.weapons) + r.design.reachMax(r.weapons)) / 2;
            svg += format("<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" ", x0, x0 + panelW, Y(design)) +
                   format("y2=\"%.1f\" stroke=\"", Y(design)) + c +
                   "\" stroke-dasharray=\"6,4\" stroke-opacity=\"0.7\"/>\n";
            const double lx = x0 + (colour - 1) * (panelW / 5);
            svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"14\" height=\"4\" ", lx, top + panelH + 50) +
                   "fill=\"" + c + "\"/>" + format("<text x=\"%.1f\" y=\"%.1f\">", lx + 18, top + panelH + 56) +
                   "levels " + r.band.Name() + "</text>\n";
        }
    }
    svg += format("<text x=\"%.0f\" y=\"%.0f\">", left, top + panelH + 84) +
           "Solid: running RTP (won / spent), shaded: its 95 % interval by batch means; dashed: the design figure "
           "the half can reach (nets only: the draws' factor; with weapons: draws + item pool).</text>\n";
    svg += gapBars(results, left, gapTop, panelW, gapH, gap, colours);
    svg += "</svg>\n";
    return svg;
}

// Writes one keyed line per group of figures, for Parse to read in the parent process. Field order
// within a line is the contract between the two, so they have to be changed together. The design
// figure is not written, since Parse works it out again from the band.
std::string RtpReport::Serialize(const BandResult& r) {
    std::ostringstream out;
    // Hexadecimal floats keep every bit, so a result that went through a file equals one computed
    // in the same process.
    auto hex = [](double v) { return format("%a", v); };
    out << "band " << r.band.lo << " " << r.band.hi << " " << (r.weapons ? 1 : 0) << "\n";
    out << "sums " << hex(r.minutes) << " " << r.shots << " " << r.spent << " " << r.won << " " << r.drops << " "
        << r.dropValue << " " << r.freeCoins << " " << r.topUps << " " << r.endLevel << "\n";
    out << "rtp " << hex(r.rtp.ratio) << " " << hex(r.rtp.halfWidth) << "\n";
    out << "paths";
    for (int64_t p : r.byPath) out << " " << p;
    out << "\n";
    const DrawAudit& d = r.draws;
    out << "draws " << d.nets << " " << d.netsWithFish << " " << d.distinctFish << " " << d.entries << " "
        << d.paid;
    for (double v : {d.price, d.priceAtFactor, d.noFish, d.unbeatable, d.capped, d.repeats, d.kinds, d.expected})
        out << " " << hex(v);
    out << "\n";
    for (const RtpPoint& p : r.curve)
        out << "point " << hex(p.minutes) << " " << hex(p.rtp.ratio) << " " << hex(p.rtp.halfWidth) << "\n";
    // The count comes before the kind because Parse takes the rest of the line as the name, which
    // may then contain spaces.
    for (const auto& [kind, n] : r.catches) out << "catch " << n << " " << kind << "\n";
    out << "end\n";
    return out.str();
}

// Refills r from Serialize's text and returns false on an unknown key, a blank line or a field
// that does not read. r is cleared first, so after a failure it holds whatever had been read up to
// that point.
bool RtpReport::Parse(const std::string& text, BandResult& r) {
    r = BandResult();
    std::istringstream in(text);
    std::string line;
    bool ended = false;
    // Stream extraction of doubles cannot be relied on for the hexadecimal form, so the word is
    // read as text and given to strtod. Anything left over in the word makes it fail.
    auto real = [](std::istream& s, double& v) {
        std::string word;
        if (!(s >> word)) return false;
        char* end = nullptr;
        v = std::strtod(word.c_str(), &end);
        return *end == '\0';
    };
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        bool ok = true;
        if (key == "band") {
            int weapons = 0;
            ok = static_cast<bool>(s >> r.band.lo >> r.band.hi >> weapons);
            r.weapons = weapons != 0;
            r.design = Design(r.band);
        } else if (key == "sums") {
            ok = real(s, r.minutes) && static_cast<bool>(s >> r.shots >> r.spent >> r.won >> r.drops >>
                                                         r.dropValue >> r.freeCoins >> r.topUps >> r.endLevel);
        } else if (key == "rtp") {
            ok = real(s, r.rtp.ratio) && real(s, r.rtp.halfWidth);
        } else if (key == "paths") {
            for (int64_t& p : r.byPath) ok = ok && static_cast<bool>(s >> p);
        } else if (key == "draws") {
            DrawAudit& d = r.draws;
            ok = static_cast<bool>(s >> d.nets >> d.netsWithFish >> d.distinctFish >> d.entries >> d.paid);
            for (double* v : {&d.price, &d.priceAtFactor, &d.noFish, &d.unbeatable, &d.capped, &d.repeats,
                              &d.kinds, &d.expected})
                ok = ok && real(s, *v);
        } else if (key == "point") {
            RtpPoint p;
            ok = real(s, p.minutes) && real(s, p.rtp.ratio) && real(s, p.rtp.halfWidth);
            r.curve.push_back(p);
        } else if (key == "catch") {
            int64_t n = 0;
            std::string kind;
            // For "catch 12 big fish" this reads n = 12, skips the blank and takes "big fish" as
            // the kind. A line without a name is refused.
            ok = static_cast<bool>(s >> n) && std::getline(s >> std::ws, kind) && !kind.empty();
            r.catches[kind] = n;
        } else if (key == "end") {
            ended = true;
        } else {
            ok = false;
        }
        if (!ok) return false;
    }
    // Without the closing "end" line the text counts as cut short, even if each line before it was
    // readable.
    return ended;
}

namespace {
// Has to split the task number as RunTask does, or the messages would name the wrong run: task 7
// is "levels 10-19, every weapon and skill".
std::string taskName(int task) {
    const std::vector<LevelBand> bands = RtpReport::Bands();
    const int count = static_cast<int>(bands.size());
    return "levels " + bands[static_cast<size_t>(task % count)].Name() +
           (task >= count ? ", every weapon and skill" : ", ordinary nets");
}

// Progress by tenths on standard error, one line at a time.
std::function<void(double)> progressOf(int task, std::chrono::steady_clock::time_point start) {
    // Held by shared pointer because std::function may copy the callback: all copies then see the
    // same last tenth, and the lambda can change it without being mutable.
    auto lastTenth = std::make_shared<int>(0);
    return [task, start, lastTenth](double done) {
        // Truncation reports a tenth once it is fully reached: 0.25 prints 20%. When a step jumps
        // from 0.05 to 0.35, one line for 30% appears and the tenths between are skipped.
        const int tenth = static_cast<int>(done * 10);
        if (tenth <= *lastTenth) return;
        *lastTenth = tenth;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "rtp-report: %s: %3d%% (%.0f s of wall time so far)\n", taskName(task).c_str(),
                     tenth * 10, wall);
    };
}

// At least one frame, so that even a tiny or zero duration gives RunBand a batch to record.
long framesOf(double minutes) { return std::max(1L, std::lround(minutes * 60 * SessionRunner::kFramesPerSecond)); }

// Relies on Linux's /proc link to the running program. An empty string reports failure, and
// RunTasks then gives up.
std::string ownExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}
}  // namespace

// Returns the results in task order, or an empty list if anything failed; partial results are
// never handed out.
std::vector<BandResult> RtpReport::RunTasks(double minutes, long seed, int jobs, const std::string& scratchDir,
                                            const std::function<bool()>& launch) {
    const int tasks = TaskCount();
    const auto start = std::chrono::steady_clock::now();
    std::vector<BandResult> results;
    if (jobs <= 1) {
        // The launch callback is called in this branch alone, where the simulation runs in this
        // very process. If it returns false, nothing is played.
        if (launch && !launch()) return {};
        for (int task = 0; task < tasks; ++task) {
            std::fprintf(stderr, "rtp-report: %s ...\n", taskName(task).c_str());
            results.push_back(RunTask(task, framesOf(minutes), seed, progressOf(task, start)));
        }
        return results;
    }
    const std::string self = ownExecutable();
    if (self.empty()) {
        std::fprintf(stderr, "rtp-report: cannot find the game's own program to run the bands\n");
        return {};
    }
    // Each process: its own saves and its own result file under the scratch directory.
    auto dirOf = [&](int task) {
        return (std::filesystem::path(scratchDir) / ("rtp-task-" + std::to_string(task))).string();
    };
    std::map<pid_t, int> running;
    int next = 0;
    bool failed = false;
    auto spawn = [&](int task) {
        const std::string dir = dirOf(task);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The child runs the same program for one task. Seventeen significant digits bring the
        // minutes back as the same double, so it plays exactly the number of frames computed here.
        // Saves and result share the task's own directory, which keeps parallel runs out of each
        // other's files.
        std::vector<std::string> args = {self,           "--rtp-report",
                                         "--rtp-task",   std::to_string(task),
                                         "--minutes",    format("%.17g", minutes),
                                         "--seed",       std::to_string(seed),
                                         "--data-dir",   dir,
                                         "--report-dir", dir};
        // These pointers lead into the strings of args, so args must be complete before this loop
        // and outlive the spawn call. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Whatever a process prints goes to standard error: standard output is the report's.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, self.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        // posix_spawn returns its error number instead of setting errno, so rc is what strerror
        // gets.
        if (rc != 0) {
            std::fprintf(stderr, "rtp-report: cannot start the run of %s: %s\n", taskName(task).c_str(),
                         std::strerror(rc));
            failed = true;
            return;
        }
        std::fprintf(stderr, "rtp-report: %s ... (process %d)\n", taskName(task).c_str(), static_cast<int>(pid));
        running[pid] = task;
    };
    while (!failed && next < tasks && static_cast<int>(running.size()) < jobs) spawn(next++);
    // After a failure no further task starts, but the ones already running are still waited for,
    // so their directories are not removed while they write.
    while (!running.empty()) {
        int status = 0;
        // Waits for whichever child ends first, so a free place is refilled at once. A child that
        // is not in the map was not started here and is passed over.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const int task = it->second;
        running.erase(it);
        // A run counts as good only if it exited by itself with code 0; a child ended by a signal
        // has no exit code, so the message shows the signal's number instead.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "rtp-report: the run of %s failed (%s %d)\n", taskName(task).c_str(),
                         WIFEXITED(status) ? "exit code" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            failed = true;
        }
        while (!failed && next < tasks && static_cast<int>(running.size()) < jobs) spawn(next++);
    }
    // Reads in task order, not in the order the children finished, so the report does not depend
    // on their timing.
    for (int task = 0; task < tasks && !failed; ++task) {
        std::ifstream in(std::filesystem::path(dirOf(task)) / "result.txt");
        std::stringstream text;
        text << in.rdbuf();
        BandResult r;
        if (!Parse(text.str(), r)) {
            std::fprintf(stderr, "rtp-report: the run of %s left no readable result\n", taskName(task).c_str());
            failed = true;
        }
        results.push_back(r);
    }
    // Runs after success and failure alike, and covers tasks that never started; errors in
    // removing are ignored.
    for (int task = 0; task < tasks; ++task) {
        std::error_code ec;
        std::filesystem::remove_all(dirOf(task), ec);
    }
    if (failed) return {};
    return results;
}

// Plays a single task in a child process and leaves its result for the parent. Returns 0 when
// done, 1 if the file is not there and 2 for a task number out of range; the parent treats any
// code but 0 as failure.
int RtpReport::RunWorker(int task, double minutes, long seed, const std::string& out) {
    if (task < 0 || task >= TaskCount()) {
        std::fprintf(stderr, "rtp-report: there is no run %d\n", task);
        return 2;
    }
    const BandResult r =
        RunTask(task, framesOf(minutes), seed, progressOf(task, std::chrono::steady_clock::now()));
    const std::string file = (std::filesystem::path(out) / "result.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the check and before the parent reads it.
    std::ofstream(file) << Serialize(r);
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "rtp-report: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

int RtpReport::Run(double minutes, long seed, const std::string& dir, int jobs, const std::string& scratchDir,
                   const std::function<bool()>& launch) {
    const auto start = std::chrono::steady_clock::now();
    // Zero or less asks for one process per hardware thread. hardware_concurrency may return 0
    // when the number is unknown, hence the lower limit of 1. More processes than tasks would have
    // nothing to do, so the count is capped below.
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::min(jobs, TaskCount());
    std::fprintf(stderr, "rtp-report: %d runs, %d at a time\n", TaskCount(), jobs);
    const std::vector<BandResult> results = RunTasks(minutes, seed, jobs, scratchDir, launch);
    if (results.empty()) return 1;
    // The table goes to standard output, while progress and errors go to standard error, so the
    // report can be redirected by itself.
    std::printf("RTP report, seed %ld, %.4g simulated minutes per band and half\n\n%s", seed, minutes,
                Table(results).c_str());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // One name for both files: the report's JSON and its chart.
    const std::string base = (std::filesystem::path(dir) / "rtp-report").string();
    const std::string json = base + ".json", svg = base + ".svg";
    // Each temporary stream closes its file at the end of the line, so both are written out before
    // their paths are checked and printed.
    std::ofstream(json) << Json(results, seed);
    std::ofstream(svg) << Svg(results);
    if (!std::filesystem::exists(json) || !std::filesystem::exists(svg)) {
        std::fprintf(stderr, "rtp-report: cannot write into %s\n", dir.c_str());
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("JSON: %s\nchart: %s\n", json.c_str(), svg.c_str());
    std::fprintf(stderr, "rtp-report: done in %.1f s of wall time (%d processes)\n", wall, jobs);
    return 0;
}
