#pragma once
// The layer all fish swim on: the spawner that every 0.6 s adds single fish, scripted formations, a special
// fish or a group wave; the active list, the pool of unused fish and per-group lists; the queries and
// commands of the scene and the weapons (touch query, chain selection, pause, leave, focus mark, the
// picture of a dropped item).
#include <map>
#include <vector>

#include "data/FishMgr.h"
#include "data/WayPointData.h"
#include "engine/action/BezierActions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "fish/BodyMaker.h"
#include "fish/Fish.h"
#include "fish/SeaHost.h"
#include "items/ItemData.h"

namespace eng {
class Sprite;
}

// The geometry of the current group arc.
struct FishGroupPoint {
    eng::Vec2 start;
    eng::BezierConfig config1;
    eng::BezierConfig config2;
    float length = 0;
};

class FishLayer : public eng::Layer {
public:
    // Seconds between two spawning ticks.
    static constexpr float kTickInterval = 0.6f;
    // Fish the pool makes whenever it runs dry.
    static constexpr int kPoolGrowth = 10;
    static constexpr int kFocusTag = 777;

    static eng::RefPtr<FishLayer> create();
    bool init() override;
    void onExit() override;
    ~FishLayer() override;

    // The physics manager that gives the fish their bodies (held until the layer leaves the scene).
    void SetPhysicsMgr(BodyMaker* manager);
    BodyMaker* GetPhysicsMgr() const { return physicsMgr_.get(); }
    // The scene the layer asks for the bet and hands dropped cards to; handed down by the scene that builds
    // the layer, and heard only while the layer is in it.
    void setSeaHost(SeaHost* host) { seaHost_ = host; }
    SeaHost* getSeaHost() const { return getParent() ? seaHost_ : nullptr; }

    // --- spawning -------------------------------------------------------------------------------------
    void addFish(float dt);
    // One special fish of the level's band (at most mega, thunder chain or bonus below level 10); clears
    // the special flag. n: active fish.
    void ChooseSpecialFish(int n, int level);
    void createfish(int count, int level);
    void creategroup();
    void createMidGroup();
    void createBigGroup();
    void LoadGroupPoint(int type);
    void LoadMidGroupPoint(int type);
    void LoadBigGroupPoint(int type);
    // The record is the caller's copy; it is shifted and mirrored in place.
    void CreateChainsFishGroupFromData(ChainsGroupData& data);
    void CreateDataDefineGroupFromData(DataDefineGroupData& data);
    // Special fish; each does nothing more when the pool gives no fish.
    void CreateOneThunderChainFish();
    void CreateOneThunderDiffusionFish();
    void CreateOneBounsFish();
    void CreateOneItemFish();
    void createmegafish(bool rightToLeft);
    void createBlackfish(bool rightToLeft);
    // Extra odds of the thunder, diffusion, bonus and item fish, drawn for the player's level.
    static int DrawSpecialExtraOdds();

    // --- the fish -------------------------------------------------------------------------------------
    Fish* GetFishFromUnUsedList(const std::string& frameName, FishLayer* layer, FishType type,
                                const FishData& data, int extraOdds);
    void AddFishData(Fish* fish, float width, float height);
    void RemoveFishData(Fish* fish);
    void AddFishToGroup(Fish* fish);
    void RemoveFishFromGroup(Fish* fish);
    virtual std::vector<Fish*> getFishes() const;
    virtual std::vector<Fish*> getunUsedFishes() const;
    virtual bool getSpecial() const { return special_; }
    // Group number -> its fish, in order.
    const std::map<int, std::vector<eng::RefPtr<Fish>>>& getGroups() const { return groups_; }
    size_t getActiveCount() const { return fishes_.size(); }
    size_t getPooledCount() const { return unUsedFishes_.size(); }
    FishMgr& getFishMgr() { return fishMgr_; }

    // The fish under a touch point (world coordinates): 0 or 1 entries; the lowest odds win a tie of overlap.
    int getTouchedFishList(const eng::Vec2& point, std::vector<Fish*>& out);
    // Fish a chain of `value` coins can take, in group order, at most maxCount; `total` their cost.
    int CoughtFishByItemValue(int value, int maxCount, int bet, std::vector<Fish*>& out, int& total);

    void PauseFishes();
    void ResumeFishes();
    void PauseOrResumeFishes();
    bool IsFishesPaused() const { return paused_; }
    // Stops spawning and hurries every fish away.
    void FishesLeave();
    void ResumeCreateFishes();
    // Ordinary spawning stops (true) or goes on (false); the fish swimming now are left alone.
    void SetStopCreateFishes(bool stop) { stopCreating_ = stop; }
    bool GetStopCreateFishes() const { return stopCreating_; }

    void attachFocusEffect(Fish* fish);
    void detachFocusEffect(Fish* fish);
    eng::Sprite* GetFocusMark() const { return focus_.get(); }

    // The card of a dropped weapon item at the last caught position; null for other categories.
    eng::Node* CreateDropItemFlyToCard(const DropItem& dropItem);
    void DropItemFlyToCardEnd(eng::Node* node);

    void DestroyAllFish();

    // Ticks of spawning left suspended, the ticks before a group wave.
    int GetPauseCounter() const { return pauseCounter_; }
    void SetPauseCounter(int ticks) { pauseCounter_ = ticks; }
    int GetGroupCountdown() const { return groupCountdown_; }
    void SetGroupCountdown(int ticks) { groupCountdown_ = ticks; }
    void SetSpecial(bool special) { special_ = special; }
    const FishGroupPoint& GetGroupPoint() const { return groupPoint_; }
    // World position.
    const eng::Vec2& getLastCaughtPosition() const { return lastCaughtPosition_; }
    void setLastCaughtPosition(const eng::Vec2& position) { lastCaughtPosition_ = position; }
    eng::Scheduler* getOwnClock() const { return ownClock_.get(); }

    static constexpr const char* kKeyTick = "addFish";

protected:
    FishLayer() = default;

private:
    // Takes, resets and launches one fish with its body; null when the pool gives none.
    Fish* takeFish(const FishData& data, FishType type, int extraOdds);
    void shiftAndMirror(std::vector<WayPointData>& wayPoints, float offsetMax, float offsetMin, bool mirrorX,
                        bool mirrorY);
    Fish* makeRingedFish(FishType type);
    void releaseEverything();

    std::vector<eng::RefPtr<Fish>> fishes_;
    std::vector<eng::RefPtr<Fish>> unUsedFishes_;
    bool special_ = true;
    bool stopCreating_ = false;
    bool paused_ = false;
    FishMgr fishMgr_;
    eng::RefPtr<BodyMaker> physicsMgr_;
    SeaHost* seaHost_ = nullptr;
    FishGroupPoint groupPoint_;
    int pauseCounter_ = 0;
    int groupCountdown_ = 0;
    std::map<int, std::vector<eng::RefPtr<Fish>>> groups_;
    eng::Vec2 lastCaughtPosition_;
    eng::RefPtr<eng::Scheduler> ownClock_;
    eng::RefPtr<eng::Sprite> focus_;
    // The drop record each flying card carries.
    std::map<eng::Node*, DropItem> drops_;
    bool released_ = false;
};
