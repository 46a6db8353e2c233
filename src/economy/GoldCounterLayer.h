#pragma once
// The player's coin counter: the count at the bottom of the screen, coins that fly from a catch into it,
// the rising "+amount" label, and the big-win announcement (skeletal animation, amount, coin shower).
// The count shown is this layer's own copy; UserDataMgr holds the real one and callers update both.
#include <functional>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/Types.h"
#include "engine/cache/Animation.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"

enum eBIGWIN_TYPE { BIGWIN_SMALL = 1, BIGWIN_MID = 2, BIGWIN_BIG = 3 };

class GoldCounterLayer : public eng::Layer {
public:
    static constexpr int JUMP_LABEL_COUNT = 20;
    static constexpr const char* BIGWIN_LISTENER_KEY = "dbe_gcl_ev01";
    // How long a big win lasts when its skeletal animation cannot play (missing file or animation): the
    // length of the shipped "small", "mid" and "big" animations.
    static constexpr float BIGWIN_FALLBACK_SECONDS = 2.4f;

    // The argument is not used.
    static eng::RefPtr<GoldCounterLayer> create(int unused = 0);
    ~GoldCounterLayer() override;

    eng::LabelAtlas* getScoreLabel() const { return scoreLabel_.get(); }
    // The layer keeps the label; the caller places it.
    void setScoreLabel(eng::LabelAtlas* label) { scoreLabel_ = label; }
    // The count shown (not the player's record).
    int getPlayerGold() const { return gold_; }

    void SetPlayerGold(int count);
    // A count change: one coin flies from position (world = layer space) and a jump label rises for a
    // win; a negative amount (a shot's cost) only changes the count. bet and flag are not used.
    void setNumber(int amount, const eng::Vec2& position, int bet = 0, bool flag = false);
    // Same with ten coins scattered around position (bonus-fish payouts).
    void setNumberWithCycleSprite(int amount, const eng::Vec2& position, int bet = 0, bool flag = false);

    // Plays the big win of that tier (eBIGWIN_TYPE); dropped while another one shows.
    void showBigWin(int amount, int ignored, int tier);
    // While `busy` says another announcement is up (a level-up), big wins wait and then play in turn.
    void SetAnnouncementBusy(std::function<bool()> busy) { announcementBusy_ = std::move(busy); }
    size_t getWaitingBigWinCount() const { return waitingWins_.size(); }
    void money_big(int amount, int tier);

    // One coin flying from start to the counter.
    void GoldFlyTo2(float scale, const eng::Vec2& start);
    // The rising ":amount" label, if a spare one is left.
    // The "+amount" over the counter. Amounts that come while the last label still waits to rise join it,
    // so labels never pile up on each other.
    void GoldJump(int amount);
    // A reward that is no catch (a sign-in day, a gift): coins fly from `from` and its amount rises over
    // the counter; no win tier is announced for it.
    void showReward(int amount, const eng::Vec2& from);

    void GoldFly_CallFunc(eng::Node* coin);
    void GoldJump_CallFunc(eng::Node* label);
    void money_big_CallFunc();
    // The skeletal animation's movement listener: a completed animation ends the big win.
    void playUIEnd(eng::Armature* armature, eng::MovementEventType type, const std::string& animationName);

    // "1,234,567"; negative amounts keep their sign in front ("-1,234").
    static std::string FormatWithCommas(long long amount);

    bool isShowingBigWin() const { return showingBigWin_; }
    size_t getSpareJumpLabelCount() const { return spareJumpLabels_.size(); }
    const eng::Vec2& getLastCatchPosition() const { return lastCatchPosition_; }
    // The big-win node: the armature, or a plain node when the armature could not be built.
    eng::Node* getBigWinNode() const { return bigWinNode_.get(); }
    eng::Armature* getBigWinArmature() const { return bigWinArmature_; }
    eng::LabelBMFont* getBigWinLabel() const { return bigWinLabel_.get(); }
    eng::ParticleSystem* getCoinShower() const { return coinShower_.get(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    GoldCounterLayer() = default;
    bool initWithValue(int unused);
    void listenToBigWinEnd();
    // "CoinAnimation" from the AnimationCache; built from the coin frames when the cannon layer has not
    // made it yet.
    static eng::Animation* coinAnimation();

    eng::RefPtr<eng::LabelAtlas> scoreLabel_;
    int gold_ = 0;
    std::vector<eng::RefPtr<eng::LabelAtlas>> spareJumpLabels_;
    struct WaitingWin {
        int amount, tier;
    };
    void playWaitingWins();
    std::function<bool()> announcementBusy_;
    std::vector<WaitingWin> waitingWins_;
    eng::LabelAtlas* waitingJump_ = nullptr;  // the newest label, before it rises
    long long waitingJumpAmount_ = 0;
    eng::RefPtr<eng::Node> bigWinNode_;
    eng::Armature* bigWinArmature_ = nullptr;  // bigWinNode_ when the armature exists
    eng::RefPtr<eng::LabelBMFont> bigWinLabel_;
    eng::Vec2 lastCatchPosition_;
    bool showingBigWin_ = false;
    eng::RefPtr<eng::ParticleSystem> coinShower_;
};
