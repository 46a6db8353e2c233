/*
 * Measures how much of the coins charged for shots comes back through catches. Run goes through
 * the level bands twice, without and with weapons; RunBand plays a band in its own SessionRunner,
 * cuts the play into batches and lets BatchMeans turn them into a ratio with an interval. Design
 * works out the expected figure from ratesOf. The collected results then feed Table, Json and Svg,
 * which just format them. Sessions must follow one another, since they share the engine's clock
 * and the user data singleton.
 */
#include "scene/RtpReport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "economy/UserDataMgr.h"
#include "scene/SessionRunner.h"

namespace {
// A player's stake at the start of a band, in the level's highest shots.
constexpr int kStakeShots = 300;

// t(0.975, df) for df 1..30; beyond, the normal quantile.
double tQuantile(int df) {
    static const double table[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                   2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                   2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    if (df < 1) return 0;
    if (df <= 30) return table[df - 1];
    return 1.96;
}

// The odds engine's rates by player level: the share of each attempt put into the item pool and the return
// factor of the draws.
void ratesOf(int level, double& pool, double& draws) {
    // The steps lie at levels 11 and 21, one above the band limits, so the bands 10-19 and 20-29
    // each contain two sets of rates. Level 10 gives 0.72 + 0.25 = 0.97, level 11 gives 0.72 + 0.2
    // = 0.92.
    if (level >= 21) {
        pool = 0.15;
        draws = 0.77;
    } else if (level >= 11) {
        pool = 0.2;
        draws = 0.72;
    } else {
        pool = 0.25;
        draws = 0.72;
    }
}

int locationOf(const LevelBand& band) {
    if (band.lo >= 30) return 4;
    if (band.lo >= 20) return 3;
    if (band.lo >= 10) return 2;
    return 1;
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Passes on doubles alone, so fmt may hold no other kind of conversion; surplus arguments are
// ignored. The text is cut at 127 characters, so long markup has to be glued together from several
// short calls.
std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}
}  // namespace

std::string LevelBand::Name() const {
    return hi > 0 ? std::to_string(lo) + "-" + std::to_string(hi) : std::to_string(lo) + "+";
}

std::vector<LevelBand> RtpReport::Bands() { return {{1, 4}, {5, 9}, {10, 19}, {20, 29}, {30, 0}}; }

DesignFigure RtpReport::Design(const LevelBand& band) {
    DesignFigure d;
    // An open band is judged by its lowest level alone. That holds for 30+ because ratesOf returns
    // the same rates from level 21 up.
    const int top = band.hi > 0 ? band.hi : band.lo;
    for (int level = band.lo; level <= top; ++level) {
        double pool = 0, draws = 0;
        ratesOf(level, pool, draws);
        if (level == band.lo) {
            d.drawsMin = d.drawsMax = draws;
            d.poolMin = d.poolMax = pool;
            d.totalMin = d.totalMax = draws + pool;
        }
        // The total is tracked level by level, because its parts need not be lowest at the same
        // level. In band 20-29, level 20 has 0.72 + 0.2 and level 21 has 0.77 + 0.15, so the total
        // is 0.92 throughout, while adding the two minimums would give 0.87.
        d.totalMin = std::min(d.totalMin, draws + pool);
        d.totalMax = std::max(d.totalMax, draws + pool);
        d.drawsMin = std::min(d.drawsMin, draws);
        d.drawsMax = std::max(d.drawsMax, draws);
        d.poolMin = std::min(d.poolMin, pool);
        d.poolMax = std::max(d.poolMax, pool);
    }
    return d;
}

// Entries beyond the shorter list are ignored. Won {90, 110} against spent {100, 100} gives ratio
// 1 and residuals -10 and 10; their squares sum to 200, so sd is about 14.14 and the half width
// 12.706 x 14.14 / 1.414 / 100, about 1.27. Two batches thus give a very wide interval.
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
    if (n < 2) return e;
    double squares = 0;
    for (size_t k = 0; k < n; ++k) {
        // As the ratio is the quotient of the two sums, the residuals add up to 0, so no mean has
        // to be taken off before squaring.
        const double residual = static_cast<double>(won[k]) - e.ratio * static_cast<double>(spent[k]);
        squares += residual * residual;
    }
    const double sd = std::sqrt(squares / static_cast<double>(n - 1));
    const double meanSpent = sumSpent / static_cast<double>(n);
    e.halfWidth = tQuantile(static_cast<int>(n) - 1) * sd / std::sqrt(static_cast<double>(n)) / meanSpent;
    return e;
}

// Reads the session's ledger at batch ends; the difference between two readings is one batch. If
// the session can't be opened, the result carries the band, the mode and the design figure, with
// zero shots and an empty curve.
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
    // The negative stake asks Open for coins worth that many shots at the level's own cost, so
    // bands with dearer shots start with proportionally more.
    if (!session.Open(band.lo, band.hi, -kStakeShots, locationOf(band))) return r;
    std::vector<int64_t> won, spent;
    PlayLedger last = session.Ledger();
    // 20 simulated minutes are 72000 frames, so a batch is 3600 frames. Below 20 frames the floor
    // of 1 keeps the modulo in the loop from dividing by 0.
    const long batchFrames = std::max(1L, frames / kBatches);
    for (long f = 1; f <= frames; ++f) {
        session.Frame();
        // Lets batch ends and the last frame through. With 1010 frames a batch is 50 long; the
        // 20th ends at frame 1000, and the ten frames left form a 21st entry at frame 1010, so the
        // lists can grow longer than kBatches.
        if (f % batchFrames != 0 && f != frames) continue;
        const PlayLedger now = session.Ledger();
        won.push_back(now.catchCredits - last.catchCredits);
        spent.push_back(now.spent - last.spent);
        last = now;
        RtpPoint point;
        point.minutes = f / (60.0 * SessionRunner::kFramesPerSecond);
        // Taken over the batches so far, not the latest one alone. The first point therefore has a
        // half width of 0, which Svg reads as no interval.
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
    // Has to be read before another session opens, because Open resets the level in this shared
    // singleton.
    r.endLevel = UserDataMgr::GetInstance()->getLevel();
    return r;
}

std::string RtpReport::Table(const std::vector<BandResult>& results) {
    std::string out;
    for (int half = 0; half < 2; ++half) {
        out += half == 0 ? "Ordinary nets only\n" : "Every weapon card and skill in use\n";
        out +=
            "band    level  shots     spent        won          RTP     95% interval     design (draws + pool)    "
            "     nets  chains sword rockets rescue | drops (cards, value/spent) | stakes bought\n";
        for (const BandResult& r : results) {
            if (r.weapons != (half == 1)) continue;
            char line[512];
            const double won = r.won > 0 ? static_cast<double>(r.won) : 1;
            auto share = [&](CreditPath p) { return 100.0 * r.byPath[static_cast<size_t>(p)] / won; };
            const DesignFigure& d = r.design;
            // Compares the printed text, not the numbers, so totals that differ just in their last
            // bits show as one. Band 20-29 comes out as "0.92 (0.72-0.77 + 0.15-0.20)".
            auto span = [](double a, double b) {
                const std::string low = format("%.2f", a), high = format("%.2f", b);
                return low == high ? low : low + "-" + high;
            };
            const std::string design = span(d.totalMin, d.totalMax) + " (" + span(d.drawsMin, d.drawsMax) + " + " +
                                       span(d.poolMin, d.poolMax) + ")";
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
        out += "catches by kind:\n";
        for (const BandResult& r : results) {
            if (r.weapons != (half == 1)) continue;
            out += "  " + r.band.Name() + ":";
            for (const auto& [kind, n] : r.catches) out += " " + kind + " " + std::to_string(n) + ",";
            if (!r.catches.empty()) out.pop_back();
            out += "\n";
        }
        out += "\n";
    }
    return out;
}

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
               format("\"totalMin\":%.4g,\"totalMax\":%.4g}", r.design.totalMin, r.design.totalMax) +
               ",\"paidByPath\":{";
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
        // A curve point is a bare triple of minutes, ratio and half width, so a reader has to go
        // by position.
        for (size_t k = 0; k < r.curve.size(); ++k)
            out += std::string(k ? "," : "") +
                   format("[%.4g,%.6f,%.6f]", r.curve[k].minutes, r.curve[k].rtp.ratio, r.curve[k].rtp.halfWidth);
        out += "]}";
    }
    out += "]}\n";
    return out;
}

// Draws ordinary nets on the left and weapons on the right, on common scales so that the panels
// can be compared by eye. The scales are therefore found from the whole result list before drawing
// starts.
std::string RtpReport::Svg(const std::vector<BandResult>& results) {
    const char* colours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd"};
    const double panelW = 520, panelH = 360, left = 60, top = 40, gap = 80;
    // The starting values double as limits: the time axis is at least 0.01 minutes long, which
    // keeps X from dividing by 0, and the RTP axis covers at least 0.6 to 1.3.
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
    // Both ends are rounded outwards to a tenth: 0.57 becomes 0.5 and 1.34 becomes 1.4. Since lo
    // is at most 0.6 and hi at least 1.3, the span that Y divides by stays well above 0.
    hi = std::min(std::ceil(hi * 10) / 10, 2.0);
    const double tick = hi - lo > 1.2 ? 0.2 : 0.1;
    const double width = left + 2 * panelW + gap + 40, height = top + panelH + 110;
    std::string svg =
        format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" ", width, height) +
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
        "fill=\"white\"/>\n";
    for (int half = 0; half < 2; ++half) {
        const double x0 = left + half * (panelW + gap);
        auto X = [&](double m) { return x0 + m / maxMinutes * panelW; };
        // SVG counts y downwards, so hi lands at the top edge. On an axis from 0.6 to 1.3, 0.95
        // gives 40 + 0.35 / 0.7 * 360 = 220, the middle of the panel.
        auto Y = [&](double v) { return top + (hi - std::clamp(v, lo, hi)) / (hi - lo) * panelH; };
        svg += format("<text x=\"%.0f\" y=\"24\" font-size=\"15\">", x0) +
               (half == 0 ? "RTP, ordinary nets only" : "RTP, every weapon card and skill in use") + "</text>\n";
        svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" ", x0, top, panelW) +
               format("height=\"%.1f\" fill=\"none\" stroke=\"#444\"/>\n", panelH);
        // The small margin lets the top grid line through when repeated adding has carried v a
        // hair past hi.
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
        // Starts again in each panel, so a band keeps its colour across both as long as the
        // results list the bands in the same order for each half, as Run does.
        int colour = 0;
        for (const BandResult& r : results) {
            if (r.weapons != (half == 1)) continue;
            const char* c = colours[colour++ % 5];
            std::string upper, lower, line;
            for (const RtpPoint& p : r.curve) {
                if (p.rtp.halfWidth > 0) {
                    upper += format("%.1f,%.1f ", X(p.minutes), Y(p.rtp.ratio + p.rtp.halfWidth));
                    // New points go in front, so lower runs from right to left. Appended to upper,
                    // it leads back along the bottom of the shaded area and gives the polygon an
                    // outline that doesn't cross itself.
                    lower = format("%.1f,%.1f ", X(p.minutes), Y(p.rtp.ratio - p.rtp.halfWidth)) + lower;
                }
                line += format("%.1f,%.1f ", X(p.minutes), Y(p.rtp.ratio));
            }
            if (!upper.empty())
                svg += "<polygon points=\"" + upper + lower + "\" fill=\"" + c + "\" fill-opacity=\"0.15\"/>\n";
            svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + c + "\" stroke-width=\"2\"/>\n";
            // A design range is drawn as its middle: 0.92 to 0.97 for levels 10-19 gives a line at
            // 0.945.
            const double design = (r.design.totalMin + r.design.totalMax) / 2;
            svg += format("<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" ", x0, x0 + panelW, Y(design)) +
                   format("y2=\"%.1f\" stroke=\"", Y(design)) + c +
                   "\" stroke-dasharray=\"6,4\" stroke-opacity=\"0.7\"/>\n";
            // colour has already moved on to the next band, hence the minus 1. The legend entries
            // sit 520 / 5 = 104 apart.
            const double lx = x0 + (colour - 1) * (panelW / 5);
            svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"14\" height=\"4\" ", lx, top + panelH + 50) +
                   "fill=\"" + c + "\"/>" + format("<text x=\"%.1f\" y=\"%.1f\">", lx + 18, top + panelH + 56) +
                   "levels " + r.band.Name() + "</text>\n";
        }
    }
    svg += format("<text x=\"%.0f\" y=\"%.0f\">", left, top + panelH + 84) +
           "Solid: running RTP (won / spent), shaded: its 95 % interval by batch means; dashed: the odds engine's "
           "design figure (draws + item pool).</text>\n</svg>\n";
    return svg;
}

// The seed is just recorded, in the printed heading and the JSON; this method starts no random
// generator with it. Half a minute becomes 1800 frames, and a tiny value still plays one frame.
int RtpReport::Run(double minutes, long seed, const std::string& dir) {
    const long frames = std::max(1L, std::lround(minutes * 60 * SessionRunner::kFramesPerSecond));
    std::vector<BandResult> results;
    const auto start = std::chrono::steady_clock::now();
    for (int half = 0; half < 2; ++half) {
        for (const LevelBand& band : Bands()) {
            const bool weapons = half == 1;
            std::fprintf(stderr, "rtp-report: levels %s, %s ...\n", band.Name().c_str(),
                         weapons ? "every weapon and skill" : "ordinary nets");
            // Lives for one band. Progress arrives at batch ends, so 0.05 gives tenth 0 and stays
            // silent, while 0.10 gives 1 and prints 10 %.
            int lastTenth = 0;
            results.push_back(RunBand(band, weapons, frames, [&](double done) {
                const int tenth = static_cast<int>(done * 10);
                if (tenth <= lastTenth) return;
                lastTenth = tenth;
                const double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::fprintf(stderr, "rtp-report:   %3d%% (%.0f s of wall time so far)\n", tenth * 10, wall);
            }));
        }
    }
    std::printf("RTP report, seed %ld, %.4g simulated minutes per band and half\n\n%s", seed, minutes,
                Table(results).c_str());
    std::error_code ec;
    // The form with an error code doesn't throw; a failure here shows up below, when the files are
    // not there.
    std::filesystem::create_directories(dir, ec);
    // One name for both files: the report's JSON and its chart.
    const std::string base = (std::filesystem::path(dir) / "rtp-report").string();
    const std::string json = base + ".json", svg = base + ".svg";
    std::ofstream(json) << Json(results, seed);
    std::ofstream(svg) << Svg(results);
    if (!std::filesystem::exists(json) || !std::filesystem::exists(svg)) {
        std::fprintf(stderr, "rtp-report: cannot write into %s\n", dir.c_str());
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("JSON: %s\nchart: %s\n", json.c_str(), svg.c_str());
    std::fprintf(stderr, "rtp-report: done in %.1f s of wall time\n", wall);
    return 0;
}
