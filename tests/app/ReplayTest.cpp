// Recording a session and playing it back: the same inputs at the same frames end in the same state,
// one changed input ends elsewhere, and a damaged file is refused with a clear reason.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameVersion.h"
#include "app/AppDelegate.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/StateHash.h"
#include "base/AndroidEventMgr.h"
#include "base/Observer.h"
#include "economy/GameSaves.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"
#include "engine/scene/Scene.h"
#include "shop/PaymentMgr.h"
#include "support/GameTestEnv.h"
#include "support/LogCapture.h"

namespace {

// A small stage for the session: a touch fires a "shot" that drifts by a random amount; a touch near
// the bottom buys coin pack 10 (the desktop store answers, the stage credits it); a touch near the top
// opens the next stage.
class ReplayStage : public eng::Scene, public PayFinishScene, public Observer {
public:
    static eng::RefPtr<ReplayStage> create(int number) {
        // The number is set before init, which builds the scene's name from it.
        auto s = eng::makeRef<ReplayStage>();
        s->number_ = number;
        return s->init() ? s : nullptr;
    }
    bool init() override {
        if (!eng::Scene::init()) return false;
        setName("stage " + std::to_string(number_));
        auto touch = eng::EventListenerTouchOneByOne::create();
        // The listener hands the touch point to Touched and claims the touch by returning true.
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            Touched(t->getLocation());
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch.get(),
                                                                                                   this);
        return true;
    }
    void onEnter() override {
        eng::Scene::onEnter();
        // From here on a finished payment is reported to this stage. Both registrations are made
        // on entering and undone in onExit, so a stage that is not on screen gets no answers.
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, this);
        RegediterNotifier(AndroidEventMgr::GetInstance());
    }
    void onExit() override {
        UnRegediterAllNotifier();
        // The instance is tested first, because GetInstance could bring the manager back during
        // shutdown. The comparison protects the next stage: if it has already registered itself,
        // clearing the slot here would lose its payments.
        if (PaymentMgr::HasInstance() && PaymentMgr::GetInstance()->GetPayFinishScene() == this)
            PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
        eng::Scene::onExit();
    }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        // The store's answer takes a round trip: the bridge raises event 0, this stage passes the
        // text to PaymentMgr, and PaymentMgr calls PayFinish on the registered scene.
        if (name == "AndroidEventMgr" && event == 0) PaymentMgr::GetInstance()->PayFinish(text);
    }
    void PayFinish(const std::string& text) override {
        // Expects a JSON object with a whole number under Amount; nothing else in the text is
        // used.
        rapidjson::Document d;
        d.Parse(text.c_str());
        UserDataMgr::GetInstance()->AddGold(d["Amount"].GetInt());
    }

private:
    void Touched(eng::Vec2 at) {
        // The height of the touch decides what it does: above 600 changes the stage, below 100
        // buys, and 100 to 600, both ends included, shoots.
        if (at.y > 600) {
            eng::Director::getInstance()->replaceScene(ReplayStage::create(number_ + 1).get());
            return;
        }
        if (at.y < 100) {
            PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
            return;
        }
        auto shot = eng::Node::create();
        shot->setName("shot");
        shot->setPosition(at);
        // Gives a drift from -100 to 99. Each shot takes one draw from the shared generator, so a
        // lost or additional shot would change the drift of those after it. That is what makes the
        // session sensitive to its seed and inputs.
        float dx = static_cast<float>(lrand48() % 200) - 100;
        shot->runAction(eng::MoveBy::create(1.0f, eng::Vec2(dx, 300)));
        addChild(shot);
        // Each shot costs one gold, which leaves a trace in the player's data as well as in the
        // scene.
        UserDataMgr::GetInstance()->AddGold(-1);
    }
    int number_ = 1;
};

// A tap to make before the given frame runs, counting from 0 after launch. Lists of these must be
// sorted by frame, because the loops that use them only move forward.
struct Input {
    long frame;
    float x, y;
};

class ReplayTest : public GameTestEnv {
protected:
    void SetUp() override {
        // Goes first, since the directory used for the path below comes from the base fixture.
        GameTestEnv::SetUp();
        path_ = dir_ + "/session.replay";
        eng::setLogToStderr(false);
    }
    void TearDown() override {
        eng::setLogToStderr(true);
        GameTestEnv::TearDown();
    }

    static void StartGame() {
        // A leftover director would carry its scene and clock state into the next run, so it goes
        // before the factory is set. Without a bridge of its own the game uses the desktop one,
        // whose store answers the purchase.
        eng::Director::destroyInstance();
        AndroidEventMgr::SetBridge(nullptr);
        AppDelegate::SetFirstSceneFactory([] { return eng::RefPtr<eng::Scene>(ReplayStage::create(1)); });
    }
    static void EndGame() {
        eng::Director::destroyInstance();
        AppDelegate::SetFirstSceneFactory(nullptr);
        AndroidEventMgr::SetBridge(nullptr);
    }
    static void Tap(float x, float y) {
        eng::Director* d = eng::Director::getInstance();
        // Both halves of the touch are queued together, so they are handled in the same frame.
        d->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, x, y);
        d->queueTouch(eng::EventTouch::EventCode::ENDED, 0, x, y);
    }

    // Plays a session with the given taps and records it; returns the final state hash. With
    // `measuredFrames` every frame takes its own time, as a window's frames do.
    std::string Record(const std::vector<Input>& taps, long frames, bool measuredFrames = false) {
        StartGame();
        GameSettings settings;
        settings.seed = 42;
        ReplayFile start;
        start.version = REEFSHOT_VERSION;
        start.seed = 42;
        start.startClock = clock_->now();
        ReplayRecorder recorder;
        std::string error;
        // Start is given the names of the save files before the game launches, so the recording
        // holds them as they were before this session could change them.
        EXPECT_TRUE(recorder.Start(path_, start, GameSaves::FileNames(), error)) << error;
        std::string hash;
        {
            AppDelegate app(settings);
            // Attached before the first run call, so that nothing the game receives from launch on
            // is missed.
            recorder.Attach();
            app.runHeadless(0);
            size_t next = 0;
            for (long f = 0; f < frames; ++f) {
                // Several taps may share a frame. Taps at or beyond the frame count are never
                // made: with 130 frames, only those at 10, 40, 41 and 90 of the sample session
                // happen.
                while (next < taps.size() && taps[next].frame == f) {
                    Tap(taps[next].x, taps[next].y);
                    ++next;
                }
                if (f == 300) clock_->advance(3600);  // the wall clock moves while the game runs
                if (measuredFrames) {
                    // Adds 0 to 6 steps of 1.3 ms to the usual 16.7 ms. Neighbouring frames never
                    // take the same time, so a new time has to be recorded at each frame, up to
                    // the last.
                    eng::FrameStepper().step(1.0f / 60 + static_cast<float>(f % 7) * 0.0013f);
                } else {
                    app.runHeadless(1);
                }
            }
            // The hash is taken while the delegate still lives, since its destruction runs Finish
            // and takes the managers with it. The recorder stores it as the value a replay must
            // reach.
            uint64_t h = StateHash::Compute();
            EXPECT_TRUE(recorder.Finish(h));
            hash = StateHash::ToHex(h);
        }
        EndGame();
        return hash;
    }

    // Replays the file; returns the final state hash and whether the player found it matching.
    std::string Replay(bool& matched, std::string& report) {
        ReplayFile file;
        std::string error;
        EXPECT_TRUE(ReplayFile::Load(path_, file, error)) << error;
        StartGame();
        // Starts from an empty directory, so the replayed game finds the recorded saves and
        // nothing left by an earlier replay.
        std::filesystem::remove_all(dir_ + "/replay");
        std::filesystem::create_directories(dir_ + "/replay");
        eng::FileUtils::getInstance()->setWritablePath(dir_ + "/replay");
        GameSettings settings;
        settings.seed = file.seed;
        ReplayPlayer player(file);
        // The saves must be in place before the delegate launches and reads them.
        EXPECT_TRUE(player.WriteSaves(dir_ + "/replay"));
        // The player gets the settings before the delegate is built from them.
        player.Attach(settings);
        std::string hash;
        {
            AppDelegate app(settings);
            app.runHeadless(0);
            // Three rounds cover at most the first 300 frames, with a live tap before each one. If
            // such a tap got through, it would fire a shot, cost one gold and use up a random
            // draw, and the hashes would differ.
            for (int i = 0; i < 3 && !eng::Director::getInstance()->isEnding(); ++i) {
                Tap(568, 300);  // live input during a replay is not the recording's: it is ignored
                app.runHeadless(100);
            }
            // A count of -1 sets no limit, so the rest of the recording is played here: frames 300
            // to 479 of a 480-frame session.
            app.runHeadless(-1);
            uint64_t h = StateHash::Compute();
            matched = player.Finish(h, report);
            hash = StateHash::ToHex(h);
        }
        EndGame();
        return hash;
    }

    std::string ReadFile() const {
        std::ifstream in(path_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces the whole recording, so a shorter text leaves no tail of the old one behind.
    void WriteFile(const std::string& text) const { std::ofstream(path_, std::ios::trunc) << text; }

    std::string path_;
};

// Shots, a purchase the store answers half a second later, a scene change, more shots there.
const std::vector<Input> kSession = {{10, 300, 300},  {40, 500, 200},  {41, 700, 350},  {90, 568, 50},
                                     {200, 400, 620}, {230, 800, 300}, {260, 200, 400}, {400, 600, 250}};

TEST_F(ReplayTest, ReplayEndsInTheRecordedState) {
    // The last shot starts at frame 400 and drifts for one second, or 60 frames, so 480 frames
    // leave time for it to come to rest.
    std::string recorded = Record(kSession, 480);
    std::string text = ReadFile();
    EXPECT_NE(text.find("\"bridge\",0,"), std::string::npos) << "the store's answer is recorded";
    EXPECT_NE(text.find("\"clock\","), std::string::npos) << "the clock's move is recorded";
    EXPECT_NE(text.find("[10,\"touch\",\"began\",0,300"), std::string::npos);

    bool matched = false;
    std::string report;
    EXPECT_EQ(Replay(matched, report), recorded);
    EXPECT_TRUE(matched) << report;
}

TEST_F(ReplayTest, MeasuredFrameTimesReplayExactly) {
    std::string recorded = Record(kSession, 480, true);
    // Frame 479 is the last one and gets 479 % 7 = 3 steps, one more than frame 478, so its time
    // must have a record of its own.
    EXPECT_NE(ReadFile().find("[479,\"dt\","), std::string::npos) << "each changed frame time is recorded";
    bool matched = false;
    std::string report;
    EXPECT_EQ(Replay(matched, report), recorded);
    EXPECT_TRUE(matched) << report;
    // Same taps and same seed, but even frame times.
    EXPECT_NE(Record(kSession, 480, false), recorded) << "frame times are part of the session";
}

TEST_F(ReplayTest, SessionReallyPlaysOut) {
    // The session is not empty of effect: the purchase was credited and the scene changed.
    StartGame();
    GameSettings settings;
    settings.seed = 42;
    AppDelegate app(settings);
    app.runHeadless(0);
    // Read after launch, so the starting gold from the player data does not matter to the sum
    // below.
    int start = UserDataMgr::GetInstance()->getGold();
    size_t next = 0;
    for (long f = 0; f < 480; ++f) {
        while (next < kSession.size() && kSession[next].frame == f)
            Tap(kSession[next].x, kSession[next].y), ++next;
        app.runHeadless(1);
    }
    // The eight taps are six shots at one gold each, one purchase worth 24000 and one stage
    // change. The store's answer comes well before frame 200, while the first stage is still there
    // to credit it.
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), start + 24000 - 6);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getName(), "stage 2");
    EndGame();
}

TEST_F(ReplayTest, OneChangedInputEndsElsewhere) {
    std::string recorded = Record(kSession, 480);
    std::string text = ReadFile();
    // The shot at frame 230 lands one unit further right.
    size_t at = text.find("[230,\"touch\",\"began\",0,800");
    // Stops the test if the record is not found, since the replace below needs a valid position.
    ASSERT_NE(at, std::string::npos);
    // Only the start of the line up to the x value is exchanged; the y value and the rest stay as
    // recorded.
    text.replace(at, std::string("[230,\"touch\",\"began\",0,800").size(), "[230,\"touch\",\"began\",0,801");
    WriteFile(text);
    // Starts as true, so the check further down passes only if the player really reports a
    // mismatch.
    bool matched = true;
    std::string report;
    EXPECT_NE(Replay(matched, report), recorded);
    EXPECT_FALSE(matched);
    // The shot changes at frame 230, but the report names frame 240: the difference is noticed at
    // a later comparison, not at the input itself.
    EXPECT_NE(report.find("diverged at frame 240"), std::string::npos) << report;
}

TEST_F(ReplayTest, DamagedFilesAreClearErrors) {
    // 130 frames are enough to include four taps and the store's answer, and give a file with
    // varied lines to damage.
    Record(kSession, 130);
    const std::string good = ReadFile();
    std::vector<std::string> lines;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    auto join = [](const std::vector<std::string>& ls) {
        std::string out;
        for (const auto& l : ls) out += l + "\n";
        return out;
    };
    // Leaves out the last line, which holds the final frame count and hash.
    std::vector<std::string> noEnd(lines.begin(), lines.end() - 1);
    std::vector<std::string> badRecord = lines;
    badRecord[badRecord.size() - 3] = "[12,\"touch\",\"sideways\",0,1,2]";
    std::vector<std::string> backwards = lines;
    // Frame 3 is put just before the end, after records of frame 90 and later.
    backwards.insert(backwards.end() - 1, "[3,\"key\",6,true]");
    std::vector<std::string> endless = lines;
    // Swaps the frame number of the last line for the largest 64-bit value and keeps the text from
    // the first comma on, so nothing but the number is wrong.
    endless.back() = "[18446744073709551615" + endless.back().substr(endless.back().find(','));
    std::vector<std::string> badFile = lines;
    // The name would lead out of the save directory when the files are written back, so loading
    // must refuse it.
    badFile.insert(badFile.begin() + 2, "[\"file\",\"../_0\",\"AAAA\"]");
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"empty", "", "empty, not a replay file"},
        {"not a replay", "hello\n", "not a replay file"},
        {"cut after the start", join({lines.begin(), lines.begin() + 6}), "truncated"},
        {"cut before its end", join(noEnd), "truncated"},
        {"cut inside a line", good.substr(0, good.size() - 10), "line"},
        {"unknown touch phase", join(badRecord), "unknown touch phase"},
        {"frames going backwards", join(backwards), "frames go backwards"},
        {"a saved file outside its directory", join(badFile), "plain file name"},
        {"another format", "[\"reefshot-replay\",9,\"x\"]\n", "format 9"},
        {"a frame no session reaches", join(endless), "beyond what a session reaches"},
    };
    for (const Case& c : cases) {
        WriteFile(c.text);
        ReplayFile file;
        std::string error;
        EXPECT_FALSE(ReplayFile::Load(path_, file, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path_), std::string::npos) << c.name << ": the error names the file";
    }
    // The undamaged text loads, which shows that the refusals above came from the damage alone.
    WriteFile(good);
    ReplayFile file;
    std::string error;
    EXPECT_TRUE(ReplayFile::Load(path_, file, error)) << error;
    EXPECT_EQ(file.frames(), 130u);
    // What is not a file of its own is read up to the cap and no further, and a pipe nobody writes to
    // is an empty file.
    EXPECT_FALSE(ReplayFile::Load("/dev/zero", file, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    const std::string pipe = dir_ + "/pipe.replay";
    // An ordinary open of a pipe for reading waits until someone writes, so this also checks that
    // Load comes back at all.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReplayFile::Load(pipe, file, error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

TEST_F(ReplayTest, FileRoundTripsEveryRecordExactly) {
    ReplayFile f;
    f.version = "v";
    f.seed = 7;
    f.args = {"--channel", "orumm"};
    f.startClock = 1773115200;
    // The length is passed because the first byte is a zero, at which a plain C string would end.
    // The second file is empty and must still come back as a file.
    f.files = {{"_0", std::string("\0\x01\xff scrambled", 12)}, {"_1", ""}};
    std::string text = f.HeaderText();
    ReplayRecord touch;
    touch.frame = 3;
    touch.kind = ReplayRecord::Kind::Touch;
    touch.input.phase = eng::EventTouch::EventCode::MOVED;
    // The coordinates are compared for exact equality below, so the text must carry enough digits
    // to restore the same float.
    touch.input.location = eng::Vec2(0.1f, 639.99997f);
    ReplayRecord dt;
    dt.frame = 3;
    dt.kind = ReplayRecord::Kind::Dt;
    dt.number = 0.0171234f;
    ReplayRecord bridge;
    bridge.frame = 4;
    bridge.kind = ReplayRecord::Kind::Bridge;
    // A record is one line of the file, so the line break and the quotes have to be escaped and
    // restored. The last character checks text beyond ASCII.
    bridge.text = "line\nbreak \"quoted\" 鱼";
    // The kind is left at its default, which is written as the closing record with the hash as its
    // text.
    ReplayRecord end;
    end.frame = 5;
    end.text = "0123456789abcdef";
    for (const auto* r : {&touch, &dt, &bridge, &end}) text += ReplayFile::RecordLine(*r);
    WriteFile(text);
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(path_, back, error)) << error;
    EXPECT_EQ(back.args, f.args);
    EXPECT_EQ(back.files, f.files);
    ASSERT_EQ(back.records.size(), 4u);
    EXPECT_EQ(back.records[0].input.location.x, 0.1f);
    EXPECT_EQ(back.records[0].input.location.y, 639.99997f);
    EXPECT_EQ(back.records[0].input.phase, eng::EventTouch::EventCode::MOVED);
    EXPECT_EQ(static_cast<float>(back.records[1].number), 0.0171234f);
    EXPECT_EQ(back.records[2].text, bridge.text);
    EXPECT_EQ(back.endHash(), "0123456789abcdef");
}

// The gamepad's stick and the window's focus are inputs a replay feeds back; a bad one is refused.
TEST_F(ReplayTest, StickAndFocusRecordsRoundTripAndBadOnesAreRefused) {
    ReplayFile f;
    f.version = "v";
    f.seed = 1;
    std::string header = f.HeaderText();
    ReplayRecord stick;
    stick.frame = 2;
    stick.kind = ReplayRecord::Kind::Stick;
    stick.input.kind = eng::QueuedInput::Kind::Stick;
    // Both values are exact in binary (0.703125 is 45/64), and 1.0 is the end of the range a stick
    // may report.
    stick.input.location = eng::Vec2(-0.703125f, 1.0f);
    ReplayRecord focus;
    focus.frame = 3;
    focus.kind = ReplayRecord::Kind::Focus;
    focus.input.kind = eng::QueuedInput::Kind::Focus;
    focus.input.pressed = false;
    ReplayRecord end;
    end.frame = 4;
    end.text = "0123456789abcdef";
    WriteFile(header + ReplayFile::RecordLine(stick) + ReplayFile::RecordLine(focus) +
              ReplayFile::RecordLine(end));
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(path_, back, error)) << error;
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_EQ(back.records[0].kind, ReplayRecord::Kind::Stick);
    EXPECT_EQ(back.records[0].input.kind, eng::QueuedInput::Kind::Stick);
    EXPECT_EQ(back.records[0].input.location, stick.input.location);
    EXPECT_EQ(back.records[1].kind, ReplayRecord::Kind::Focus);
    EXPECT_EQ(back.records[1].input.kind, eng::QueuedInput::Kind::Focus);
    EXPECT_FALSE(back.records[1].input.pressed);
    // One value beyond 1, one text in place of a number, and a focus state that is not true or
    // false. Header and end are the ones that loaded above, so the bad line alone causes the
    // refusal.
    for (const char* bad : {"[2,\"stick\",0,1.5,0]", "[2,\"stick\",0,\"x\",0]", "[2,\"focus\",1]"}) {
        WriteFile(header + bad + "\n" + ReplayFile::RecordLine(end));
        EXPECT_FALSE(ReplayFile::Load(path_, back, error)) << bad;
    }
}

}  // namespace
