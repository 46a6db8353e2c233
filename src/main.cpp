// Reefshot: the game in a window, or headless (exactly 1/60 s a frame) for tests, demos and automation. Here:
// the command line's options, read by CLI11 (which also writes --help from them), and the switch over the run
// modes; the modes themselves live in app/GameRunner.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "engine-demo/EngineDemo.h"

namespace {

bool parseLong(const std::string& text, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || end == text.c_str() || *end || v < 0) return false;
    out = v;
    return true;
}

// Reads a number of something: false unless all of `text` is one.
bool parseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    return !text.empty() && !*end;
}

// Whether a recording keeps the option: those of the game do; those that say how the run is driven or what it
// writes do not (the replay is driven by its own command line, and takes the recorded seed).
enum Kind { kGame, kRun };

// One option: its names, its kind, the word its value stands for (none for a flag), what it means (the line
// --help shows) and how it takes its value; false refuses the value, and the run stops with `refusal`.
struct OptionRow {
    const char* names;
    Kind kind;
    const char* value;
    const char* meaning;
    std::function<bool(RunOptions&, const std::string&)> take;
    const char* refusal = "";
};

// A flag only sets what it stands for.
template <typename Set>
std::function<bool(RunOptions&, const std::string&)> flag(Set set) {
    return [set](RunOptions& o, const std::string&) {
        set(o);
        return true;
    };
}

// A path, a directory or a name: anything but empty.
std::function<bool(RunOptions&, const std::string&)> text(std::string RunOptions::*field) {
    return [field](RunOptions& o, const std::string& v) {
        if (v.empty()) return false;
        o.*field = v;
        return true;
    };
}

const char* const kWithoutOptions = "with no options: play in a window (SDL2 + OpenGL, sound through SDL2_mixer)";

const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> rows = {
        {"--headless", kRun, nullptr,
         "no window; every frame steps exactly 1/60 s; without --render or --control nothing is drawn (nobody "
         "looks), and the play is the same",
         flag([](RunOptions& o) { o.headless = true; })},
        {"--frames", kRun, "N", "with --headless: run N frames (default 600), then exit",
         [](RunOptions& o, const std::string& v) {
             o.framesGiven = true;
             return parseLong(v, o.frames);
         },
         "--frames needs a whole number of frames"},
        {"--seconds", kRun, "S", "with --headless: run S seconds, then exit",
         [](RunOptions& o, const std::string& v) {
             double s = -1;
             if (!parseDouble(v, s) || !(s >= 0) || s > 1e7) return false;
             o.frames = std::lround(s * 60);
             o.framesGiven = true;
             return true;
         },
         "--seconds needs a number of seconds"},
        {"--render", kRun, nullptr, "with --headless: draw every frame offscreen (Mesa, no display needed)",
         flag([](RunOptions& o) { o.render = true; })},
        {"--screenshot", kRun, "PATH", "with --headless: write the last frame as PNG (implies --render)",
         [](RunOptions& o, const std::string& v) {
             if (v.empty()) return false;
             o.screenshot = v;
             o.render = true;
             return true;
         },
         "--screenshot needs a path"},
        {"--demo", kRun, nullptr, "with --headless: play the demo, a screenshot every 2 s into --screenshot-dir",
         flag([](RunOptions& o) { o.demo = o.render = true; })},
        {"--screenshot-dir", kRun, "DIR", "where --demo writes its screenshots (default ./demo)",
         text(&RunOptions::screenshotDir), "--screenshot-dir needs a directory"},
        {"--control", kRun, nullptr,
         "with --headless: JSON commands on standard input, one JSON answer per line on standard output",
         flag([](RunOptions& o) { o.control = true; })},
        {"--autoplay", kGame, nullptr,
         "with --headless: a bot plays the fishing scene through real touches (default 1 minute) on simulated "
         "time (the clock moves a second per 60 frames), then prints what it shot, caught, spent and won, the "
         "level reached and the frames per second of simulation; with --demo it also writes the screenshots",
         flag([](RunOptions& o) { o.autoplay = true; })},
        {"--rtp-report", kGame, nullptr,
         "measure the return to player per level band, headless on simulated time: a table on standard "
         "output, JSON and an SVG chart in --report-dir",
         flag([](RunOptions& o) { o.rtpReport = true; })},
        {"--soak", kGame, nullptr,
         "a long autoplay session with everything in use (headless, simulated time) that checks the live "
         "objects, memory and coins every simulated minute",
         flag([](RunOptions& o) { o.soak = true; })},
        {"--minutes", kGame, "M",
         "with --rtp-report (per band, default 60) or --soak (default 60): simulated minutes",
         [](RunOptions& o, const std::string& v) {
             double m = 0;
             if (!parseDouble(v, m) || !(m > 0) || m > 1e5) return false;
             o.minutes = m;
             return true;
         },
         "--minutes needs a number of minutes above 0"},
        {"--report-dir", kGame, "DIR", "where --rtp-report writes rtp-report.json and rtp-report.svg (default .)",
         text(&RunOptions::reportDir), "--report-dir needs a directory"},
        {"--jobs", kRun, "N",
         "with --rtp-report: how many processes run its bands and halves at a time (default one per core; 1: "
         "all in this one)",
         [](RunOptions& o, const std::string& v) { return parseLong(v, o.jobs) && o.jobs >= 1 && o.jobs <= 1024; },
         "--jobs needs a number of processes from 1 up"},
        {"--rtp-task", kRun, "K", "with --rtp-report: run only its run K (how the report starts its processes)",
         [](RunOptions& o, const std::string& v) { return parseLong(v, o.rtpTask); },
         "--rtp-task needs a run number"},
        {"--engine-demo", kGame, nullptr, "the engine's own demo scene instead of the game",
         flag([](RunOptions& o) { o.engineDemo = true; })},
        {"--scene", kGame, "game", "open the fishing scene directly",
         [](RunOptions& o, const std::string& v) {
             if (v != "game") return false;
             o.scene = v;
             return true;
         },
         "--scene takes game"},
        {"--location", kGame, "N", "with --scene game: the location to fish in (1 to 4; default the player's)",
         [](RunOptions& o, const std::string& v) {
             return parseLong(v, o.location) && o.location >= 1 && o.location <= 4;
         },
         "--location takes a location number from 1 to 4"},
        {"--seed", kRun, "K",
         "seed the random generator with K instead of the time (same seed, same input: same run)",
         [](RunOptions& o, const std::string& v) {
             long n = 0;
             if (!parseLong(v, n)) return false;
             o.game.seed = n;
             return true;
         },
         "--seed needs a whole number"},
        {"--clock", kRun, "EPOCH",
         "the wall clock starts at EPOCH (seconds since 1970) before any save is read or made, and runs on with "
         "the game: the frames' time headless, real time in a window",
         [](RunOptions& o, const std::string& v) {
             long start = 0;
             if (!parseLong(v, start) || start > 253402300799L) return false;  // the year 9999 at most
             o.clock = start;
             return true;
         },
         "--clock needs a time in seconds since 1970, up to the year 9999"},
        {"--data-dir", kRun, "DIR",
         "where the saves live (else $REEFSHOT_DATA_DIR, else $XDG_DATA_HOME/reefshot, else "
         "~/.local/share/reefshot)",
         text(&RunOptions::dataDir), "--data-dir needs a directory"},
        {"--channel", kGame, "ID", "the distribution channel the desktop activity reports (default desktop)",
         [](RunOptions& o, const std::string& v) {
             if (v.empty()) return false;
             o.game.channel = v;
             return true;
         },
         "--channel needs a channel id"},
        {"--sim", kGame, "N", "the SIM operator type the desktop activity reports (default 4)",
         [](RunOptions& o, const std::string& v) {
             long n = 0;
             if (!parseLong(v, n) || n > 1000) return false;
             o.game.sim = static_cast<int>(n);
             return true;
         },
         "--sim needs a small whole number"},
        {"--store", kGame, "approve|decline",
         "how the simulated store answers purchases, without asking (default: a window asks the player, "
         "headless approves)",
         [](RunOptions& o, const std::string& v) {
             if (v != "approve" && v != "decline") return false;
             o.game.storeApproves = v == "approve";
             o.storeGiven = true;
             return true;
         },
         "--store takes approve or decline"},
        {"--record", kRun, "FILE", "write the session to FILE: how it started and every input with its frame",
         text(&RunOptions::record), "--record needs a file"},
        {"--replay", kRun, "FILE",
         "play a recorded session back, in a window or with --headless (also --render, --screenshot), and "
         "compare its end",
         text(&RunOptions::replay), "--replay needs a file"},
        {"--state-hash", kRun, nullptr,
         "at the end, print state-hash HEX on standard output: one hash of the state that matters",
         flag([](RunOptions& o) { o.stateHash = true; })},
        {"-h,--help", kGame, nullptr, "this text",
         [](RunOptions&, const std::string&) -> bool { throw CLI::CallForHelp(); }},
    };
    return rows;
}

// The options of the table as a CLI11 application that fills `o`. Each option takes its value as it comes
// on the line, so that the last of two wins and the first refusal stops the reading.
std::unique_ptr<CLI::App> makeApp(RunOptions& o) {
    auto app = std::make_unique<CLI::App>(kWithoutOptions, "reefshot");
    app->set_help_flag();
    app->allow_extras();  // refused below as unknown options
    size_t width = 0;
    for (const OptionRow& row : optionTable()) {
        CLI::Option* option = nullptr;
        if (!row.value) {
            option = app->add_flag_callback(
                row.names, [&o, &row] { row.take(o, std::string()); }, row.meaning);
        } else {
            option = app->add_option(
                row.names,
                [&o, &row](const CLI::results_t& values) {
                    if (!row.take(o, values.empty() ? std::string() : values.back()))
                        throw CLI::ValidationError(row.refusal);
                    return true;
                },
                row.meaning);
            option->type_name(row.value)->expected(0, 1);
        }
        option->trigger_on_parse()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        width = std::max(width, std::string(row.names).size() + (row.value ? std::strlen(row.value) + 1 : 0));
    }
    app->get_formatter()->column_width(width + 4);
    return app;
}

std::string usageText() {
    RunOptions unused;
    return makeApp(unused)->help();
}

int usage(const std::string& message) {
    std::fprintf(stderr, "reefshot: %s\n%s", message.c_str(), usageText().c_str());
    return 2;
}

// An option that takes a value takes the next word whatever it looks like (a directory may start with a
// dash), as one "--option=value" word for CLI11.
std::vector<std::string> joinValues(const std::vector<std::string>& args) {
    std::vector<std::string> joined;
    for (size_t i = 0; i < args.size(); ++i) {
        bool takesValue = false;
        for (const OptionRow& row : optionTable())
            if (row.value && args[i] == row.names) takesValue = true;
        if (takesValue && i + 1 < args.size()) {
            joined.push_back(args[i] + "=" + args[i + 1]);
            ++i;
        } else {
            joined.push_back(args[i]);
        }
    }
    return joined;
}

// The options of the command line a recording keeps, as they were given.
std::vector<std::string> gameOptions(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionRow* run = nullptr;
        for (const OptionRow& row : optionTable())
            if (row.kind == kRun && args[i] == row.names) run = &row;
        if (!run)
            kept.push_back(args[i]);
        else if (run->value)
            ++i;
    }
    return kept;
}

// Returns 0 when the options are good, -1 after --help, else the exit code.
int parse(const std::vector<std::string>& args, RunOptions& o) {
    std::unique_ptr<CLI::App> app = makeApp(o);
    std::vector<std::string> words = joinValues(args);
    std::reverse(words.begin(), words.end());  // CLI11 reads a vector from its back
    try {
        app->parse(words);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app->help().c_str(), stdout);
        return -1;
    } catch (const CLI::ValidationError& refused) {
        return usage(refused.what());
    } catch (const CLI::ParseError& error) {
        return usage(error.what());
    }
    if (!app->remaining().empty()) return usage("unknown option: " + app->remaining().front());

    // A player in a window is asked before the stand-in store charges; scripts say --store.
    if (!o.headless && !o.storeGiven && o.replay.empty()) o.game.storeAsks = true;
    if (o.location && o.scene.empty()) return usage("--location goes with --scene game");
    if ((o.render || o.control || o.demo || o.autoplay) && !o.headless)
        return usage("--render, --screenshot, --demo, --control and --autoplay go with --headless");
    if (!o.replay.empty() && (!o.record.empty() || o.control || o.demo))
        return usage("--replay plays a recording; it does not go with --record, --control or --demo");
    if (o.autoplay && (o.control || o.engineDemo || !o.replay.empty()))
        return usage("--autoplay plays the game alone");
    if (o.autoplay && !o.framesGiven) o.frames = 3600;
    // The bot plays the fishing scene; the demo gets there from the location select as a player would.
    if (o.autoplay && o.scene.empty() && !o.demo) o.scene = "game";
    if (o.rtpReport || o.soak) {
        if (o.rtpReport && o.soak) return usage("--rtp-report and --soak are two runs");
        if (o.control || o.demo || o.render || o.autoplay || o.engineDemo || !o.replay.empty() ||
            !o.record.empty())
            return usage("--rtp-report and --soak play alone");
        o.mode = o.rtpReport ? RunMode::RtpReport : RunMode::Soak;
        if (!o.game.seed) o.game.seed = 1;  // the same command gives the same report
        return 0;
    }
    if (!o.headless)
        o.mode = RunMode::Window;
    else if (o.control)
        o.mode = RunMode::Control;
    else if (o.autoplay)
        o.mode = RunMode::Autoplay;
    else if (o.demo)
        o.mode = RunMode::Demo;
    else if (o.render)
        o.mode = RunMode::Render;
    else
        o.mode = RunMode::Headless;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    if (int rc = parse(args, options)) return rc < 0 ? 0 : rc;
    GameRunner runner(options);
    auto readRecorded = [](const std::vector<std::string>& args, RunOptions& recorded) {
        return parse(args, recorded) == 0;
    };
    auto engineDemo = []() -> std::unique_ptr<eng::Application> { return std::make_unique<eng::EngineDemo>(); };
    if (int rc = runner.Prepare(gameOptions(args), readRecorded, engineDemo)) return rc;
    int rc = 1;
    switch (runner.GetOptions().mode) {
        case RunMode::Window: rc = runner.PlayInWindow(); break;
        case RunMode::Headless: rc = runner.RunHeadless(); break;
        case RunMode::Render: rc = runner.RunHeadlessRender(); break;
        case RunMode::Demo: rc = runner.RunDemo(); break;
        case RunMode::Control: rc = runner.RunControl(); break;
        case RunMode::Autoplay: rc = runner.RunAutoplay(); break;
        case RunMode::RtpReport: rc = runner.RunRtpReport(); break;
        case RunMode::Soak: rc = runner.RunSoak(); break;
    }
    return runner.Finish(rc);
}
