// Reefshot: the game in a window, or headless (exactly 1/60 s a frame) for tests, demos and automation.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/DesktopSettings.h"
#include "app/GameSettings.h"
#include "app/ReplayRecorder.h"
#include "app/ReplaySession.h"
#include "app/StateHash.h"
#include "economy/UserDataMgr.h"
#include "engine-demo/EngineDemo.h"
#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/DirectoryLock.h"
#include "engine/platform/FrameStepper.h"
#include "engine/platform/StopSignal.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "fish/FishLayer.h"
#include "frontend/LoginScene.h"
#include "frontend/VisibleDialogs.h"
#include "items/ItemMgr.h"
#include "scene/AutoPlayer.h"
#include "scene/GameControlOps.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "scene/RtpReport.h"
#include "scene/SoakRun.h"
#include "weapons/CannonLayer.h"

namespace {

const char* kUsage =
    "usage: reefshot [options]\n"
    "  (no options)          play in a window\n"
    "  --headless            no window; every frame steps exactly 1/60 s\n"
    "  --frames N            with --headless: run N frames (default 600), then exit\n"
    "  --seconds S           with --headless: run S seconds, then exit\n"
    "  --render              with --headless: draw every frame offscreen (GL, no display needed)\n"
    "  --screenshot PATH     with --headless: write the last frame as PNG (implies --render)\n"
    "  --demo                with --headless: play the demo and write a screenshot every 2 s\n"
    "  --screenshot-dir DIR  where --demo writes its screenshots (default ./demo)\n"
    "  --control             with --headless: read JSON commands on standard input, answer on standard "
    "output\n"
    "  --autoplay            with --headless: a bot plays the fishing scene (default 1 minute), then a "
    "summary\n"
    "  --rtp-report          measure the return to player per level band (headless, simulated time): a table "
    "on standard output, JSON and an SVG chart in --report-dir\n"
    "  --soak                a long autoplay session with everything in use (headless, simulated time) that "
    "checks the live objects, memory and coins every minute\n"
    "  --minutes M           with --rtp-report (per band, default 60) or --soak (default 60): simulated minutes\n"
    "  --report-dir DIR      where --rtp-report writes rtp-report.json and rtp-report.svg (default .)\n"
    "  --engine-demo         show the engine's own demo scene instead of the game\n"
    "  --scene game          open the fishing scene directly\n"
    "  --location N          with --scene game: the location to fish in (1..4, default the player's)\n"
    "  --seed K              seed the random generator with K instead of the time\n"
    "  --data-dir DIR        where the saves live (default $REEFSHOT_DATA_DIR, else "
    "~/.local/share/reefshot)\n"
    "  --channel ID          distribution channel the desktop activity reports (default desktop)\n"
    "  --sim N               SIM operator type the desktop activity reports (default 4)\n"
    "  --store approve|decline  how the simulated store answers purchases (default approve)\n"
    "  --record FILE         write the session (start, every input, its end state) to FILE\n"
    "  --replay FILE         play a recorded session back (with --headless: no window) and compare its end\n"
    "  --state-hash          print a hash of the game state at the end (\"state-hash HEX\" on standard output)\n"
    "  --help                this text\n";

// Windows and offscreen surfaces start at the game's design size, in pixels.
constexpr int kSurfaceWidth = static_cast<int>(AppDelegate::DESIGN_WIDTH);
constexpr int kSurfaceHeight = static_cast<int>(AppDelegate::DESIGN_HEIGHT);

// How the game runs: picked from the options, run by one switch.
enum class RunMode { Window, Headless, Render, Demo, Control, Autoplay, RtpReport, Soak };

struct Options {
    RunMode mode = RunMode::Window;
    bool headless = false, render = false, demo = false, control = false, engineDemo = false, autoplay = false,
         rtpReport = false, soak = false;
    double minutes = 60;
    std::string reportDir = ".";
    long frames = 600;
    bool framesGiven = false;
    std::string scene;  // empty: what the launch opens; "game": the fishing scene
    long location = 0;  // 0: the player's current location
    std::string screenshot, screenshotDir = "demo", dataDir, record, replay;
    bool stateHash = false;
    int viewWidth = kSurfaceWidth, viewHeight = kSurfaceHeight;  // a replay takes the recorded size
    GameSettings game;
};

int usage(const std::string& message) {
    std::fprintf(stderr, "reefshot: %s\n%s", message.c_str(), kUsage);
    return 2;
}

bool parseLong(const char* text, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < 0) return false;
    out = v;
    return true;
}

// Returns 0 when the options are good, else the exit code.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--demo") {
            o.demo = o.render = true;
        } else if (a == "--control") {
            o.control = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--rtp-report") {
            o.rtpReport = true;
        } else if (a == "--soak") {
            o.soak = true;
        } else if (a == "--minutes") {
            const char* v = value();
            char* end = nullptr;
            const double m = v ? std::strtod(v, &end) : 0;
            if (!v || *end || !(m > 0) || m > 1e5) return usage("--minutes needs a number of minutes above 0");
            o.minutes = m;
        } else if (a == "--report-dir") {
            const char* v = value();
            if (!v || !*v) return usage("--report-dir needs a directory");
            o.reportDir = v;
        } else if (a == "--engine-demo") {
            o.engineDemo = true;
        } else if (a == "--scene") {
            const char* v = value();
            if (!v || std::string(v) != "game") return usage("--scene takes game");
            o.scene = v;
        } else if (a == "--location") {
            const char* v = value();
            if (!v || !parseLong(v, o.location) || o.location < 1 || o.location > 4)
                return usage("--location takes a location number from 1 to 4");
        } else if (a == "--frames") {
            const char* v = value();
            if (!v || !parseLong(v, o.frames)) return usage("--frames needs a whole number of frames");
            o.framesGiven = true;
        } else if (a == "--seconds") {
            const char* v = value();
            char* end = nullptr;
            double s = v ? std::strtod(v, &end) : -1;
            if (!v || *end || !(s >= 0) || s > 1e7) return usage("--seconds needs a number of seconds");
            o.frames = std::lround(s * 60);
            o.framesGiven = true;
        } else if (a == "--seed") {
            const char* v = value();
            if (!v || !parseLong(v, n)) return usage("--seed needs a whole number");
            o.game.seed = n;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v || !*v) return usage("--screenshot needs a path");
            o.screenshot = v;
            o.render = true;
        } else if (a == "--screenshot-dir") {
            const char* v = value();
            if (!v || !*v) return usage("--screenshot-dir needs a directory");
            o.screenshotDir = v;
        } else if (a == "--data-dir") {
            const char* v = value();
            if (!v || !*v) return usage("--data-dir needs a directory");
            o.dataDir = v;
        } else if (a == "--record" || a == "--replay") {
            const char* v = value();
            if (!v || !*v) return usage(a + " needs a file");
            (a == "--record" ? o.record : o.replay) = v;
        } else if (a == "--state-hash") {
            o.stateHash = true;
        } else if (a == "--channel") {
            const char* v = value();
            if (!v || !*v) return usage("--channel needs a channel id");
            o.game.channel = v;
        } else if (a == "--sim") {
            const char* v = value();
            if (!v || !parseLong(v, n) || n > 1000) return usage("--sim needs a small whole number");
            o.game.sim = static_cast<int>(n);
        } else if (a == "--store") {
            const char* v = value();
            std::string s = v ? v : "";
            if (s != "approve" && s != "decline") return usage("--store takes approve or decline");
            o.game.storeApproves = s == "approve";
        } else {
            return usage("unknown option: " + a);
        }
    }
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

// An installed game (bin/reefshot) reads only its own assets in share/reefshot/assets beside bin. In the build
// tree they sit beside the binary; the hand-written ones in the source tree follow.
void setSearchPaths() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto* files = eng::FileUtils::getInstance();
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "reefshot" / "assets";
        if (exe.parent_path().filename() == "bin" && std::filesystem::is_directory(installed, ec)) {
            files->addSearchPath(installed.string());
            return;
        }
        files->addSearchPath((exe.parent_path() / "assets").string());
    }
    files->addSearchPath(REEFSHOT_BUILD_ASSET_DIR);
    files->addSearchPath(REEFSHOT_SOURCE_ASSET_DIR);
}

// The cannon, what is in flight, the stock of items, the skills and the session's ledger.
void addShotState(GameScene& game, eng::ValueMap& state) {
    if (CannonLayer* cannon = game.getCannonLayer()) {
        state["bet"] = cannon->getCurrentBet();
        Weapon* weapon = cannon->getWeapon();
        state["cannon"] = weapon ? weapon->getCannon()->getSN() : 0;
        state["bullets"] = weapon ? static_cast<int>(weapon->getBullet().size()) : 0;
        state["nets"] = weapon ? static_cast<int>(weapon->getFishingNet().size()) : 0;
        state["specialArmed"] = cannon->getIsSpecialArmed();
    }
    ItemMgr* items = ItemMgr::GetInstance();
    eng::ValueMap stock;
    stock["thunderChain"] = items->getItemNum(CATEGORY_THUNDER_CHAIN);
    stock["lightSword"] = items->getItemNum(CATEGORY_LIGHT_SWORD);
    stock["torpedo"] = items->getItemNum(CATEGORY_TORPEDO);
    state["items"] = stock;
    if (MainGameUILayer* hud = game.getMainGameUILayer()) {
        auto skill = [](bool running, double waiting) {
            eng::ValueMap s;
            s["running"] = running;
            s["waiting"] = waiting;
            return s;
        };
        eng::ValueMap skills;
        skills["pause"] = skill(hud->getIsSkillPauseCD(), hud->getPause_UseCDTime());
        skills["fastFire"] = skill(hud->getIsFastShootCD(), hud->getFast_UseCDTime());
        skills["lock"] = skill(hud->getIsLockShootCD(), hud->getLock_UseCDTime());
        state["skills"] = skills;
    }
    const PlayLedger& ledger = game.getLedger();
    state["shots"] = static_cast<int>(ledger.shots);
    state["catches"] = static_cast<int>(ledger.catches);
    state["coinsSpent"] = static_cast<int>(ledger.spent);
    state["coinsWon"] = static_cast<int>(ledger.wins());
}

// The game's part of the control channel's "state" answer.
void addGameState(eng::ValueMap& state) {
    // The scene by its class; during a change of scenes, the one coming in.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) {
        state["transition"] = true;
        scene = fade->getInScene();
    }
    state["scene"] = scene ? scene->getName() : std::string();
    eng::ValueVector dialogs;
    for (const std::string& name : VisibleDialogs::List(scene)) dialogs.emplace_back(name);
    state["dialogs"] = std::move(dialogs);
    if (!UserDataMgr::HasInstance()) return;
    UserDataMgr* user = UserDataMgr::GetInstance();
    state["coins"] = user->getGold();
    state["level"] = user->getLevel();
    state["exp"] = user->getExp();
    state["signInCount"] = user->getDailySignInCount();
    state["lastSignInTime"] = static_cast<double>(user->getLastGetSignInRewardTime());
    state["payTimes"] = user->getPayTimes();
    state["location"] = user->getCurrentLevel();
    auto* game = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    if (!game || !game->getFishLayer()) return;
    FishLayer* sea = game->getFishLayer();
    state["location"] = game->getNowGuankaIndex();
    state["fishActive"] = static_cast<int>(sea->getActiveCount());
    state["fishPooled"] = static_cast<int>(sea->getPooledCount());
    eng::ValueMap byType;
    for (Fish* fish : sea->getFishes()) {
        std::string type = std::to_string(static_cast<int>(fish->getFishType()));
        byType[type] = (byType.count(type) ? byType[type].asInt() : 0) + 1;
    }
    state["fishByType"] = byType;
    state["pauseCounter"] = sea->GetPauseCounter();
    state["groupCountdown"] = sea->GetGroupCountdown();
    state["special"] = sea->getSpecial();
    addShotState(*game, state);
}

// What the launch opens: the location select, or with --scene game the fishing scene at the asked
// location, else at the player's current one.
eng::RefPtr<eng::Scene> openingScene(const std::string& scene, long location) {
    if (scene != "game") return eng::RefPtr<eng::Scene>(LoginScene::create());
    int number = static_cast<int>(location);
    if (number == 0) number = UserDataMgr::GetInstance()->getCurrentLevel();
    return eng::RefPtr<eng::Scene>(GameScene::createForLocation(number));
}

// The demo plays as a player would: signs in, taps the sail of the first location, then fishes.
void demoTaps(long frame) {
    struct Tap {
        long frame;
        float x, y;
    };
    static const Tap kDemoTaps[] = {{135, 307, 350}, {165, 568, 60},  {480, 400, 420}, {520, 760, 380},
                                    {560, 568, 480}, {700, 300, 300}, {760, 900, 420}, {820, 568, 400}};
    eng::Director* director = eng::Director::getInstance();
    for (const Tap& tap : kDemoTaps) {
        if (tap.frame == frame) director->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, tap.x, tap.y);
        if (tap.frame + 3 == frame) director->queueTouch(eng::EventTouch::EventCode::ENDED, 0, tap.x, tap.y);
    }
}

int runDemo(eng::Application& app, const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.screenshotDir, ec);
    if (ec) {
        std::fprintf(stderr, "reefshot: cannot create %s: %s\n", o.screenshotDir.c_str(), ec.message().c_str());
        return 1;
    }
    auto input = [](long frame) { demoTaps(frame); };
    int shots = 0;
    if (int rc = eng::DesktopApplication::runDemo(app, o.frames, o.screenshotDir, shots, kSurfaceWidth,
                                                  kSurfaceHeight, input))
        return rc;
    std::fprintf(stderr, "reefshot: demo played %ld frames; %d screenshots in %s/\n", o.frames, shots,
                 std::filesystem::absolute(o.screenshotDir).string().c_str());
    return 0;
}

// Autoplay runs on simulated time: the wall clock the game reads moves one second every 60 frames, so a
// seeded session is the same session however fast the machine runs it.
class SimulatedTime {
public:
    SimulatedTime() : clock_(std::make_shared<eng::FixedClock>(eng::SystemClock().now())) {
        eng::Clock::set(clock_);
    }
    ~SimulatedTime() { eng::Clock::set(nullptr); }
    void frame() {
        if (++frames_ % 60 == 0) clock_->advance(1);
    }

private:
    std::shared_ptr<eng::FixedClock> clock_;
    long frames_ = 0;
};

// The bot plays for the given frames, headless; with --render or --demo it draws offscreen (the demo writes
// a screenshot every 2 s, --screenshot the last frame). Prints the session's summary.
int runAutoplay(eng::Application& app, const Options& o) {
    SimulatedTime time;
    std::unique_ptr<eng::DesktopPlatform> platform;
    if (o.render) {
        platform = eng::DesktopPlatform::createOffscreen(kSurfaceWidth, kSurfaceHeight);
        if (!platform) {
            std::fprintf(stderr, "reefshot: no offscreen GL surface; cannot render\n");
            return 1;
        }
    }
    if (o.demo) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "reefshot: cannot create %s: %s\n", o.screenshotDir.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    if (!app.applicationDidFinishLaunching()) return 1;
    eng::Director* director = eng::Director::getInstance();
    eng::FrameStepper stepper(platform.get());
    AutoPlayer bot;
    int shots = 0;
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    while (frames < o.frames && !director->isEnding()) {
        stepper.step(eng::FrameStepper::kHeadlessStep);
        if (o.demo && !AutoPlayer::CurrentScene()) demoTaps(frames);
        bot.Step();
        time.frame();
        ++frames;
        if (o.demo && (frames % eng::DesktopApplication::kDemoShotEvery == 0 || frames == o.frames)) {
            char name[32];
            std::snprintf(name, sizeof name, "demo_%03d", ++shots);
            if (!platform->screenshot(o.screenshotDir + "/" + name + ".png")) return 1;
        }
    }
    if (platform && !o.screenshot.empty() && !platform->screenshot(o.screenshot)) return 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\n", AutoPlayer::Summary(AutoPlayer::CurrentScene(), frames / 60.0, wall).c_str());
    if (o.demo)
        std::fprintf(stderr, "reefshot: autoplay demo played %ld frames; %d screenshots in %s/\n", frames, shots,
                     std::filesystem::absolute(o.screenshotDir).string().c_str());
    return 0;
}

int runHeadless(eng::Application& app, const Options& o) {
    int rc = eng::DesktopApplication::runHeadless(app, o.frames);
    std::fprintf(stderr, "reefshot: headless, %ld frames (%.2f s)\n", app.getFramesRun(),
                 app.getFramesRun() / 60.0);
    return rc;
}

// Takes the recording's options, seed and view size in place of the command line's.
int useReplay(const ReplayFile& file, Options& o) {
    std::vector<std::string> options = file.args;
    std::vector<char*> args{const_cast<char*>("reefshot")};
    for (std::string& a : options) args.push_back(a.data());
    Options recorded;
    if (parse(static_cast<int>(args.size()), args.data(), recorded) != 0) {
        std::fprintf(stderr, "reefshot: %s holds options this game does not take\n", o.replay.c_str());
        return 2;
    }
    o.game = recorded.game;
    o.engineDemo = recorded.engineDemo;
    o.scene = recorded.scene;
    o.location = recorded.location;
    o.game.seed = file.seed;
    o.viewWidth = file.viewWidth;
    o.viewHeight = file.viewHeight;
    o.frames = std::numeric_limits<long>::max();  // the recording says when it ends
    return 0;
}

int run(eng::Application& app, const Options& o, ReplayRecorder* recorder) {
    switch (o.mode) {
        case RunMode::Window: {
            eng::WindowOptions window;
            window.title = AppDelegate::WINDOW_TITLE;
            window.icon = AppDelegate::WINDOW_ICON;
            window.width = o.viewWidth;
            window.height = o.viewHeight;
            // The player's window and sound as last left (a replay keeps its recorded size).
            DesktopSettings settings = DesktopSettings::Load(DesktopSettings::DefaultPath());
            if (o.replay.empty()) settings.ToWindow(window);
            DesktopSettings::SetCurrent(&settings);
            eng::WindowState closed;
            int rc = eng::DesktopApplication::runWindowed(app, window, &closed);
            if (o.replay.empty() && rc == 0) DesktopSettings::Current()->FromWindow(closed);
            return rc;
        }
        case RunMode::Headless: return runHeadless(app, o);
        case RunMode::Render:
            return eng::DesktopApplication::runHeadlessRender(app, o.frames, o.screenshot, o.viewWidth,
                                                              o.viewHeight);
        case RunMode::Demo: return runDemo(app, o);
        case RunMode::Control:
            return eng::DesktopApplication::runControl(
                app, o.render,
                [&](eng::ControlChannel& channel) {
                    channel.setStateProvider(addGameState);
                    channel.setOpHandler(GameControlOps::Handle);
                    if (recorder)
                        channel.setCommandTap(
                            [recorder](const std::string& line) { recorder->RecordControl(line); });
                    if (o.stateHash)
                        channel.setLastLine([] { return "state-hash " + StateHash::ToHex(StateHash::Compute()); });
                },
                kSurfaceWidth, kSurfaceHeight);
        case RunMode::Autoplay: return runAutoplay(app, o);
        case RunMode::RtpReport:
        case RunMode::Soak:
            if (!app.applicationDidFinishLaunching()) return 1;
            if (o.mode == RunMode::Soak) return SoakRun::Run(static_cast<int>(std::lround(o.minutes)));
            return RtpReport::Run(o.minutes, o.game.seed ? static_cast<long>(*o.game.seed) : 0, o.reportDir);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int rc = parse(argc, argv, o)) return rc < 0 ? 0 : rc;
    setSearchPaths();
    // The measuring runs play fresh players: they never touch the player's own saves.
    std::string scratchDir;
    if ((o.mode == RunMode::RtpReport || o.mode == RunMode::Soak) && o.dataDir.empty()) {
        char pattern[] = "/tmp/reefshot-measure-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "reefshot: cannot make a scratch directory for the saves\n");
            return 1;
        }
        scratchDir = o.dataDir = pattern;
    }
    if (!o.dataDir.empty()) eng::FileUtils::getInstance()->setWritablePath(o.dataDir);
    eng::FileUtils::getInstance()->setSaveFolder(AppDelegate::SAVE_FOLDER, AppDelegate::SAVE_DIR_VARIABLE);
    eng::StopSignal::install();
    if (o.mode != RunMode::Window && !o.render) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (o.mode != RunMode::Window) setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Stepped frames, recordings and replays: a texture preload completes at the same frame on every machine.
    if (o.mode != RunMode::Window || !o.record.empty() || !o.replay.empty())
        eng::TextureCache::getInstance()->setWaitForAsyncLoads(true);

    ReplaySession session;
    std::string error;
    if (!o.replay.empty()) {
        if (int rc = session.Replay(o.replay, error)) {
            std::fprintf(stderr, "reefshot: %s\n", error.c_str());
            return rc;
        }
        if (int rc = useReplay(*session.GetReplay(), o)) return rc;
    } else if (!o.record.empty() && !session.Record(o.record, o.game, ReplaySession::GameOptions(argc, argv),
                                                    kSurfaceWidth, kSurfaceHeight, error)) {
        std::fprintf(stderr, "reefshot: %s\n", error.c_str());
        return 1;
    }

    // The saves need a directory of their own (a replay's is its own): one we can write, and no other
    // instance in it.
    std::unique_ptr<eng::DirectoryLock> dataLock;
    if (!o.engineDemo) {
        std::string dir, why;
        if (!eng::FileUtils::getInstance()->checkWritablePath(dir, why)) {
            std::fprintf(stderr, "reefshot: cannot use the data directory %s: %s\n", dir.c_str(), why.c_str());
            return 1;
        }
        dataLock = eng::DirectoryLock::acquire(dir, why);
        if (!dataLock) {
            std::fprintf(stderr,
                         "reefshot: the data directory %s is not free (%s); one Reefshot at a time may use it\n",
                         dir.c_str(), why.c_str());
            return 1;
        }
    }

    std::unique_ptr<eng::Application> app;
    if (o.engineDemo) {
        app = std::make_unique<eng::EngineDemo>();
    } else {
        long location = o.location;
        std::string scene = o.scene;
        AppDelegate::SetFirstSceneFactory([scene, location] { return openingScene(scene, location); });
        app = std::make_unique<AppDelegate>(o.game);
    }
    session.Attach(o.game);
    int rc = run(*app, o, session.GetRecorder());
    uint64_t hash = StateHash::Compute();
    rc = session.Finish(rc, hash);
    if (o.stateHash && o.mode != RunMode::Control) std::printf("state-hash %s\n", StateHash::ToHex(hash).c_str());
    app.reset();  // the delegate's Finish saves while the engine still stands
    if (DesktopSettings* desktop = DesktopSettings::Current()) desktop->Save(DesktopSettings::DefaultPath());
    eng::Director::destroyInstance();
    if (!scratchDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratchDir, ec);
    }
    if (int signal = eng::StopSignal::requested())
        std::fprintf(stderr, "reefshot: stopped by signal %d (%s); the game was saved\n", signal,
                     strsignal(signal));
    return rc;
}
