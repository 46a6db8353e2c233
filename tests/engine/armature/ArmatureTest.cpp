// The skeletal-animation kit: loading armature files, key-frame poses, events, completion, listeners.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;

namespace {

// One step of play. At a frame rate of 60 a step is one animation frame, at 30 it is half a frame,
// and at 24 a run of 12 frames takes 30 steps. The step counts in the tests below rest on this.
constexpr float kDt = 1.0f / 60;

// Finds the file from the path of this source file, so the working directory of the test run plays
// no part when that path is absolute. A file that can't be opened gives an empty string, which
// load() then refuses, so the test stops at its ASSERT_TRUE(load(...)).
std::string readFixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a sprite sheet description with the frames side by side in 16 x 16 cells: the first name
// gets x 0, the second 16, the third 32. The five names used in SetUp end at 80, which fits the
// 128 x 16 picture. The texture name written here has to match the file that SetUp writes.
std::string sheetPlist(const std::vector<std::string>& frames) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    int x = 0;
    for (const std::string& f : frames) {
        out += "<key>" + f + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
               ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{16,16}</string></dict>\n";
        x += 16;
    }
    out +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>sheet.png</string></dict></dict></plist>\n";
    return out;
}

// A running scene to hold armatures, and an armature file written to a fresh folder with its sheet.
class ArmatureTest : public ::testing::Test {
protected:
    // The picture and its plist are written first because load() names the plist for each armature
    // file. The scene has to be running, since frames() advances the armatures through the
    // director's main loop.
    void SetUp() override {
        dir = media_test::freshDir("armature");
        media_test::writeSolidPng(dir + "sheet.png", 128, 16);
        media_test::writeText(
            dir + "sheet.plist",
            sheetPlist({"badge_base.png", "badge_star.png", "badge_star_lit.png", "badge_label.png", "dot.png"}));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The scene is let go while the director and the caches still exist. Destroying the singletons
    // gives the next test empty ones. The refused-file cases depend on that, as they expect an
    // armature count of 0.
    void TearDown() override {
        scene.reset();
        Director::destroyInstance();
        ArmatureDataManager::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    // Writes the file into the fresh folder but asks for it by its bare name. The result is true
    // as soon as one armature of the file could be used, so true doesn't mean that the whole file
    // was good; see the test with a good and a bad armature.
    bool load(const std::string& file, const std::string& text) {
        media_test::writeText(dir + file, text);
        return ArmatureDataManager::getInstance()->addArmatureFileInfo(file, "sheet.plist");
    }
    // Gives null, and leaves the scene as it was, when no armature has that name. Otherwise the
    // scene and the returned pointer both hold the armature, so a test that drops the pointer
    // leaves the scene as owner.
    RefPtr<Armature> make(const std::string& name) {
        RefPtr<Armature> a = Armature::create(name);
        if (a) scene->addChild(a);
        return a;
    }
    // Steps n frames of kDt. No real time passes, so a position after n frames can be computed
    // exactly.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kDt);
    }

    std::string dir;
    RefPtr<Scene> scene;
};

// One bone moved by three keys at 60 frames a second, so that a frame of the animation is a frame of play.
const char* kMover = R"(<skeleton frameRate="60">
  <armature name="Mover">
    <bone name="root" x="10"/>
    <bone name="b" parent="root" opacity="0">
      <display frame="dot.png"/>
      <display frame="badge_star.png"/>
    </bone>
    <animation name="move" duration="40">
      <track bone="b">
        <key frame="0" x="0" rotation="0" scale="1" opacity="0"/>
        <key frame="30" x="100" rotation="90" scaleX="2" scaleY="3" opacity="255" ease="out"/>
        <key frame="34" x="0" display="1" ease="step"/>
        <key frame="38" x="50"/>
      </track>
    </animation>
  </armature>
</skeleton>)";

}  // namespace

TEST_F(ArmatureTest, LoadsTheExampleFileWithItsSheet) {
    ASSERT_TRUE(load("armature_example.xml", readFixture("armature_example.xml")));
    ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData("Badge");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bones.size(), 3u);
    ASSERT_NE(data->getAnimation("show"), nullptr);
    EXPECT_EQ(data->getAnimation("show")->events.size(), 2u);
    // The frame rate belongs to the animation: blink runs at 24 while show, in the same file, runs
    // at 30.
    EXPECT_FLOAT_EQ(data->getAnimation("blink")->frameRate, 24);
    // Loading the armature file also registered the frames of the sheet that was named with it;
    // nothing in the test adds them by hand.
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("badge_star_lit.png"), nullptr);

    RefPtr<Armature> badge = make("Badge");
    ASSERT_TRUE(badge);
    // The bone nodes are nested as the bones are, so a child bone moves with its parent. A bone
    // without a parent hangs directly under the armature.
    EXPECT_EQ(badge->getBoneNode("star")->getParent(), badge->getBoneNode("base"));
    EXPECT_EQ(badge->getBoneNode("base")->getParent(), badge.get());
    EXPECT_EQ(badge->getBoneNode("label")->getOpacity(), 0);
    EXPECT_EQ(badge->getBoneNode("star")->getPosition(), Vec2(0, 20));
    Sprite* star = badge->getBoneSprite("star");
    EXPECT_TRUE(star->isVisible());
    EXPECT_EQ(star->getSpriteFrame(), SpriteFrameCache::getInstance()->findSpriteFrame("badge_star.png"));
    EXPECT_EQ(badge->getBoneSprite("label")->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_FALSE(badge->getAnimation()->isPlaying());  // no default animation
}

// Plays kMover and checks the pose between keys, on keys, in an eased stretch, in a held stretch
// and after the end. The step counts add up to animation frames 15, 30, 32, 34, 37, 38 and 48.
TEST_F(ArmatureTest, KeyFramesInterpolateAtExactTimes) {
    ASSERT_TRUE(load("mover.xml", kMover));
    RefPtr<Armature> a = make("Mover");
    ASSERT_TRUE(a);
    Node* b = a->getBoneNode("b");
    EXPECT_EQ(a->getBoneNode("root")->getPosition(), Vec2(10, 0));  // setup pose of a bone without track
    a->getAnimation()->play("move");
    EXPECT_EQ(b->getOpacity(), 0);
    frames(15);  // half way to frame 30, linear
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 15, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(b->getRotation(), 45, 1e-3);
    EXPECT_NEAR(b->getScaleX(), 1.5, 1e-4);
    EXPECT_NEAR(b->getScaleY(), 2, 1e-4);
    // Half of 255 is 127.5, and the expected 128 shows that opacity is rounded and not cut off.
    // The other values are plain midpoints: scaleX from 1 to 2 gives 1.5, scaleY from 1 to 3 gives
    // 2.
    EXPECT_EQ(b->getOpacity(), 128);
    frames(15);  // on the key
    EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
    EXPECT_EQ(b->getOpacity(), 255);
    // Key 30 names no display, so the bone still shows its first one. The display is switched by a
    // key that names it, here key 34.
    EXPECT_EQ(a->getBoneDisplay("b"), 0);
    frames(2);  // ease out: 1 - (1 - 0.5)^2 = 0.75 of the way from 100 to 0
    // The ease written on a key shapes the stretch that leaves it: "out" stands on key 30 and
    // rules frames 30 to 34. Frame 32 is half of that stretch, and 100 - 0.75 * 100 = 25, where a
    // linear move would give 50.
    EXPECT_NEAR(b->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(b->getScaleY(), 3, 1e-4);  // carried from the previous key
    // Frame 34: the step key and its display.
    frames(2);
    EXPECT_NEAR(b->getPositionX(), 0, 1e-3);
    EXPECT_EQ(a->getBoneDisplay("b"), 1);
    EXPECT_EQ(a->getBoneSprite("b")->getSpriteFrame(),
              SpriteFrameCache::getInstance()->findSpriteFrame("badge_star.png"));
    frames(3);  // a step key holds until the next key
    EXPECT_NEAR(b->getPositionX(), 0, 1e-3);
    frames(1);
    EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
    // This reaches 48, beyond the duration of 40. The last key is at 38, so the track already
    // holds its value for two frames before the animation ends.
    frames(10);  // after the last key and after completion the pose holds
    EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
    EXPECT_TRUE(a->getAnimation()->isComplete());
}

// Logs each callback with the step in which it came and compares the whole list, so a wrong order,
// a late event and a second firing all show up. The 30 steps after the end of each animation prove
// that nothing more is heard.
TEST_F(ArmatureTest, EventsFireOnceAtTheirFrame) {
    ASSERT_TRUE(load("armature_example.xml", readFixture("armature_example.xml")));
    RefPtr<Armature> badge = make("Badge");
    std::vector<std::pair<int, std::string>> log;  // (frame of play, what)
    // The test's own clock, captured by reference. It is set before the step is taken, so an entry
    // carries the number of the step that caused it, and 0 means that the call came from inside
    // play().
    int frame = 0;
    badge->getAnimation()->addFrameEventListener("test", [&](Armature* a, const std::string& name, int at) {
        EXPECT_EQ(a, badge.get());
        log.push_back({frame, name + "@" + std::to_string(at)});
    });
    ArmatureDataManager::getInstance()->addSoundEventListener("dbe_global_snd",
                                                              [&](Armature*, const std::string& sound) {
                                                                  log.push_back({frame, "sound " + sound});
                                                              });
    badge->getAnimation()->addMovementEventListener(
        "moves", [&](Armature*, MovementEventType type, const std::string& name) {
            // Indexed by the numeric value of the event type, so the names must stand in the order
            // of the enumerators.
            const char* what[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
            log.push_back({frame, std::string(what[static_cast<int>(type)]) + " " + name});
        });
    badge->getAnimation()->play("show");
    for (frame = 1; frame <= 90; ++frame) frames(1);
    // "popped" is frame 15 of 30 per second: 0.5 s, the 30th frame of play; the run ends at 1 s.
    std::vector<std::pair<int, std::string>> expected = {
        {0, "START show"}, {1, "sound badge.ogg"}, {30, "popped@15"}, {60, "COMPLETE show"}};
    EXPECT_EQ(log, expected);

    log.clear();
    frame = 0;
    // One run is 12 / 24 = 0.5 s, or 30 steps, and frame 6 falls on step 15 of a run. The event
    // comes again in the second run, at 30 + 15 = 45. The last run reports COMPLETE in place of
    // LOOP_COMPLETE.
    badge->getAnimation()->play("blink");  // 12 frames at 24 per second, twice: 0.5 s each
    for (frame = 1; frame <= 90; ++frame) frames(1);
    expected = {
        {0, "START blink"}, {15, "dim@6"}, {30, "LOOP_COMPLETE blink"}, {45, "dim@6"}, {60, "COMPLETE blink"}};
    EXPECT_EQ(log, expected);
    // The count takes in the final run as well, though that one was not reported as a loop.
    EXPECT_EQ(badge->getAnimation()->getLoopCount(), 2);
}

// A count given to play() replaces the one from the file, by which blink runs twice. Three runs
// give two loop events and one completion.
TEST_F(ArmatureTest, PlayCountDecidesCompletion) {
    ASSERT_TRUE(load("armature_example.xml", readFixture("armature_example.xml")));
    RefPtr<Armature> badge = make("Badge");
    int loops = 0, completes = 0;
    badge->getAnimation()->addMovementEventListener("count",
                                                    [&](Armature*, MovementEventType t, const std::string&) {
                                                        if (t == MovementEventType::LOOP_COMPLETE) ++loops;
                                                        if (t == MovementEventType::COMPLETE) ++completes;
                                                    });
    badge->getAnimation()->play("blink", 3);
    // Three runs of 30 steps end at step 90, so 89 steps stop just short of completion and the
    // next one brings it.
    frames(89);
    EXPECT_EQ(completes, 0);
    frames(1);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(badge->getAnimation()->isPlaying());

    loops = completes = 0;
    badge->getAnimation()->play("blink", 0);  // forever
    // 600 steps are 20 runs of 30. With a count of 0 each of them ends as a loop and the animation
    // goes on playing.
    frames(600);
    EXPECT_EQ(loops, 20);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(badge->getAnimation()->isPlaying());
}

// Pausing the node stops the clock of its animation without losing the place: 10 frames played, 10
// ignored, then 5 more give frame 15, not 25.
TEST_F(ArmatureTest, PausedNodeHoldsItsAnimation) {
    ASSERT_TRUE(load("mover.xml", kMover));
    RefPtr<Armature> a = make("Mover");
    a->getAnimation()->play("move");
    frames(10);
    a->pause();
    frames(10);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 10, 1e-3);
    a->resume();
    frames(5);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 15, 1e-3);
}

// Changes the listener lists while they are being called. A removal has to count at once, even for
// a listener that is still waiting for the same event, and a callback must be able to remove
// itself.
TEST_F(ArmatureTest, ListenersMayBeRemovedInsideTheirCallbacks) {
    ASSERT_TRUE(load("armature_example.xml", readFixture("armature_example.xml")));
    RefPtr<Armature> badge = make("Badge");
    ArmatureAnimation* anim = badge->getAnimation();
    int first = 0, second = 0, loopHeard = 0, completeHeard = 0, sounds = 0;
    anim->addFrameEventListener("a", [&](Armature*, const std::string&, int) {
        ++first;
        // The callback removes itself and then reads its capture again on the next line, so
        // whoever calls it has to keep the function object alive until it returns.
        anim->removeFrameEventListener("a");
        anim->removeFrameEventListener("b");
    });
    // Waits for the same event as "a" and is removed by it before its turn. The expected 0 relies
    // on "a" being called first.
    anim->addFrameEventListener("b", [&](Armature*, const std::string&, int) { ++second; });
    // Blink runs twice: the loop event at step 30 removes this listener, so the completion at step
    // 60 finds it gone.
    anim->addMovementEventListener("once", [&](Armature*, MovementEventType t, const std::string&) {
        if (t == MovementEventType::LOOP_COMPLETE) {
            ++loopHeard;
            anim->removeMovementEventListener("once");
        }
        if (t == MovementEventType::COMPLETE) ++completeHeard;
    });
    ArmatureDataManager::getInstance()->addSoundEventListener("snd", [&](Armature*, const std::string&) {
        ++sounds;
        ArmatureDataManager::getInstance()->removeSoundEventListener("snd");
    });
    anim->play("blink");
    frames(60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(loopHeard, 1);
    EXPECT_EQ(completeHeard, 0);
    EXPECT_FALSE(anim->hasMovementEventListener("once"));
    // Show carries the sound event and is played twice. The listener removed itself at the first
    // sound, so the second run adds nothing to the count.
    anim->play("show");
    frames(60);
    anim->play("show");
    frames(60);
    EXPECT_EQ(sounds, 1);
}

TEST_F(ArmatureTest, ArmatureRemovedByItsCompletionListenerIsSafe) {
    ASSERT_TRUE(load("armature_example.xml", readFixture("armature_example.xml")));
    // The pointer returned by make() is gone at the end of this statement, which leaves the
    // scene's reference. When the listener removes the armature, that reference is dropped while
    // the animation is still reporting its completion, so the animation has to keep its owner
    // alive until the callback is done.
    Armature* badge = make("Badge").get();  // the scene holds it
    int completes = 0;
    badge->getAnimation()->addMovementEventListener("end",
                                                    [&](Armature* a, MovementEventType t, const std::string&) {
                                                        if (t != MovementEventType::COMPLETE) return;
                                                        ++completes;
                                                        a->removeFromParent();
                                                    });
    badge->getAnimation()->play("show");
    // Completion comes at step 60. The 30 steps after it check that the director no longer works
    // on the removed armature. The raw pointer may dangle by now and is not used again.
    frames(90);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// "popped" comes at step 30 of show and its listener starts one run of blink. That run lasts 30
// steps, so step 60 ends it, with "dim" heard once on the way. The movement ID is still that of
// blink after its end.
TEST_F(ArmatureTest, ListenerPlayingAnotherAnimationStopsTheOldOnesEvents) {
    ASSERT_TRUE(load("armature_example.xml", readFixture("armature_example.xml")));
    RefPtr<Armature> badge = make("Badge");
    std::vector<std::string> heard;
    badge->getAnimation()->addFrameEventListener("chain", [&](Armature* a, const std::string& name, int) {
        heard.push_back(name);
        if (name == "popped") a->getAnimation()->play("blink", 1);
    });
    badge->getAnimation()->play("show");
    frames(60);
    EXPECT_EQ(badge->getAnimation()->getCurrentMovementID(), "blink");
    EXPECT_EQ(heard, (std::vector<std::string>{"popped", "dim"}));
}

// A default animation lends its pose at frame 0 to a new armature but isn't started: the rotation
// stays at 30 and the event on frame 0 stays silent until play() is called.
TEST_F(ArmatureTest, DefaultAnimationGivesTheFirstPoseWithoutPlaying) {
    ASSERT_TRUE(load("d.xml", R"(<skeleton><armature name="D" default="spin">
        <bone name="b"/>
        <animation name="spin" duration="10"><track bone="b"><key frame="0" rotation="30"/><key frame="10" rotation="90"/></track>
          <event frame="0" name="e"/></animation>
      </armature></skeleton>)"));
    RefPtr<Armature> a = make("D");
    int events = 0;
    a->getAnimation()->addFrameEventListener("e", [&](Armature*, const std::string&, int) { ++events; });
    EXPECT_NEAR(a->getBoneNode("b")->getRotation(), 30, 1e-3);
    frames(20);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_NEAR(a->getBoneNode("b")->getRotation(), 30, 1e-3);
    EXPECT_EQ(events, 0);
    a->getAnimation()->play("spin");
    // The file gives no frame rate, so the default of 60 applies and 5 steps are 5 frames: 30 +
    // (90 - 30) * 5 / 10 = 60. The event on frame 0 has now fired once.
    frames(5);
    EXPECT_NEAR(a->getBoneNode("b")->getRotation(), 60, 1e-3);
    EXPECT_EQ(events, 1);
}

TEST_F(ArmatureTest, ShippedArmatureFilesLoadWhole) {
    // Starts before the files are read, so that a line about a skipped armature is caught and
    // fails the test.
    LogCapture logs;
    const std::string root = REEFSHOT_SOURCE_ASSET_DIR;
    struct Shipped {
        const char* file;
        const char* armature;
        std::vector<std::string> animations;
    } shipped[] = {{"dragon/bonus.xml", "Bonus_Start2", {"bonus", "small", "mid", "big"}},
                   {"dragon/levelup.xml", "Level_up", {"levelup"}},
                   {"dragon/unlock.xml", "Unlock", {"unlock1", "unlock2", "unlock4", "unlock5", "unlock6"}}};
    for (const Shipped& s : shipped) {
        std::ifstream in(root + "/" + s.file);
        // A skip leaves the whole test, so one absent file also passes over the files after it and
        // the checks below the loop.
        if (!in) GTEST_SKIP() << s.file << " is not written yet";
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_GT(ArmatureDataManager::getInstance()->addArmaturesFromString(text.str(), s.file), 0) << s.file;
        ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(s.armature);
        ASSERT_NE(data, nullptr) << s.armature;
        for (const std::string& name : s.animations) EXPECT_NE(data->getAnimation(name), nullptr) << name;
    }
    // The message is built only when the check fails. A line with "skipped" was logged in that
    // case, so front() has a line to return.
    EXPECT_FALSE(logs.contains("skipped")) << logs.lines.front();
    const AnimationData* levelup =
        ArmatureDataManager::getInstance()->getArmatureData("Level_up")->getAnimation("levelup");
    int frameEvents = 0;
    // The comparison counts as 1 or 0, so sound events in the same list are left out of the sum.
    for (const auto& e : levelup->events) frameEvents += e.kind == AnimationEventData::Kind::Frame;
    EXPECT_EQ(frameEvents, 1);  // the level-up brings in the unlock animation with its one frame event
}

// "left" has a single key, so the movement seen here comes from the fade alone. It fades over 10
// frames from the pose at hand: after 5 of them x is 100 + (-200) * 0.5 = 0, and after 10 it is
// the animation's own -100.
TEST_F(ArmatureTest, FadeInBlendsFromThePreviousPose) {
    ASSERT_TRUE(load("f.xml", R"(<skeleton><armature name="F">
        <bone name="b"/>
        <animation name="right" duration="10"><track bone="b"><key frame="0" x="100"/></track></animation>
        <animation name="left" duration="20" fadeIn="10"><track bone="b"><key frame="0" x="-100"/></track></animation>
      </armature></skeleton>)"));
    RefPtr<Armature> a = make("F");
    a->getAnimation()->play("right");
    frames(10);
    EXPECT_NEAR(a->getBoneNode("b")->getPositionX(), 100, 1e-3);
    a->getAnimation()->play("left");
    frames(5);
    EXPECT_NEAR(a->getBoneNode("b")->getPositionX(), 0, 1e-3);
    frames(5);
    EXPECT_NEAR(a->getBoneNode("b")->getPositionX(), -100, 1e-3);
}

// One armature file that the loader has to refuse, with a piece of the log line that tells why.
struct BadFile {
    // Becomes part of the test's name, where googletest accepts letters, digits and underscores,
    // and has to be different for each case.
    const char* name;
    const char* xml;
    const char* logFragment;
};

// Takes the scene, the fresh folder and load() from the fixture above, and a BadFile from
// googletest for each case.
class ArmatureBadFileTest : public ArmatureTest, public ::testing::WithParamInterface<BadFile> {};

// A refusal has three parts: load() returns false, the log gives the reason and the file name, and
// no armature is left behind. The reason and the file name are looked for separately, so they may
// stand in different lines.
TEST_P(ArmatureBadFileTest, IsRefusedWithALogLine) {
    LogCapture logs;
    EXPECT_FALSE(load("bad.xml", GetParam().xml));
    EXPECT_TRUE(logs.contains(GetParam().logFragment)) << (logs.lines.empty() ? "(no log)" : logs.lines.back());
    EXPECT_TRUE(logs.contains("bad.xml"));
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureCount(), 0u);
}

// Googletest finds this function through the type of its argument. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

// Each case breaks one rule of the format. The bad number is a digit 1 followed by a capital
// letter O. An animation of duration 9 takes frames 0 to 9, so 10 and 12 lie outside, and a key at
// 3 may not follow one at 5. 1e39 is a valid number but larger than a float can hold (about
// 3.4e38), so it has to be refused and not become infinity. The function at the end names the
// tests after the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArmatureBadFileTest,
    ::testing::Values(
        BadFile{"notXml", "<skeleton><armature", "XML error"}, BadFile{"empty", "", "empty"},
        BadFile{"wrongRoot", "<armatures/>", "not <skeleton>"},
        BadFile{"newerVersion", "<skeleton version=\"2\"/>", "version 2"},
        BadFile{"noArmature", "<skeleton/>", "no armature"},
        BadFile{"namelessArmature", "<skeleton><armature/></skeleton>", "without a name"},
        BadFile{"unknownParent",
                "<skeleton><armature name=\"A\"><bone name=\"b\" parent=\"c\"/></armature></skeleton>",
                "parent 'c'"},
        BadFile{"twoBones",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><bone name=\"b\"/></armature></skeleton>",
                "defined twice"},
        BadFile{"badNumber", "<skeleton><armature name=\"A\"><bone name=\"b\" x=\"1O\"/></armature></skeleton>",
                "is not a number"},
        BadFile{"noDuration",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\"/></armature></skeleton>",
                "no duration"},
        BadFile{"keyOutOfOrder",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\" "
                "duration=\"9\"><track bone=\"b\">"
                "<key frame=\"5\"/><key frame=\"3\"/></track></animation></armature></skeleton>",
                "must increase"},
        BadFile{"keyBeyondEnd",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\" "
                "duration=\"9\"><track bone=\"b\">"
                "<key frame=\"10\"/></track></animation></armature></skeleton>",
                "outside 0..9"},
        BadFile{"trackForUnknownBone",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\" "
                "duration=\"9\"><track bone=\"c\">"
                "<key frame=\"1\"/></track></animation></armature></skeleton>",
                "unknown bone 'c'"},
        BadFile{"missingDisplay",
                "<skeleton><armature name=\"A\"><bone name=\"b\" display=\"1\"><display "
                "frame=\"dot.png\"/></bone>"
                "</armature></skeleton>",
                "display 1 does not exist"},
        BadFile{"eventBeyondEnd",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\" duration=\"9\">"
                "<event frame=\"12\" name=\"e\"/></animation></armature></skeleton>",
                "outside 0..9"},
        BadFile{"unknownEase",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\" "
                "duration=\"9\"><track bone=\"b\">"
                "<key frame=\"1\" ease=\"bounce\"/></track></animation></armature></skeleton>",
                "unknown ease"},
        BadFile{"frameRateBeyondAFloat",
                "<skeleton><armature name=\"A\"><bone name=\"b\"/><animation name=\"x\" duration=\"9\" "
                "frameRate=\"1e39\"><track bone=\"b\"><key frame=\"0\"/><key frame=\"5\"/></track>"
                "</animation></armature></skeleton>",
                "is not a number"},
        BadFile{"skeletonFrameRateBeyondAFloat",
                "<skeleton frameRate=\"1e39\"><armature name=\"A\"><bone name=\"b\"/></armature></skeleton>",
                "not a positive number"},
        BadFile{"unknownDefault",
                "<skeleton><armature name=\"A\" default=\"go\"><bone name=\"b\"/></armature></skeleton>",
                "default animation 'go'"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Armatures are judged one by one: the unknown parent costs "Bad" its place, while "Good" is
// registered and load() still returns true.
TEST_F(ArmatureTest, GoodArmaturesOfAFileSurviveABadOne) {
    LogCapture logs;
    EXPECT_TRUE(load("mixed.xml", R"(<skeleton>
        <armature name="Bad"><bone name="b" parent="nope"/></armature>
        <armature name="Good"><bone name="b"/></armature></skeleton>)"));
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData("Good"), nullptr);
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("Bad"), nullptr);
    EXPECT_TRUE(logs.contains("armature 'Bad' skipped"));
}

// Asks for a file, an armature, a sprite frame and an animation that don't exist. Each request
// leaves a log line, and what was already there keeps working.
TEST_F(ArmatureTest, MissingThingsAreLoggedAndHarmless) {
    LogCapture logs;
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo("dragon/none.xml", ""));
    EXPECT_TRUE(logs.contains("dragon/none.xml"));
    EXPECT_FALSE(Armature::create("Nobody"));
    EXPECT_TRUE(logs.contains("no armature named 'Nobody'"));

    ASSERT_TRUE(load("m.xml", R"(<skeleton><armature name="M">
        <bone name="b"><display frame="not_in_sheet.png"/></bone>
        <animation name="a" duration="5"/></armature></skeleton>)"));
    // A sprite frame that can't be found doesn't stop the armature from being made; the bone's
    // sprite is just hidden.
    RefPtr<Armature> m = make("M");
    ASSERT_TRUE(m);
    EXPECT_TRUE(logs.contains("not_in_sheet.png"));
    EXPECT_FALSE(m->getBoneSprite("b")->isVisible());
    m->getAnimation()->play("a");
    // An unknown name leaves the current animation running: "a" is still the movement and
    // completes after its 5 frames. That animation has no tracks, so a duration is enough to play
    // one.
    m->getAnimation()->play("nope");
    EXPECT_TRUE(logs.contains("no animation 'nope'"));
    EXPECT_EQ(m->getAnimation()->getCurrentMovementID(), "a");
    frames(10);
    EXPECT_TRUE(m->getAnimation()->isComplete());
}
