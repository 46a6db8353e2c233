/*
 * Fills the caller's map with a snapshot of the running game, in stages that each need more of the
 * game to exist. Scene and dialogs come first, then the player's record, then the sea and, through
 * addShotState, the cannon, stock, skills and ledger. A stage whose objects are absent is left
 * out, so a reader must treat a missing key as "not there now", not as zero. It only calls getters
 * and keeps no state between calls.
 */
#include "app/ControlState.h"

#include <string>

#include "economy/UserDataMgr.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "fish/FishLayer.h"
#include "frontend/VisibleDialogs.h"
#include "items/ItemMgr.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "weapons/CannonLayer.h"

namespace {

// The cannon, what is in flight, the stock of items, the skills and the session's ledger.
void addShotState(GameScene& game, eng::ValueMap& state) {
    if (CannonLayer* cannon = game.getCannonLayer()) {
        state["bet"] = cannon->getCurrentBet();
        Weapon* weapon = cannon->getWeapon();
        // Without a weapon the three values are written as 0, so these keys are present whenever
        // the cannon layer is.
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
    // No HUD layer means no "skills" key at all, rather than three idle skills.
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

}  // namespace

void ControlState::Add(eng::ValueMap& state) {
    // The scene by its class; during a change of scenes, the one coming in.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // From here on `scene` is the incoming one, so the name and the dialogs both describe where
    // the game is heading.
    if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) {
        state["transition"] = true;
        scene = fade->getInScene();
    }
    state["scene"] = scene ? scene->getName() : std::string();
    eng::ValueVector dialogs;
    for (const std::string& name : VisibleDialogs::List(scene)) dialogs.emplace_back(name);
    state["dialogs"] = std::move(dialogs);
    // GetInstance is also how the launch creates this manager, so asking first keeps a mere state
    // query from making a player record before Init or after Finish.
    if (!UserDataMgr::HasInstance()) return;
    UserDataMgr* user = UserDataMgr::GetInstance();
    state["coins"] = user->getGold();
    state["level"] = user->getLevel();
    state["exp"] = user->getExp();
    state["signInCount"] = user->getDailySignInCount();
    state["lastSignInTime"] = static_cast<double>(user->getLastGetSignInRewardTime());
    state["nextFreeGoldTime"] = static_cast<double>(user->getNextGetFreeGoldTime());
    state["payTimes"] = user->getPayTimes();
    state["location"] = user->getCurrentLevel();
    // Casts the running scene itself, not `scene`: during a fade this is the transition, so the
    // answer ends with the player's record.
    auto* game = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    if (!game || !game->getFishLayer()) return;
    FishLayer* sea = game->getFishLayer();
    // Replaces the record's location written above with the one this scene is playing.
    state["location"] = game->getNowGuankaIndex();
    state["fishActive"] = static_cast<int>(sea->getActiveCount());
    state["fishPooled"] = static_cast<int>(sea->getPooledCount());
    eng::ValueMap byType;
    for (Fish* fish : sea->getFishes()) {
        std::string type = std::to_string(static_cast<int>(fish->getFishType()));
        // The first fish of a type counts from 0; types 2, 2 and 5 give "2": 2 and "5": 1.
        byType[type] = (byType.count(type) ? byType[type].asInt() : 0) + 1;
    }
    state["fishByType"] = byType;
    state["pauseCounter"] = sea->GetPauseCounter();
    state["groupCountdown"] = sea->GetGroupCountdown();
    state["special"] = sea->getSpecial();
    addShotState(*game, state);
}
