/*
 * Fills the layer with fish and keeps track of them. Each tick of the layer's own clock runs
 * addFish, which picks single fish, a formation from the data book, a special fish or a group
 * wave. Every launch follows the same order: take a fish from the pool, give it a path, then call
 * AddFishData, which fits the body and enters the fish in the active list and its group.
 * RemoveFishData undoes this and returns the fish to the pool, so fish are reused instead of being
 * made anew. The spawning code shares groupPoint_, which holds one arc at a time and must be
 * loaded before its fish are launched, and the special_ flag.
 */
#include "fish/FishLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/cache/Animation.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/ShaderCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "items/ItemMgr.h"

namespace {

// One uniform draw in [0, 1), kept in double: in float the largest draws round up to 1.
double uniformDraw() { return lrand48() * (1.0 / 2147483648.0); }

eng::Size visibleSize() { return eng::Director::getInstance()->getVisibleSize(); }

int playerLevel() { return UserDataMgr::GetInstance()->getLevel(); }

// Does nothing when the name is already cached, so a second layer reuses the programs that the
// first one loaded.
void registerProgram(const char* name, const char* vertex, const char* fragment) {
    eng::ShaderCache* cache = eng::ShaderCache::getInstance();
    if (cache->getProgram(name)) return;
    // Position 0, colour 1, texture coordinate 2: the programs' default bindings.
    cache->addProgramFromFiles(name, vertex, fragment);
}

// Compares by address and removes the first match only, which is enough because a fish is listed
// once. The list's reference goes with the entry, so a caller that still needs the item must hold
// its own.
template <typename T>
void eraseOne(std::vector<eng::RefPtr<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const eng::RefPtr<T>& p) { return p.get() == item; });
    if (it != list.end()) list.erase(it);
}

template <typename T>
bool contains(const std::vector<eng::RefPtr<T>>& list, T* item) {
    return std::any_of(list.begin(), list.end(), [item](const eng::RefPtr<T>& p) { return p.get() == item; });
}

}  // namespace

eng::RefPtr<FishLayer> FishLayer::create() {
    eng::RefPtr<FishLayer> layer(new FishLayer());
    return layer->init() ? layer : nullptr;
}

bool FishLayer::init() {
    if (!eng::Layer::init()) return false;
    setName("FishLayer");
    LoadGroupPoint(0);
    pauseCounter_ = 0;
    groupCountdown_ = 0;
    stopCreating_ = false;

    // The clock must be in place before schedule() is called, so that the spawning tick is
    // registered with it and not with the director's scheduler.
    ownClock_ = eng::Scheduler::create();
    ownClock_->scheduleOn(eng::Director::getInstance()->getScheduler());
    setScheduler(ownClock_.get());
    schedule([this](float dt) { addFish(dt); }, kTickInterval, kKeyTick);

    lastCaughtPosition_ = eng::Vec2::ZERO;
    focus_ = eng::Sprite::createWithSpriteFrameName("focus.png");
    focus_->setScale(10, 10);
    focus_->setName("focus");
    special_ = true;

    // The animation is shared through the cache and built once. Frames that can't be found are
    // left out, and with none at all nothing is cached; addThunderRing copes with that by only
    // turning the ring.
    eng::AnimationCache* animations = eng::AnimationCache::getInstance();
    if (!animations->getAnimation("aniThunderCircle")) {
        std::vector<eng::RefPtr<eng::SpriteFrame>> frames;
        for (const char* name : {"ef_t04_01.png", "ef_t04_03.png", "ef_t04_05.png"})
            if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                frames.emplace_back(frame);
        if (!frames.empty())
            animations->addAnimation(eng::Animation::createWithSpriteFrames(frames, 0.3f, 1).get(),
                                     "aniThunderCircle");
    }
    registerProgram("fish", "shader/fish.vsh", "shader/fish.fsh");
    registerProgram("fishgold", "shader/fish.vsh", "shader/fishgold.fsh");
    registerProgram("fishshadow", "shader/fish.vsh", "shader/fishshadow.fsh");
    return true;
}

// Covers a layer that is destroyed without onExit having run, whose clock would otherwise still be
// hooked to the director's scheduler.
FishLayer::~FishLayer() {
    if (ownClock_) ownClock_->scheduleOn(nullptr);
}

void FishLayer::onExit() {
    releaseEverything();
    eng::Layer::onExit();
}

// Runs once in the layer's life, guarded by released_. The fish go first because DestroyAllFish
// needs physicsMgr_ to take down their bodies; dropping the manager earlier would skip that step.
void FishLayer::releaseEverything() {
    if (released_) return;
    released_ = true;
    DestroyAllFish();
    physicsMgr_ = nullptr;
    unscheduleAllCallbacks();
    if (ownClock_) ownClock_->scheduleOn(nullptr);
    if (focus_) {
        focus_->stopAllActions();
        focus_->removeFromParentAndCleanup(false);
        focus_ = nullptr;
    }
}

void FishLayer::SetPhysicsMgr(BodyMaker* manager) { physicsMgr_ = eng::RefPtr<BodyMaker>(manager); }

// --- the spawning tick -----------------------------------------------------------------------------------

void FishLayer::addFish(float) {
    // The checks run from strongest to weakest: stopped, wave counting down, rest after a wave,
    // chance of a new wave, ordinary spawning. The first that applies ends the tick, so a stopped
    // layer also freezes both counters.
    if (stopCreating_) return;
    const int level = playerLevel();
    if (groupCountdown_ > 0) {
        if (--groupCountdown_ == 0) {
            // Draws 3 and 4 both land in the default case, so the double wave comes up two times
            // in five and each single wave one time in five.
            switch (lrand48() % 5) {
                case 0: creategroup(); break;
                case 1: createMidGroup(); break;
                case 2: createBigGroup(); break;
                default:
                    creategroup();
                    createBigGroup();
                    break;
            }
            // Sets the rest after a wave. From 115 down to 100 nothing spawns, which is 15 ticks
            // or 9 s; the next 100 ticks, 60 s, spawn ordinary fish but can't start another wave.
            pauseCounter_ = 115;
        }
        return;
    }
    if (pauseCounter_ > 100) {
        --pauseCounter_;
        return;
    }
    // Above level 3, and once the counter has run down to 0, each tick has a chance of 1 in 100 to
    // announce a wave. The countdown of 5 leaves the sea without new fish until the wave arrives
    // on the fifth tick after this one, 3 s later.
    if (level > 3 && lrand48() % 100 == 0 && pauseCounter_ <= 0) {
        groupCountdown_ = 5;
        return;
    }
    // A thin sea fills faster. With 17 fish the first call makes 18, the two calls for n <= 19
    // make 20 and the last makes 21, while a sea of 40 or more gets one call per tick. The count
    // also selects what createfish makes, so an empty sea (0 % 7 == 0) starts with a formation.
    createfish(static_cast<int>(fishes_.size()), level);
    int n = static_cast<int>(fishes_.size());
    if (special_ && n % 7 == 0) ChooseSpecialFish(n, level);
    if (n <= 19) {
        createfish(n, level);
        createfish(n, level);
        n = static_cast<int>(fishes_.size());
    }
    if (n <= 39) createfish(n, level);
    --pauseCounter_;
}

void FishLayer::ChooseSpecialFish(int n, int level) {
    if (level >= 10) lrand48();
    // The level widens the draw and the switch order decides what it adds: the diffusion fish from
    // 10, the item fish from 15 and the black fish from 20. At level 16 there are 5 choices, so d
    // is 0 to 4 and the black fish can't appear.
    int choices = level >= 20 ? 6 : level >= 15 ? 5 : level >= 10 ? 4 : 3;
    long d = lrand48() % choices;
    // Stays false while the special fish swims; RemoveFishData sets it again when a fish that
    // isn't FISH_NORMAL returns to the pool. That keeps addFish from adding a second one in the
    // meantime.
    special_ = false;
    switch (d) {
        case 0: createmegafish(n % 2 == 0); break;
        case 1: CreateOneThunderChainFish(); break;
        case 2: CreateOneBounsFish(); break;
        case 3: CreateOneThunderDiffusionFish(); break;
        case 4: CreateOneItemFish(); break;
        default: createBlackfish(n % 2 == 0); break;
    }
}

void FishLayer::createfish(int count, int level) {
    const int n = count;
    DataDefine* book = DataDefine::GetInstance();
    // At multiples of 7 up to 56 the call makes a formation instead of a single fish: a chain one
    // time in three, otherwise a leader with followers.
    if (n <= 59 && n % 7 == 0) {
        if (lrand48() % 3 == 0) {
            const auto& chains = book->getChainsGroupDataMap();
            if (chains.empty()) return;
            // The draw is used as a map key from 0 to size - 1, so records are expected to be
            // numbered without gaps. A missing key just means no formation from this call.
            auto found = chains.find(static_cast<int>(lrand48() % static_cast<long>(chains.size())));
            if (found == chains.end()) return;
            // Must be a copy: the way points are shifted and mirrored in place, and working on the
            // book's own record would make its path drift with each use.
            ChainsGroupData copy = found->second;
            CreateChainsFishGroupFromData(copy);
        } else {
            const auto& groups = book->getGroupDataMap();
            if (groups.empty()) return;
            auto found = groups.find(static_cast<int>(lrand48() % static_cast<long>(groups.size())));
            if (found == groups.end()) return;
            DataDefineGroupData copy = found->second;
            CreateDataDefineGroupFromData(copy);
        }
        return;
    }
    // From 56 fish on, one call in three adds nothing, which slows growth in a full sea.
    if (n >= 56 && lrand48() % 3 == 0) return;
    FishData kind = fishMgr_.Getmid();
    // Above level 4 a count divisible by 11, such as 22 or 33, gives a big fish in place of the
    // middle one already drawn.
    if (level > 4 && n % 11 == 0) kind = fishMgr_.Getbig();
    if (Fish* fish = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0)) {
        fish->Path();
        AddFishData(fish, kind.boundWidth, kind.boundHeight);
    }
}

// --- formations from the data book -----------------------------------------------------------------------

void FishLayer::shiftAndMirror(std::vector<WayPointData>& wayPoints, float offsetMax, float offsetMin,
                               bool mirrorX, bool mirrorY) {
    // One offset between offsetMin and offsetMax is added to both x and y of every end point.
    // Mirroring comes after the shift: at width 960, an end point at x = 100 with an offset of 20
    // goes to 120 and then to 840. Each axis is mirrored half the time, and only when the record
    // allows it; the choice is made once so that the whole path flips together.
    float o = static_cast<float>(lrand48() * (offsetMax - offsetMin) / 2147483647.0 + offsetMin);
    long m = lrand48() % 2;
    long k = lrand48() % 2;
    eng::Size size = visibleSize();
    for (WayPointData& p : wayPoints) {
        p.endPoint.x += o;
        p.endPoint.y += o;
        if (mirrorX && m == 0) {
            p.endPoint.x = size.width - p.endPoint.x;
            p.firstControlPoint.x = size.width - p.firstControlPoint.x;
            p.secondControlPoint.x = size.width - p.secondControlPoint.x;
        }
        if (mirrorY && k == 0) {
            p.endPoint.y = size.height - p.endPoint.y;
            p.firstControlPoint.y = size.height - p.firstControlPoint.y;
            p.secondControlPoint.y = size.height - p.secondControlPoint.y;
        }
    }
}

void FishLayer::CreateChainsFishGroupFromData(ChainsGroupData& data) {
    shiftAndMirror(data.wayPoints, data.offsetMax, data.offsetMin, data.mirrorX, data.mirrorY);
    if (data.fishIds.empty()) return;
    const FishData& kind = fishMgr_.getFishData(
        data.fishIds[static_cast<size_t>(lrand48() % static_cast<long>(data.fishIds.size()))]);
    // The bound is inclusive, so a chain has count + 1 fish. With count 4 and interval 0.5 there
    // are five, given 0, 0.5, 1.0, 1.5 and 2.0 on the same path. If the pool gives no fish, those
    // already launched swim on.
    for (int i = 0; i <= data.count; ++i) {
        Fish* fish = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0);
        if (!fish) return;
        fish->PathBazierWithWayPoint(data.wayPoints, data.speed, i * data.interval);
        AddFishData(fish, kind.boundWidth, kind.boundHeight);
    }
}

void FishLayer::CreateDataDefineGroupFromData(DataDefineGroupData& data) {
    shiftAndMirror(data.wayPoints, data.offsetMax, data.offsetMin, data.mirrorX, data.mirrorY);
    if (data.fishIds.empty()) return;
    const FishData& kind = fishMgr_.getFishData(
        data.fishIds[static_cast<size_t>(lrand48() % static_cast<long>(data.fishIds.size()))]);
    Fish* leader = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0);
    if (!leader) return;
    leader->PathBazierWithWayPoint(data.wayPoints, data.speed, 0);
    AddFishData(leader, kind.boundWidth, kind.boundHeight);
    for (size_t f = 0; f < data.followList.size(); ++f) {
        // Each follower starts from the leader's path, not from the previous follower's, so the
        // jitter doesn't add up. Only the length of followList is used here.
        std::vector<WayPointData> own = data.wayPoints;
        for (WayPointData& p : own) {
            // One jitter of 0 to 99 per axis moves a way point together with its two control
            // points, which keeps the curve near that point in shape.
            eng::Vec2 jitter(static_cast<float>(lrand48() % 100), static_cast<float>(lrand48() % 100));
            p.endPoint += jitter;
            p.firstControlPoint += jitter;
            p.secondControlPoint += jitter;
        }
        Fish* follower = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0);
        if (!follower) return;
        follower->PathBazierWithWayPoint(own, data.speed, 0);
        AddFishData(follower, kind.boundWidth, kind.boundHeight);
    }
}

// --- group waves -----------------------------------------------------------------------------------------

void FishLayer::LoadGroupPoint(int type) {
    eng::Size s = visibleSize();
    const float w = s.width, h = s.height;
    switch (type) {
        case 1:
            groupPoint_.start = eng::Vec2(0.1f * w, -0.4f * h);
            groupPoint_.config1 = {eng::Vec2(0.9f * w, -0.4f * h), eng::Vec2(0.1f * w, h), eng::Vec2(0.9f * w, h)};
            break;
        case 2:
            groupPoint_.start = eng::Vec2(0.8f * w, -0.4f * h);
            groupPoint_.config1 = {eng::Vec2(0.2f * w, -0.4f * h), eng::Vec2(0.8f * w, 0.8f * h),
                                   eng::Vec2(0.2f * w, 0.8f * h)};
            break;
        default:
            groupPoint_.start = eng::Vec2(w, -0.4f * h);
            groupPoint_.config1 = {eng::Vec2(0, -0.4f * h), eng::Vec2(w, 1.2f * h), eng::Vec2(0, 1.2f * h)};
            break;
    }
    // Three times the straight distance from start to end stands in for the length of the arc. At
    // a width of 960 the default arc spans 960 and gets 2880, while type 2 spans 576 and gets
    // 1728.
    groupPoint_.length = 3 * groupPoint_.start.distance(groupPoint_.config1.endPosition);
}

void FishLayer::LoadBigGroupPoint(int type) {
    eng::Size s = visibleSize();
    const float w = s.width, h = s.height;
    // The two types are mirror images: type 1 crosses from left to right, any other type from
    // right to left, with the same control points. Start and end lie a tenth of the width outside
    // the screen.
    if (type == 1) {
        groupPoint_.start = eng::Vec2(-0.1f * w, -0.2f * h);
        groupPoint_.config1 = {eng::Vec2(1.1f * w, h), eng::Vec2(0.5f * w, 0.5f * h), eng::Vec2(0.5f * w, h)};
    } else {
        groupPoint_.start = eng::Vec2(1.1f * w, -0.2f * h);
        groupPoint_.config1 = {eng::Vec2(-0.1f * w, h), eng::Vec2(0.5f * w, 0.5f * h), eng::Vec2(0.5f * w, h)};
    }
    groupPoint_.length = 3 * groupPoint_.start.distance(groupPoint_.config1.endPosition);
}

void FishLayer::LoadMidGroupPoint(int type) {
    eng::Size s = visibleSize();
    // The four types are quarter turns of one figure about the screen centre. config1 leads from a
    // point at distance r to the opposite one, and config2 ends 4 r out on the start's side. At
    // width 960, r is 144: type 1 starts at x = 336, crosses to 624 and finally ends at -96, off
    // the screen.
    const float cx = 0.5f * s.width, cy = 0.5f * s.height, r = 0.15f * s.width;
    auto config = [](eng::Vec2 end, eng::Vec2 control) { return eng::BezierConfig{end, control, control}; };
    switch (type) {
        case 1:
            groupPoint_.start = eng::Vec2(cx - r, cy);
            groupPoint_.config1 = config(eng::Vec2(cx + r, cy), eng::Vec2(cx, cy + 1.5f * r));
            groupPoint_.config2 = config(eng::Vec2(cx - 4 * r, cy), eng::Vec2(cx, cy - 3 * r));
            break;
        case 2:
            groupPoint_.start = eng::Vec2(cx, cy - r);
            groupPoint_.config1 = config(eng::Vec2(cx, cy + r), eng::Vec2(cx - 1.5f * r, cy));
            groupPoint_.config2 = config(eng::Vec2(cx, cy - 4 * r), eng::Vec2(cx + 3 * r, cy));
            break;
        case 3:
            groupPoint_.start = eng::Vec2(cx + r, cy);
            groupPoint_.config1 = config(eng::Vec2(cx - r, cy), eng::Vec2(cx, cy - 1.5f * r));
            groupPoint_.config2 = config(eng::Vec2(cx + 4 * r, cy), eng::Vec2(cx, cy + 3 * r));
            break;
        default:
            groupPoint_.start = eng::Vec2(cx, cy + r);
            groupPoint_.config1 = config(eng::Vec2(cx, cy - r), eng::Vec2(cx + 1.5f * r, cy));
            groupPoint_.config2 = config(eng::Vec2(cx, cy + 4 * r), eng::Vec2(cx - 3 * r, cy));
            break;
    }
    // Here the length is the plain distance 2 r, without the factor 3 of the other two loaders.
    groupPoint_.length = groupPoint_.start.distance(groupPoint_.config1.endPosition);
}

void FishLayer::creategroup() {
    // Launches three arcs of 20 fish, one small kind per arc. The delays run from 0 to 9.5 s, so
    // all 60 fish are active at once although they set off in a line.
    for (int arc = 0; arc < 3; ++arc) {
        FishData kind = fishMgr_.Getsmall();
        LoadGroupPoint(arc);
        for (int j = 0; j < 20; ++j) {
            Fish* fish = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0);
            if (!fish) return;
            fish->PathBazier(groupPoint_.length, groupPoint_.start, groupPoint_.config1, 0.5f * j);
            AddFishData(fish, kind.boundWidth, kind.boundHeight);
        }
    }
}

void FishLayer::createMidGroup() {
    FishData kind = fishMgr_.Getmid();
    eng::Size s = visibleSize();
    const eng::Vec2 centre(0.5f * s.width, 0.5f * s.height);
    // Six fish on each of the four figures, 24 in all and of a single kind, spaced one unit of
    // delay apart.
    for (int i = 0; i < 4; ++i) {
        LoadMidGroupPoint(i);
        for (int j = 0; j < 6; ++j) {
            Fish* fish = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0);
            if (!fish) return;
            fish->PathiBazierRot(groupPoint_.length, centre, groupPoint_.start, groupPoint_.config1,
                                 groupPoint_.config2, static_cast<float>(j));
            AddFishData(fish, kind.boundWidth, kind.boundHeight);
        }
    }
}

void FishLayer::createBigGroup() {
    FishData kind = fishMgr_.GetGirlorSasa();
    for (int i = 0; i < 2; ++i) {
        LoadBigGroupPoint(i);
        for (float delay : {0.0f, 6.0f, 12.0f}) {
            Fish* fish = GetFishFromUnUsedList(kind.frameName, this, FISH_NORMAL, kind, 0);
            if (!fish) return;
            fish->PathBazier(groupPoint_.length, groupPoint_.start, groupPoint_.config1, delay);
            AddFishData(fish, kind.boundWidth, kind.boundHeight);
        }
    }
}

// --- special fish ----------------------------------------------------------------------------------------

int FishLayer::DrawSpecialExtraOdds() {
    // Half the largest cannon, but at least 20, is the base, and the result runs from the base to
    // just under three times it. With a largest cannon of 100 and a draw of 0.5 this gives 50 + 50
    // = 100, and 150 above level 12.
    float m = DataDefine::GetInstance()->getMaxCannon() * 0.5f;
    int base = m < 20 ? 20 : static_cast<int>(m);
    int extra = static_cast<int>(base + 2.0 * base * uniformDraw());
    if (playerLevel() > 12) extra = static_cast<int>(extra * 1.5);
    return extra;
}

// Only takes and resets the fish. The caller must still give it a path and pass it to AddFishData,
// or it belongs to neither the pool nor the active list.
Fish* FishLayer::takeFish(const FishData& data, FishType type, int extraOdds) {
    return GetFishFromUnUsedList(data.frameName, this, type, data, extraOdds);
}

namespace {
// The ring's scale: the fish picture's longer side over the ring's, plus a half.
float ringScale(eng::Sprite* fishSprite, eng::Sprite* ring) {
    eng::Size fish = fishSprite->getContentSize();
    eng::Size own = ring->getContentSize();
    // Uses the longer side of the fish so that the ring reaches round it. A fish of 200 by 80 with
    // a ring of 100 by 100 gives 200 / 100 + 0.5 = 2.5. The lower bound of 1 avoids dividing by
    // zero for an empty picture.
    if (fish.height > fish.width) return fish.height / std::max(own.height, 1.0f) + 0.5f;
    return fish.width / std::max(own.width, 1.0f) + 0.5f;
}
}  // namespace

// Shared start of the thunder, diffusion, bonus and item fish. The fish is already on its path and
// in the lists when this returns, so callers only add their decoration and can read its rotation
// and odds.
Fish* FishLayer::makeRingedFish(FishType type) {
    FishData kind = fishMgr_.Getmid();
    int extra = DrawSpecialExtraOdds();
    Fish* fish = takeFish(kind, type, extra);
    if (!fish) return nullptr;
    fish->Path();
    AddFishData(fish, kind.boundWidth, kind.boundHeight);
    return fish;
}

namespace {
// The turning thunder ring of both thunder fish; the diffusion fish draws it with its own program.
void addThunderRing(Fish* fish, eng::ShaderProgram* program) {
    eng::RefPtr<eng::Sprite> ring = eng::Sprite::createWithSpriteFrameName("ef_t04_01.png");
    ring->setScale(ringScale(fish->getFishSprite(), ring.get()));
    if (program) ring->setShaderProgram(program);
    // The turn is always in the list, so the spawned action isn't empty even when the animation is
    // missing from the cache.
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> together{eng::RotateBy::create(1.5f, 360)};
    if (eng::Animation* circle = eng::AnimationCache::getInstance()->getAnimation("aniThunderCircle"))
        together.push_back(eng::Animate::create(circle));
    ring->runAction(eng::RepeatForever::create(eng::Spawn::create(together)).get());
    ring->setName("boundFishCycleSprite");
    fish->addChild(ring);
}
}  // namespace

void FishLayer::CreateOneThunderChainFish() {
    Fish* fish = makeRingedFish(FISH_THUNDER_CHAIN);
    if (!fish) return;
    addThunderRing(fish, nullptr);
}

void FishLayer::CreateOneThunderDiffusionFish() {
    Fish* fish = makeRingedFish(FISH_THUNDER_DIFFUSION);
    if (!fish) return;
    // If the cache has no program of that name, addThunderRing receives null and leaves the ring's
    // own program in place, as for the chain fish.
    addThunderRing(fish, eng::ShaderCache::getInstance()->getProgram("ThunderChain"));
}

void FishLayer::CreateOneBounsFish() {
    Fish* fish = makeRingedFish(FISH_BONUS);
    if (!fish) return;
    eng::RefPtr<eng::Sprite> ring = eng::Sprite::createWithSpriteFrameName("ef_s_s_29.png");
    float s = ringScale(fish->getFishSprite(), ring.get());
    ring->setScale(s);
    fish->addChild(ring, -1, "boundFishCycleSprite");
    ring->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, 360)).get());
    // The pulse, 0.6 s from s to s + 0.2 and back, is a separate action from the 2 s turn so that
    // each repeats at its own pace.
    ring->runAction(eng::RepeatForever::create(eng::Sequence::create({eng::ScaleTo::create(0.3f, s + 0.2f),
                                                                      eng::ScaleTo::create(0.3f, s)}))
                        .get());

    eng::RefPtr<eng::LabelAtlas> label = eng::LabelAtlas::create("0", "fonts/score_right_top.png", 23, 28, "0");
    label->setName("boundFishLabel");
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Cancels the fish's rotation at this moment so that the number stands upright. It needs the
    // path to be set first, which makeRingedFish has done.
    label->setRotation(-fish->getRotation());
    SeaHost* host = getSeaHost();
    int bet = host ? host->getCurrentBet() : 1;
    // The label shows bet times odds, doubled up to level 12 and times 1.5 above it. With a bet of
    // 10 and odds of 30 that is 600 or 450. Without a host the bet counts as 1.
    long long value = playerLevel() <= 12 ? static_cast<long long>(bet) * fish->getOdds() * 2
                                          : static_cast<long long>(bet * fish->getOdds() * 1.5);
    label->setString(std::to_string(value));
    fish->addChild(label);
}

void FishLayer::CreateOneItemFish() {
    Fish* fish = makeRingedFish(FISH_ITEM);
    if (!fish) return;
    eng::RefPtr<eng::Sprite> card = eng::Sprite::createWithSpriteFrameName("card_1.png");
    card->setName("ItemSprite");
    card->setRotation(-fish->getRotation());
    fish->addChild(card);
}

void FishLayer::createmegafish(bool rightToLeft) {
    FishData kind = fishMgr_.Getmega();
    Fish* fish = takeFish(kind, FISH_MEGA, 0);
    if (!fish) return;
    fish->PathMegaLinear(rightToLeft);
    AddFishData(fish, kind.boundWidth, kind.boundHeight);
}

// Draws from the same kinds and swims the same straight path as the mega fish; only the fish type
// differs.
void FishLayer::createBlackfish(bool rightToLeft) {
    FishData kind = fishMgr_.Getmega();
    Fish* fish = takeFish(kind, FISH_BLACK, 0);
    if (!fish) return;
    fish->PathMegaLinear(rightToLeft);
    AddFishData(fish, kind.boundWidth, kind.boundHeight);
}

// --- the pool and the lists ------------------------------------------------------------------------------

Fish* FishLayer::GetFishFromUnUsedList(const std::string& frameName, FishLayer* layer, FishType type,
                                       const FishData& data, int extraOdds) {
    if (unUsedFishes_.empty()) {
        for (int i = 0; i < kPoolGrowth; ++i) {
            FishData kind = fishMgr_.Getmid();
            eng::RefPtr<Fish> fish = Fish::create(kind.frameName, this, FISH_NORMAL, kind, 0);
            if (!fish) continue;
            fish->setPosition(Fish::kPoolPosition);
            addChild(fish);
            unUsedFishes_.push_back(fish);
        }
        if (unUsedFishes_.empty()) return nullptr;
    }
    // The fish returned last is taken first. Once popped it is in no list until AddFishData enters
    // it.
    eng::RefPtr<Fish> fish = unUsedFishes_.back();
    unUsedFishes_.pop_back();
    fish->ResetFish(frameName, layer, type, data, extraOdds);
    // The body of an earlier life is refitted by PhysicsMgr::Create when the fish is made active.
    return fish.get();
}

// Call this once per launch, after the type is settled, because the body is made for that type.
// Without a physics manager the fish is still listed but gets no body from here.
void FishLayer::AddFishData(Fish* fish, float width, float height) {
    if (!fish) return;
    if (physicsMgr_)
        physicsMgr_->Create(BodyMaker::CREATE_FISH, fish, eng::Size(width, height), fish->getFishType(), 0);
    fishes_.emplace_back(fish);
    AddFishToGroup(fish);
}

void FishLayer::RemoveFishData(Fish* fish) {
    // A fish that isn't active is ignored. Without this check a second removal would put the same
    // fish in the pool twice, and two launches would then share it.
    if (!fish || !contains(fishes_, fish)) return;
    eng::RefPtr<Fish> keep(fish);
    fish->setPosition(Fish::kPoolPosition);
    if (fish->getFishType() != FISH_NORMAL) special_ = true;
    // The focus mark is a child of the fish, so it has to come off here or it would turn up again
    // on the fish's next life.
    if (focus_ && focus_->getParent() == fish) detachFocusEffect(fish);
    unUsedFishes_.push_back(keep);
    eraseOne(fishes_, fish);
    RemoveFishFromGroup(fish);
    // The body is switched off, not destroyed, so that it can be refitted when the fish is
    // launched again.
    if (eng::PhysicsBody* body = eng::PhysicsBody::of(fish)) body->setEnabled(false);
}

void FishLayer::AddFishToGroup(Fish* fish) { groups_[fish->getGroup()].emplace_back(fish); }

// Looks the fish up under its present group number, so that number must not change between
// AddFishData and RemoveFishData; otherwise the old group would keep the fish.
void FishLayer::RemoveFishFromGroup(Fish* fish) {
    auto found = groups_.find(fish->getGroup());
    if (found != groups_.end()) eraseOne(found->second, fish);
}

// Returns a separate list, so a caller may remove fish while walking it. The pointers don't hold
// the fish.
std::vector<Fish*> FishLayer::getFishes() const {
    std::vector<Fish*> out;
    for (const auto& f : fishes_) out.push_back(f.get());
    return out;
}

std::vector<Fish*> FishLayer::getunUsedFishes() const {
    std::vector<Fish*> out;
    for (const auto& f : unUsedFishes_) out.push_back(f.get());
    return out;
}

// --- queries ---------------------------------------------------------------------------------------------

int FishLayer::getTouchedFishList(const eng::Vec2& point, std::vector<Fish*>& out) {
    out.clear();
    eng::Vec2 local = convertToNodeSpace(point);
    Fish* best = nullptr;
    for (const auto& ref : fishes_) {
        Fish* fish = ref.get();
        if (!fish->IsInWindow()) continue;
        eng::Sprite* sprite = fish->getFishSprite();
        eng::Size size = sprite->getContentSize();
        // The box isn't turned with the fish. The absolute scale keeps the half width positive for
        // a mirrored picture: 100 wide at scale -0.5 gives 25.
        float halfW = size.width * std::fabs(sprite->getScaleX()) / 2;
        float halfH = size.height * std::fabs(sprite->getScaleY()) / 2;
        eng::Vec2 p = fish->getPosition();
        if (local.x < p.x - halfW || local.x > p.x + halfW || local.y < p.y - halfH || local.y > p.y + halfH)
            continue;
        // Among overlapping fish the highest z-order wins; on equal z-order the one earlier in the
        // active list stays.
        if (!best || fish->getLocalZOrder() > best->getLocalZOrder()) best = fish;
    }
    if (best) out.push_back(best);
    return static_cast<int>(out.size());
}

int FishLayer::CoughtFishByItemValue(int value, int maxCount, int bet, std::vector<Fish*>& out, int& total) {
    total = 0;
    int count = 0;
    for (auto& [group, list] : groups_) {
        (void)group;
        // Walks a copy that holds references, so the fish stay alive and the loop valid even if
        // the group's list changes meanwhile.
        std::vector<eng::RefPtr<Fish>> walk = list;
        for (const auto& ref : walk) {
            Fish* fish = ref.get();
            if (!fish->getCanBeBeaten() || !fish->IsInWindow() || fish->getFishType() == FISH_THUNDER_CHAIN)
                continue;
            long long cost = static_cast<long long>(bet) * fish->getOdds();
            // Takes each fish it can still afford, without looking for the best fit. With value
            // 100, bet 10 and odds 4, 8 and 5, it takes 40, passes over 80 because 60 is left,
            // then takes 50: two fish, total 90. Results are appended to out, which isn't cleared
            // here, unlike in getTouchedFishList.
            if (cost <= value) {
                out.push_back(fish);
                total += static_cast<int>(cost);
                value -= static_cast<int>(cost);
                ++count;
            }
            if (value < 1 || count >= maxCount) return count;
        }
    }
    return count;
}

// --- pause, leave ----------------------------------------------------------------------------------------

void FishLayer::PauseFishes() {
    // Pauses don't nest: after two calls a single ResumeFishes is enough. Dead fish are passed
    // over, so whatever they are playing runs on.
    if (paused_) return;
    paused_ = true;
    for (const auto& fish : fishes_)
        if (!fish->getDead()) fish->pause();
    pause();
}

void FishLayer::ResumeFishes() {
    if (!paused_) return;
    paused_ = false;
    for (const auto& fish : fishes_)
        if (fish->getCanBeBeaten()) fish->resume();
    resume();
}

void FishLayer::PauseOrResumeFishes() {
    if (paused_) {
        ResumeFishes();
    } else {
        PauseFishes();
    }
}

void FishLayer::FishesLeave() {
    // Spawning stays off until ResumeCreateFishes or SetStopCreateFishes(false) is called.
    stopCreating_ = true;
    // The active list is walked directly, so Hurry must not lead to RemoveFishData before it
    // returns; erasing from the list would break this loop.
    for (const auto& fish : fishes_) fish->Hurry();
}

void FishLayer::ResumeCreateFishes() { stopCreating_ = false; }

// --- focus mark, dropped items ---------------------------------------------------------------------------

void FishLayer::attachFocusEffect(Fish* fish) {
    // There is one mark for the whole layer, so it must leave its present fish before it can join
    // another. With a null fish the call only takes the mark off.
    detachFocusEffect(fish);
    if (!fish || !focus_) return;
    fish->addChild(focus_.get());
    focus_->setScale(5, 5);
    // Despite its name the action shrinks the mark, from scale 5 to 5 * 0.4 = 2 in 0.3 s.
    auto grow = eng::ScaleBy::create(0.3f, 0.4f);
    grow->setTag(kFocusTag);
    focus_->runAction(grow.get());
}

// Ignores its argument and takes the mark off whichever fish carries it. The mark is removed
// without cleanup because it is used again, so its scaling action is stopped by tag first.
void FishLayer::detachFocusEffect(Fish*) {
    if (!focus_) return;
    focus_->stopActionByTag(kFocusTag);
    focus_->removeFromParentAndCleanup(false);
}

eng::Node* FishLayer::CreateDropItemFlyToCard(const DropItem& dropItem) {
    CommonItemInfo* info = ItemMgr::GetInstance()->getItemInfo(dropItem.itemid);
    if (!info) return nullptr;
    if (info->category != CATEGORY_THUNDER_CHAIN && info->category != CATEGORY_LIGHT_SWORD &&
        info->category != CATEGORY_TORPEDO)
        return nullptr;
    eng::RefPtr<eng::Sprite> card = eng::Sprite::createWithSpriteFrameName(info->sprite);
    card->setPosition(convertToNodeSpace(lastCaughtPosition_));
    // The record is filed under the card's address, and DropItemFlyToCardEnd must be called with
    // the same node to settle it. The last caught position has to be set before the card is made,
    // as it fixes where the card starts.
    drops_[card.get()] = dropItem;
    addChild(card);
    return card.get();
}

void FishLayer::DropItemFlyToCardEnd(eng::Node* node) {
    auto found = drops_.find(node);
    if (found == drops_.end()) return;
    // The record is copied out because erasing the entry ends its life. Erasing it before the host
    // is told means that a repeated call for the same card finds nothing and can't deliver the
    // item twice.
    DropItem drop = found->second;
    drops_.erase(found);
    eng::RefPtr<eng::Node> keep(node);
    node->removeFromParent();
    if (SeaHost* host = getSeaHost()) host->DropOwnItem(drop);
}

void FishLayer::DestroyAllFish() {
    // Works on a copy of both lists, so changes made to them during the callbacks don't disturb
    // the loop, and the copy holds every fish until the end. Each body goes before its fish's
    // callback runs.
    std::vector<eng::RefPtr<Fish>> all = fishes_;
    all.insert(all.end(), unUsedFishes_.begin(), unUsedFishes_.end());
    for (const auto& fish : all) {
        if (physicsMgr_) physicsMgr_->Destory(fish.get());
        fish->DestoryCallback();
    }
    fishes_.clear();
    unUsedFishes_.clear();
    groups_.clear();
}
