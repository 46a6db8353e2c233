// Ten minutes of the sea at level 20, headless: the pool covers the peak and stops growing, every fish that
// leaves comes back to the pool, at most one special fish swims at a time, fish face where they swim, and the
// same seed gives the same sea.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "app/AppDelegate.h"
#include "engine/platform/Director.h"
#include "fish/Fish.h"
#include "fish/FishHeading.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "support/GameTestEnv.h"

namespace {

// What one call of Play measured. The peaks and samples build up frame by frame, while
// poolConsistent and endHash are settled once after the last frame.
struct SessionReport {
    size_t peakActive = 0;
    size_t totalFish = 0;
    // Active plus pooled fish in the first frame that reached peakActive, the base the pool's
    // later growth is measured from.
    size_t totalAtPeak = 0;
    int mostSpecialAtOnce = 0;
    long headingSamples = 0, headingGood = 0;
    bool poolConsistent = true;
    std::map<int, int> specialsSeen;
    std::string endHash;
};

class SeaSessionTest : public GameTestEnv {
protected:
    // The smaller angle between two headings, from 0 to 180, so the wrap at a full turn does not
    // count as an error: 350 and 10 differ by 340, which gives 20.
    static float AngleDiff(float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180 ? 360 - d : d;
    }

    SessionReport Play(long seed, long frames) {
        SessionReport report;
        // A new player each time: a saved level changes the odds engine's first draws.
        for (const char* save : {"_0", "_1", "_0.bak", "_1.bak"}) std::filesystem::remove(SavePath(save));
        eng::Director::destroyInstance();
        AppDelegate::SetFirstSceneFactory([] { return eng::RefPtr<eng::Scene>(GameScene::createForLocation(1)); });
        GameSettings settings;
        settings.seed = seed;
        {
            AppDelegate app(settings);
            // Zero frames are asked for, so the level is set before the first frame that the loop
            // below counts.
            app.runHeadless(0);
            UserDataMgr::GetInstance()->setLevel(20);
            auto* game = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
            EXPECT_TRUE(game);
            if (!game) return report;
            FishLayer* sea = game->getFishLayer();
            // Positions of the fish active in the previous frame. A fish coming out of the pool
            // has no entry, so its first frame gives no heading sample.
            std::map<Fish*, eng::Vec2> last;
            Fish* lastSpecial = nullptr;
            for (long frame = 0; frame < frames; ++frame) {
                app.runHeadless(1);
                std::vector<Fish*> active = sea->getFishes();
                int special = 0;
                std::map<Fish*, eng::Vec2> now;
                for (Fish* fish : active) {
                    if (fish->getFishType() != FISH_NORMAL) {
                        ++special;
                        // Counted when the special fish changes, not in each frame: one that swims
                        // alone for 300 frames adds one.
                        if (fish != lastSpecial) ++report.specialsSeen[fish->getFishType()];
                        lastSpecial = fish;
                    }
                    eng::Vec2 p = fish->getPosition();
                    // Stored before the skip below, or a new fish would never get a position to be
                    // compared with.
                    now[fish] = p;
                    auto before = last.find(fish);
                    if (before == last.end()) continue;
                    float step = before->second.distance(p);
                    // Moving, not a jump to or from the pool, not the short straight entry of a mid group.
                    if (step > 0.5f && step < 100 && fish->isVisible() && !fish->getIsChgToSpecialFish()) {
                        ++report.headingSamples;
                        if (AngleDiff(fish->getRotation(), FishHeading(before->second, p)) < 5)
                            ++report.headingGood;
                    }
                }
                // Replaces the old positions instead of merging them, so a fish that left is
                // forgotten.
                last.swap(now);
                report.mostSpecialAtOnce = std::max(report.mostSpecialAtOnce, special);
                size_t total = sea->getActiveCount() + sea->getPooledCount();
                // Strictly greater, so a later frame with the same count keeps the first total.
                if (active.size() > report.peakActive) {
                    report.peakActive = active.size();
                    report.totalAtPeak = total;
                }
                report.totalFish = std::max(report.totalFish, total);
            }
            // Every fish is either swimming or waiting in the pool, where nothing moves it.
            size_t children = 0;
            // A fish that hangs in the layer but is in neither count makes the two sides differ.
            for (const auto& child : sea->getChildren())
                if (dynamic_cast<Fish*>(child.get())) ++children;
            report.poolConsistent = children == sea->getActiveCount() + sea->getPooledCount();
            for (Fish* fish : sea->getunUsedFishes())
                if (fish->getPosition() != Fish::kPoolPosition || fish->getActionByTag(Fish::kTagPath))
                    report.poolConsistent = false;
            std::ostringstream hash;
            size_t h = 0;
            for (Fish* fish : sea->getFishes()) {
                char line[96];
                std::snprintf(line, sizeof line, "%d %.2f %.2f %.2f;", fish->getOriginalOdds(),
                              fish->getPositionX(), fish->getPositionY(), fish->getRotation());
                // Each fish is folded in by its place in the list, so the same fish in another
                // order also change the hash. std::hash need only be stable within one run of a
                // program, so the value serves to compare sessions here, not to be stored.
                h = h * 1000003u ^ std::hash<std::string>()(line);
            }
            hash << sea->getActiveCount() << ":" << h;
            report.endHash = hash.str();
        }
        eng::Director::destroyInstance();
        AppDelegate::SetFirstSceneFactory(nullptr);
        return report;
    }
};

TEST_F(SeaSessionTest, TenMinutesOfTheSeaKeepTheirRules) {
    const long tenMinutes = 10 * 60 * 60;
    SessionReport first = Play(2024, tenMinutes);
    EXPECT_GE(first.peakActive, 60u) << "group waves fill the sea";
    EXPECT_LE(first.totalFish, first.totalAtPeak + FishLayer::kPoolGrowth) << "the pool stops growing at the peak";
    EXPECT_TRUE(first.poolConsistent);
    // Exactly one, so a session without any special fish fails too.
    EXPECT_EQ(first.mostSpecialAtOnce, 1);
    EXPECT_GE(first.specialsSeen.size(), 4u) << "the level's special fish come in turn";
    // Stops here when samples are few, since the ratio below would mean little, and with none
    // would divide by zero.
    ASSERT_GT(first.headingSamples, 100000);
    EXPECT_GT(static_cast<double>(first.headingGood) / first.headingSamples, 0.97) << "fish face where they swim";

    SessionReport again = Play(2024, tenMinutes);
    EXPECT_EQ(again.endHash, first.endHash) << "the same seed gives the same sea";
    // One minute each is enough here. Without this check, a hash that ignored the seed would pass
    // the one above.
    EXPECT_NE(Play(2025, 60 * 60).endHash, Play(2024, 60 * 60).endHash);
}

}  // namespace
