#include "app/GameRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "app/AppDelegate.h"
#include "app/ControlState.h"
#include "app/ReplayRecorder.h"
#include "app/StateHash.h"
#include "base/DesktopSettings.h"
#include "economy/GameSaves.h"
#include "economy/UserDataMgr.h"
#include "engine/cache/TextureCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/DirectoryLock.h"
#include "engine/platform/FrameStepper.h"
#include "engine/platform/StopSignal.h"
#include "engine/scene/Scene.h"
#include "fish/Fish.h"  // the bot holds its target
#include "frontend/LoginScene.h"
#include "scene/AutoPlayer.h"
#include "scene/GameControlOps.h"
#include "scene/GameScene.h"
#include "scene/RtpReport.h"
#include "scene/SoakRun.h"

namespace {

constexpr int kSurfaceWidth = RunOptions::kSurfaceWidth;
constexpr int kSurfaceHeight = RunOptions::kSurfaceHeight;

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

bool makeScreenshotDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec) return true;
    std::fprintf(stderr, "reefshot: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
}

// Autoplay runs on simulated time: the wall clock the game reads moves one second every 60 frames, so a
// seeded session is the same session however fast the machine runs it.
class SimulatedTime {
public:
    SimulatedTime()
        : previous_(eng::Clock::getShared()), clock_(std::make_shared<eng::FixedClock>(previous_->now())) {
        eng::Clock::set(clock_);
    }
    ~SimulatedTime() { eng::Clock::set(previous_); }
    SimulatedTime(const SimulatedTime&) = delete;
    SimulatedTime& operator=(const SimulatedTime&) = delete;
    void frame() {
        if (++frames_ % 60 == 0) clock_->advance(1);
    }

private:
    std::shared_ptr<eng::Clock> previous_;
    std::shared_ptr<eng::FixedClock> clock_;
    long frames_ = 0;
};

// The wall clock of --clock: from `start` on, with real time in a window, else with the frames run.
void installStartClock(int64_t start, bool window) {
    std::function<double()> elapsed;
    if (window) {
        const auto began = std::chrono::steady_clock::now();
        elapsed = [began] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
    } else {
        elapsed = [] { return static_cast<double>(eng::Director::getInstance()->getTotalFrames()) / 60.0; };
    }
    eng::Clock::set(std::make_shared<eng::StartedClock>(start, std::move(elapsed)));
}

bool isMeasuring(RunMode mode) { return mode == RunMode::RtpReport || mode == RunMode::Soak; }

}  // namespace

GameRunner::GameRunner(RunOptions options) : options_(std::move(options)) {}

GameRunner::~GameRunner() {
    app_.reset();
    if (scratchDir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratchDir_, ec);
}

int GameRunner::Prepare(const std::vector<std::string>& gameOptions, const ReadOptions& readRecorded,
                        const MakeEngineDemo& makeEngineDemo) {
    RunOptions& o = options_;
    setSearchPaths();
    // --clock: before anything reads the time (the seed, the recording, the saves).
    if (o.clock) installStartClock(*o.clock, o.mode == RunMode::Window);
    // The measuring runs play fresh players: they never touch the player's own saves.
    if (isMeasuring(o.mode) && o.dataDir.empty()) {
        char pattern[] = "/tmp/reefshot-measure-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "reefshot: cannot make a scratch directory for the saves\n");
            return 1;
        }
        scratchDir_ = o.dataDir = pattern;
    }
    if (!o.dataDir.empty()) eng::FileUtils::getInstance()->setWritablePath(o.dataDir);
    eng::FileUtils::getInstance()->setSaveFolder(AppDelegate::SAVE_FOLDER, AppDelegate::SAVE_DIR_VARIABLE);
    eng::StopSignal::install();
    if (o.mode != RunMode::Window && !o.render) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (o.mode != RunMode::Window) setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Stepped frames, recordings and replays: a texture preload completes at the same frame on every machine.
    if (o.mode != RunMode::Window || !o.record.empty() || !o.replay.empty())
        eng::TextureCache::getInstance()->setWaitForAsyncLoads(true);

    std::string error;
    if (!o.replay.empty()) {
        if (int rc = session_.Replay(o.replay, error)) {
            std::fprintf(stderr, "reefshot: %s\n", error.c_str());
            return rc;
        }
        if (int rc = UseReplay(*session_.GetReplay(), readRecorded)) return rc;
    } else if (!o.record.empty() && !session_.Record(o.record, o.game, gameOptions, GameSaves::FileNames(),
                                                     kSurfaceWidth, kSurfaceHeight, error)) {
        std::fprintf(stderr, "reefshot: %s\n", error.c_str());
        return 1;
    }

    // The saves need a directory of their own (a replay's is its own): one we can write, and no other
    // instance in it.
    if (!o.engineDemo) {
        std::string dir, why;
        if (!eng::FileUtils::getInstance()->checkWritablePath(dir, why)) {
            std::fprintf(stderr, "reefshot: cannot use the data directory %s: %s\n", dir.c_str(), why.c_str());
            return 1;
        }
        bool held = false;
        dataLock_ = eng::DirectoryLock::acquire(dir, why, &held);
        if (!dataLock_ && held) {
            std::fprintf(stderr,
                         "reefshot: the data directory %s is not free (%s); one Reefshot at a time may use it\n",
                         dir.c_str(), why.c_str());
            return 1;
        }
        if (!dataLock_) {
            std::fprintf(stderr, "reefshot: cannot lock the data directory %s: %s\n", dir.c_str(), why.c_str());
            return 1;
        }
    }

    if (o.engineDemo) {
        app_ = makeEngineDemo();
    } else {
        long location = o.location;
        std::string scene = o.scene;
        if (o.mode == RunMode::RtpReport)  // the report opens its own scenes: no location select to build first
            AppDelegate::SetFirstSceneFactory([] { return eng::Scene::create(); });
        else
            AppDelegate::SetFirstSceneFactory([scene, location] { return openingScene(scene, location); });
        app_ = std::make_unique<AppDelegate>(o.game);
    }
    session_.Attach(o.game, GameControlOps::Handle);
    return 0;
}

int GameRunner::UseReplay(const ReplayFile& file, const ReadOptions& readRecorded) {
    RunOptions& o = options_;
    RunOptions recorded;
    if (!readRecorded(file.args, recorded)) {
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

int GameRunner::PlayInWindow() {
    eng::WindowOptions window;
    window.title = AppDelegate::WINDOW_TITLE;
    window.icon = AppDelegate::WINDOW_ICON;
    window.width = options_.viewWidth;
    window.height = options_.viewHeight;
    // The player's window and sound as last left (a replay keeps its recorded size); saved in Finish.
    const bool replay = !options_.replay.empty();
    DesktopSettings settings = DesktopSettings::Load(DesktopSettings::DefaultPath());
    if (!replay) settings.ToWindow(window);
    DesktopSettings::SetCurrent(&settings);
    eng::WindowState closed;
    int rc = eng::DesktopApplication::runWindowed(*app_, window, &closed);
    if (!replay && rc == 0) DesktopSettings::Current()->FromWindow(closed);
    return rc;
}

int GameRunner::RunHeadless() {
    int rc = eng::DesktopApplication::runHeadless(*app_, options_.frames);
    std::fprintf(stderr, "reefshot: headless, %ld frames (%.2f s)\n", app_->getFramesRun(),
                 app_->getFramesRun() / 60.0);
    return rc;
}

int GameRunner::RunHeadlessRender() {
    const RunOptions& o = options_;
    return eng::DesktopApplication::runHeadlessRender(*app_, o.frames, o.screenshot, o.viewWidth, o.viewHeight);
}

int GameRunner::RunDemo() {
    const RunOptions& o = options_;
    if (!makeScreenshotDir(o.screenshotDir)) return 1;
    auto input = [](long frame) { demoTaps(frame); };
    int shots = 0;
    if (int rc = eng::DesktopApplication::runDemo(*app_, o.frames, o.screenshotDir, shots, kSurfaceWidth,
                                                  kSurfaceHeight, input))
        return rc;
    std::fprintf(stderr, "reefshot: demo played %ld frames; %d screenshots in %s/\n", o.frames, shots,
                 std::filesystem::absolute(o.screenshotDir).string().c_str());
    return 0;
}

int GameRunner::RunControl() {
    ReplayRecorder* recorder = session_.GetRecorder();
    const bool stateHash = options_.stateHash;
    return eng::DesktopApplication::runControl(
        *app_, options_.render,
        [&](eng::ControlChannel& channel) {
            channel.setStateProvider(ControlState::Add);
            channel.setOpHandler(GameControlOps::Handle);
            if (recorder)
                channel.setCommandTap([recorder](const std::string& line) { recorder->RecordControl(line); });
            if (stateHash)
                channel.setLastLine([] { return "state-hash " + StateHash::ToHex(StateHash::Compute()); });
        },
        kSurfaceWidth, kSurfaceHeight);
}

// The bot plays for the given frames, headless; with --render or --demo it draws offscreen (the demo writes
// a screenshot every 2 s, --screenshot the last frame). Prints the session's summary.
int GameRunner::RunAutoplay() {
    const RunOptions& o = options_;
    SimulatedTime time;
    std::unique_ptr<eng::DesktopPlatform> platform;
    if (o.render) {
        platform = eng::DesktopPlatform::createOffscreen(kSurfaceWidth, kSurfaceHeight);
        if (!platform) {
            std::fprintf(stderr, "reefshot: no offscreen GL surface; cannot render\n");
            return 1;
        }
    }
    if (o.demo && !makeScreenshotDir(o.screenshotDir)) return 1;
    if (!app_->applicationDidFinishLaunching()) return 1;
    eng::Director* director = eng::Director::getInstance();
    director->setDrawing(platform != nullptr);  // without a surface nobody looks at the frames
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

int GameRunner::RunRtpReport() {
    eng::Director::getInstance()->setDrawing(false);  // measuring runs: nobody looks at the frames
    const RunOptions& o = options_;
    const long seed = o.game.seed ? static_cast<long>(*o.game.seed) : 0;
    if (o.rtpTask >= 0) {
        if (!app_->applicationDidFinishLaunching()) return 1;
        return RtpReport::RunWorker(static_cast<int>(o.rtpTask), o.minutes, seed, o.reportDir);
    }
    // The report's own processes launch the game each; this one only when it runs the bands itself.
    return RtpReport::Run(o.minutes, seed, o.reportDir, static_cast<int>(o.jobs), o.dataDir,
                          [this] { return app_->applicationDidFinishLaunching(); });
}

int GameRunner::RunSoak() {
    eng::Director::getInstance()->setDrawing(false);
    if (!app_->applicationDidFinishLaunching()) return 1;
    return SoakRun::Run(static_cast<int>(std::lround(options_.minutes)));
}

int GameRunner::Finish(int rc) {
    uint64_t hash = StateHash::Compute();
    rc = session_.Finish(rc, hash);
    if (options_.stateHash && options_.mode != RunMode::Control)
        std::printf("state-hash %s\n", StateHash::ToHex(hash).c_str());
    app_.reset();  // the delegate's Finish saves while the engine still stands
    if (DesktopSettings* desktop = DesktopSettings::Current()) {
        desktop->Save(DesktopSettings::DefaultPath());
        DesktopSettings::SetCurrent(nullptr);
    }
    eng::Director::destroyInstance();
    if (!scratchDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratchDir_, ec);
        scratchDir_.clear();
    }
    if (int signal = eng::StopSignal::requested())
        std::fprintf(stderr, "reefshot: stopped by signal %d (%s); the game was saved\n", signal,
                     strsignal(signal));
    return rc;
}
