/*
 * Receives the events that panels, managers and the Android activity send to the scene and turns
 * them into play: skills, dialogs, purchases, level-ups, a change of sea and quitting. MyOnEvnet
 * is the way in; it picks a handler by the sender's name, and the handler then switches on an
 * event number that has a meaning for that sender alone. The handlers share the layer pointers,
 * which the add functions here fill in and which stay null until then. Two flows span several
 * events: a level-up shows a tip whose later events can lead to a new location, and a purchase
 * asked for here is granted later in PayFinish.
 */
#include "scene/GameScene.h"

#include <cstdlib>

#include "base/AndroidEventMgr.h"
#include "base/AppRoutes.h"
#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/UserDataMgr.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "fish/FishLayer.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/HelpLayer.h"
#include "frontend/PanelLayer.h"
#include "frontend/SettingLayer.h"
#include "items/ChannelPay.h"
#include "items/ItemMgr.h"
#include "scene/BackgroundLayer.h"
#include "scene/ClipLayer.h"
#include "scene/MainGameUILayer.h"
#include "scene/TipsLayer.h"
#include "shop/PaymentMgr.h"
#include "shop/ShopUILayerNew.h"
#include "weapons/CannonLayer.h"
#include "weapons/TouchLayer.h"

// What the scene hears: its panels, the announcements, the activity, the leave dialog and the settings, the level-up
// and the change of location.

void GameScene::playSound(int number) { PersonalAudioEngine::GetInstance()->playSound(number, false); }

// Event numbers repeat between senders (event 1 is a purchase from the shop, help from the
// settings, leaving from the dialog), so a number must not be handled before the sender is known.
// An unlisted name is dropped without notice.
void GameScene::MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) {
    // While the sea changes (game state 0) the panels of play are not heard; the activity, the leave
    // dialog and the managers always are.
    const bool playing = gameState_ != MAINGAME_CHANGING_BG;
    if (name == MainGameUILayer::NOTIFIER_NAME) {
        if (playing) OnHUDEvent(event);
    } else if (name == "ShopUILayerNew") {
        if (playing) OnShopEvent(event, text);
    } else if (name == "SettingLayer") {
        // The volume sliders (7 music, 8 sound) set what the switches' "on" plays at, in any state.
        PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
        // These two come before the check on playing, which keeps a slider working during a change
        // of sea. std::atof gives 0 for text that does not start with a number, so such text sets
        // the level to 0.
        if (event == 7)
            audio->setMusicLevel(static_cast<float>(std::atof(text.c_str())));
        else if (event == 8)
            audio->setSoundLevel(static_cast<float>(std::atof(text.c_str())));
        else if (playing)
            OnSettingEvent(event);
    } else if (name == "GiftLayer") {
        if (playing) OnGiftEvent(event);
    } else if (name == "AndroidEventMgr") {
        // Not held back by the game state: a purchase result or a pause of the app can arrive in
        // the middle of a change of sea and would be lost if it were dropped here.
        OnAndroidEvent(event, text);
    } else if (name.empty()) {
        OnLeaveDialogEvent(event);
    } else if (name == "UserDataMgr") {
        if (event == 0) OnPlayerLevelUp();
    } else if (name == "ChanceMgr") {
        // The bonus counter's event asks nothing of the scene.
    } else if (name == "TipsLayer") {
        OnTipsEvent(event);
    }
}

void GameScene::OnHUDEvent(uint32_t event) {
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    switch (event) {
        case MainGameUILayer::EVENT_FREE_GOLD: {
            UserDataMgr* user = UserDataMgr::GetInstance();
            // This branch books the free gold in the ledger and shows it flying to the counter,
            // but makes no AddGold call of its own.
            if (user->CheckGetFreeGold()) {
                ledger_.freeCoinCredits += UserDataMgr::kFreeGoldAmount;
                if (GoldCounterLayer* counter = getGoldCounterLayer())
                    counter->setNumber(UserDataMgr::kFreeGoldAmount, uiLayer_->GetFreeGoldBtnPoint(), 1, true);
            }
            // Runs after a refused claim too, so the button's countdown is set again from the time
            // the user data holds.
            uiLayer_->StartFreeGoldCountTime(user->getNextGetFreeGoldTime());
            audio->playSound(3, false);
            break;
        }
        // switchBet returns the bet it has moved to, so the label and the cannon cannot differ.
        case MainGameUILayer::EVENT_BET: uiLayer_->SetBetLabel(cannonLayer_->switchBet()); break;
        case MainGameUILayer::EVENT_SKILL_PAUSE:
            UseSkill(1);
            audio->playSound(3, false);
            break;
        case MainGameUILayer::EVENT_SKILL_FAST:
            // While fast shooting is still on, a second press does nothing and stays silent. The
            // lock skill below is refused in the same way but still clicks; pause has no such
            // check here.
            if (!uiLayer_->getIsFastShootCD()) {
                UseSkill(2);
                audio->playSound(3, false);
            }
            break;
        case MainGameUILayer::EVENT_SKILL_LOCK:
            if (!uiLayer_->getIsLockShootCD()) UseSkill(3);
            audio->playSound(3, false);
            break;
        case MainGameUILayer::EVENT_SKILL_PAUSE_END:
        case MainGameUILayer::EVENT_SKILL_FAST_END:
        case MainGameUILayer::EVENT_SKILL_LOCK_END:
            // Relies on the three end events being consecutive in the order pause, fast, lock. The
            // difference plus 1 gives 1, 2 or 3, the same numbers UseSkill takes above;
            // EVENT_SKILL_LOCK_END, two past the first, gives 3.
            SkillTimesUp(static_cast<int>(event) - MainGameUILayer::EVENT_SKILL_PAUSE_END + 1);
            audio->playSound(3, false);
            break;
        case MainGameUILayer::EVENT_ITEM_1:
        case MainGameUILayer::EVENT_ITEM_2:
        case MainGameUILayer::EVENT_ITEM_3: {
            const int slot = static_cast<int>(event) - MainGameUILayer::EVENT_ITEM_1 + 1;
            // The first argument is one above the holder's slot, the same step as between category
            // and slot in PayFinish: holder 1 passes 2 and 1. The three item events must stay
            // consecutive for this.
            UseOwnItem(slot + 1, slot);
            audio->playSound(3, false);
            break;
        }
        // What is not a skill, bet, item or free-gold event goes on to the buttons that open
        // panels.
        default: OnHUDPanelEvent(event); break;
    }
}

void GameScene::OnLevelUp() {
    // The level's bets and cannons; announcements, rewards and offers come with the scene events.
    const int level = UserDataMgr::GetInstance()->getLevel();
    if (uiLayer_) uiLayer_->SetLvLabel(level);
    if (cannonLayer_) cannonLayer_->notifyPlayerLevelUp(level, locationNumber_);
    // Read after notifyPlayerLevelUp, so the label shows the bet that stands once the cannons know
    // the new level.
    if (uiLayer_ && cannonLayer_) uiLayer_->SetBetLabel(cannonLayer_->getCurrentBet());
}

// Needs the user data to be loaded, since the level decides what the gift layer is built with and
// what the shop offers. Returns false if a layer cannot be made.
bool GameScene::addPanelLayers() {
    const int level = UserDataMgr::GetInstance()->getLevel();
    eng::RefPtr<ShopUILayerNew> shop = ShopUILayerNew::create();
    eng::RefPtr<SettingLayer> settings = SettingLayer::create();
    eng::RefPtr<GiftLayer> gifts = GiftLayer::create(level);
    // All three are checked before one is added, so a failure leaves the scene and the member
    // pointers as they were.
    if (!shop || !settings || !gifts) return false;
    // The members take plain pointers. The local references end with this function, so from then
    // on addLayer's hold on the layers is what keeps these pointers valid.
    shopLayer_ = shop.get();
    settingLayer_ = settings.get();
    giftLayer_ = gifts.get();
    addLayer(shop.get(), "ShopUILayerNew");
    addLayer(settings.get(), "SettingLayer");
    addLayer(gifts.get(), "GiftLayer");
    // 10. The shop's offers and gift hint for the level; the switches as the sound stands.
    shopLayer_->ResetShopItem(level);
    // The same limit as in OnPlayerLevelUp, and the two must agree: level 10 still hides the hint,
    // level 11 shows it.
    if (level <= 10)
        shopLayer_->HidePayGiftTips();
    else
        shopLayer_->ShowPayGiftTips();
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    // Sets the switches and then the sliders from the audio engine's present state, so that
    // opening the settings shows what is really playing.
    settingLayer_->initMusicSoundSetting(audio->GetMusicVolumeOnState(), audio->GetSoundVolumeOnState());
    settingLayer_->initVolumes(audio->getMusicLevel(), audio->getSoundLevel());
    return true;
}

bool GameScene::addLeaveDialog() {
    eng::RefPtr<DialogLayer> dialog = DialogLayer::create(UserDataMgr::GetInstance()->getLevel());
    if (!dialog) return false;
    // Set only once the dialog exists; the handlers test dialogLayer_ for null before they use it.
    dialogLayer_ = dialog.get();
    addLayer(dialog.get(), "DialogLayer");
    return true;
}

bool GameScene::addEventLayers() {
    eng::RefPtr<TipsLayer> tips = TipsLayer::create();
    if (!tips) return false;
    tipsLayer_ = tips.get();
    // The pointer is copied into both lambdas, so touchLayer_ must be set before this function
    // runs and must live as long as the tips layer may call them.
    TouchLayer* touch = touchLayer_;
    tipsLayer_->SetShootSwitch({[touch] { return touch->getDisableShoot(); },
                                [touch](bool disable) { touch->setDisableShoot(disable); }});
    tipsLayer_->SetGiftGoldNumber(UserDataMgr::GetInstance()->getLevel());
    addLayer(tips.get(), "TipsLayer");
    if (GoldCounterLayer* counter = getGoldCounterLayer()) {
        TipsLayer* shown = tipsLayer_;
        // The other half of ShowTipsAfterBigWin: there a tip waits for a big win, here the counter
        // can ask whether a tip is on screen and hold its win back.
        counter->SetAnnouncementBusy([shown] { return shown->isVisible(); });
    }
    eng::RefPtr<ClipLayer> clip = ClipLayer::create();
    if (!clip) return false;
    clipLayer_ = clip.get();
    addLayer(clip.get(), "ClipLayer");
    return true;
}

void GameScene::ReportEvent(int eventId, int value) {
    // The scene's own event id is first translated by the item manager's ChannelPay, so callers
    // pass the kEvent constants and need not know the channel.
    AndroidEventMgr::GetInstance()->OnQ7_Event(ItemMgr::GetInstance()->getChannelPay().getEventData(eventId),
                                               value);
}

void GameScene::OnHUDPanelEvent(uint32_t event) {
    switch (event) {
        case MainGameUILayer::EVENT_SHOP:
            ReportEvent(kEventOpenShop, 1);
            ShowShopUI();
            playSound(kSoundClick);
            break;
        case MainGameUILayer::EVENT_OFFER_1:
        case MainGameUILayer::EVENT_OFFER_2:
        case MainGameUILayer::EVENT_OFFER_3: {
            // No weapon offer opens while a special weapon is armed.
            if (!cannonLayer_ || cannonLayer_->getIsSpecialArmed() || !giftLayer_) break;
            // Indexed by the distance from EVENT_OFFER_1, so the offer events must be consecutive:
            // the second offer has index 1 and shows item 5. The item shown is the one OnGiftEvent
            // later buys.
            const int items[] = {3, 5, 7};
            giftLayer_->ShowItemDialog(items[event - MainGameUILayer::EVENT_OFFER_1]);
            break;
        }
        case MainGameUILayer::EVENT_SETTINGS:
            if (settingLayer_) settingLayer_->Show();
            // Paired with the GlobalResume in OnSettingEvent when the panel closes; a new way of
            // closing the panel needs that call as well.
            GlobalPause();
            playSound(kSoundClick);
            break;
        case MainGameUILayer::EVENT_VIP_GIFT:
            if (!UserDataMgr::GetInstance()->IsToDayPaidVIPGift() && giftLayer_) giftLayer_->ShowVIPGift();
            playSound(kSoundClick);
            break;
        case MainGameUILayer::EVENT_BEST_GIFT:
            // Remembers that the player opened the gift from the button. BuyBestGift reads it to
            // choose between items 16 and 15 and clears it.
            bestGiftFromButton_ = 1;
            if (giftLayer_) giftLayer_->ShowBestGift();
            playSound(kSoundClick);
            break;
        default: break;
    }
}

// ---- announcements one after the other: a level-up waits for a big win on screen, a big win for a
// level-up.

void GameScene::ShowTipsAfterBigWin(const TipsData& tips) {
    GoldCounterLayer* counter = getGoldCounterLayer();
    if (!tipsLayer_) return;
    // With no big win on screen the tip shows at once. The unschedule drops an older tip that is
    // still waiting, which would otherwise appear later and replace this newer one.
    if (!counter || !counter->isShowingBigWin()) {
        unschedule(kWaitingTipsKey);
        tipsLayer_->ShowTips(tips);
        return;
    }
    // There is room for one waiting tip. A second level-up during the same big win overwrites the
    // first, and the polling callback shows whatever is stored when the win ends.
    waitingTips_ = tips;
    schedule(
        [this](float) {
            // The counter is looked up again on each tick, and a counter that has gone counts as
            // no win, so the tip cannot wait for ever.
            GoldCounterLayer* c = getGoldCounterLayer();
            if (c && c->isShowingBigWin()) return;
            // Stops the polling before the tip is shown, so it is shown once.
            unschedule(kWaitingTipsKey);
            if (tipsLayer_) tipsLayer_->ShowTips(waitingTips_);
        },
        kWaitingTipsKey);
}

// Brings everything that depends on the level up to date, then announces it, pays the reward and
// saves. The tip's own events, handled in OnTipsEvent, decide later whether a new location or a
// gift is offered.
void GameScene::OnPlayerLevelUp() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int level = user->getLevel();
    ReportEvent(kEventLevelUp, level);
    if (shopLayer_) shopLayer_->ResetShopItem(level);
    OnLevelUp();
    // The caption names the sea being fished, which a level alone does not tell.
    SetLocationLabelFromGunka(locationNumber_);
    if (tipsLayer_) tipsLayer_->SetGiftGoldNumber(level);

    // The last tip of this level, scanning back from the end; a level without one announces only itself.
    TipsData shown{level, -1, -1, -1, -1};
    bool found = false;
    const auto& tips = DataDefine::GetInstance()->getTipsList();
    // Depends on the list being sorted by rising level: the backward scan stops at the first lower
    // one. With tips for levels 3, 5, 5 and 8, level 5 skips the 8 and takes the second 5; level 6
    // skips the 8, meets a 5 and ends with found still false.
    for (auto it = tips.rbegin(); it != tips.rend() && it->level >= level; ++it) {
        if (it->level == level) {
            shown = *it;
            found = true;
            break;
        }
    }
    ShowTipsAfterBigWin(shown);
    if (found && uiLayer_) uiLayer_->Show_ItemAndSkill(shown.itemCount, shown.skillCount);

    // The reward flies in from outside the screen.
    CreditReward(100 * level, eng::Vec2(-1000, -1000));
    // Comes after the credit above, so the save includes the reward of 100 * level, such as 700
    // coins at level 7.
    Save();
    playSound(kSoundLevelUp);
    if (level > 10) {
        if (shopLayer_) shopLayer_->ShowPayGiftTips();
        // From level 20 ApplyGiftPack pays 1250000 coins instead of 125000, so the amounts
        // promised in both dialogs change at this step. The texts and that number must be changed
        // together.
        if (level == 20) {
            if (dialogLayer_) dialogLayer_->ChgLeaveDialogGoldNumber("x1,250,000");
            if (giftLayer_) giftLayer_->ChgVIPGiftGoldNumber("x1,250,000");
        }
    } else {
        if (shopLayer_) shopLayer_->HidePayGiftTips();
        // Level 5 is where the VIP gift begins: offerGiftsOnEntry hides its button up to level 4,
        // and this brings it back without re-entering the scene.
        if (level == 5 && !user->IsToDayPaidVIPGift() && uiLayer_) uiLayer_->SetVIPBtnVisable(true);
    }
}

void GameScene::OnTipsEvent(uint32_t event) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    switch (event) {
        case 1: {
            const int level = user->getLevel();
            // A new location goes before the gift, so a level that has one never offers the VIP
            // gift here. The fish are sent off before the question is asked.
            if (const LocationData* location = DataDefine::GetInstance()->getLocationData(level)) {
                if (fishLayer_) fishLayer_->FishesLeave();
                if (tipsLayer_) tipsLayer_->ShowChgBG_Dialog(location->backgroundPicture);
            } else if (!user->IsToDayPaidVIPGift() && IsVIPGiftOfferLevel(level) && giftLayer_)
                giftLayer_->ShowVIPGift();
            break;
        }
        case 2: OnChgBG_Click(); break;
        case 3:
            if (tipsLayer_) tipsLayer_->HideGiftPay_Dialog();
            // Item 13 comes back through PayFinish and is granted there by ApplyGiftPack; nothing
            // is given yet.
            PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 13, 1);
            giftTips_ = 0;
            break;
        case 4:
            if (tipsLayer_) tipsLayer_->HideGiftPay_Dialog();
            giftTips_ = 0;
            break;
        default: break;
    }
}

// The key of the location table: 1 below level 10, otherwise the level rounded down to a multiple
// of ten. Level 7 gives 1, 10 gives 10 and 27 gives 20.
int GameScene::LocationKeyForLevel(int level) { return level < 10 ? 1 : level / 10 * 10; }

// Level 10 gives 2, level 25 gives 3, and 30 or more stays at 4 however high the level goes. Below
// 10 the level does not decide, so the current number is kept.
int GameScene::LocationNumberForLevel(int level, int current) {
    if (level >= 30) return 4;
    if (level >= 20) return 3;
    if (level >= 10) return 2;
    return current;
}

bool GameScene::IsVIPGiftOfferLevel(int level) {
    for (int l : {5, 8, 11, 14, 17, 21, 24})
        if (level == l) return true;
    return false;
}

void GameScene::OnChgBG_Click() {
    if (tipsLayer_) tipsLayer_->HideChgBG_Dialog();
    playSound(kSoundClick);
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int level = user->getLevel();
    const int key = LocationKeyForLevel(level);
    const LocationData* location = DataDefine::GetInstance()->getLocationData(key);
    // The dialog is already closed, but nothing else has changed yet, so the player goes on in the
    // old sea.
    if (!location) {
        eng::log("in GameScene OnChgBG_Click not find LocationData, index = %d", key);
        return;
    }
    const int number = LocationNumberForLevel(level, locationNumber_);
    setNowGuankaIndex(number);
    SetLocationLabelFromGunka(number);
    // The new location's bets and the player record's location follow at once.
    user->setCurrentLevel(number);
    if (cannonLayer_) {
        cannonLayer_->setBetsRange(level, number);
        // A locked bet keeps its label, although the range of bets behind it has already moved to
        // the new location.
        if (uiLayer_ && !uiLayer_->getIsLockBet()) uiLayer_->SetBetLabel(cannonLayer_->getCurrentBet());
    }
    // The state must change before ChangeBG is started: from here MyOnEvnet ignores the panels of
    // play and cannonShootTo refuses to fire. Set afterwards, it could overwrite what the finish
    // callback does.
    setGameState(MAINGAME_CHANGING_BG);
    if (backgroundLayer_) {
        backgroundLayer_->ChangeBG([this] { ChangeBGFinishCB(); }, location->backgroundPicture);
    } else {
        // Without a background there is nothing to call back, so the change is finished directly.
        ChangeBGFinishCB();
    }
    if (number >= 2 && number <= 4) ReportEvent(kEventEnterLocation, number);
}

void GameScene::OnAndroidEvent(uint32_t event, const std::string& text) {
    switch (event) {
        case 0:
            // Only a result that answers an open purchase reaches PayFinish, and only once. A purchase
            // manager that is up hears the result itself: passing it on too would pay a second, identical
            // open purchase (one the player cancelled) with the same answer.
            if (!PaymentMgr::HasInstance()) PaymentMgr::GetInstance()->PayFinish(text);
            break;
        case 2:
            if (uiLayer_) uiLayer_->ShowItemPayTips();
            break;
        // The app goes to the background, where Android may end the process without further
        // notice, so progress is saved now.
        case 3:
            eng::log("ToCppEvent::OnPause");
            Save();
            break;
        case 5: StopPlayForQuit(); break;
        // The text "1" means on; any other text counts as off.
        case 6: OnSoundSwitch(text == "1"); break;
        default: break;
    }
}

void GameScene::OnSoundSwitch(bool on) {
    if (settingLayer_) {
        settingLayer_->SetMusicBtn(on);
        settingLayer_->SetSoundBtn(on);
    }
    // The volumes follow here as well: while the sea changes, the switches' own events are not heard, and
    // the switches and the real volumes must still agree.
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    audio->setBackgroundMusicVolume(on ? 1.0f : 0.0f);
    audio->setEffectsVolume(on ? 1.0f : 0.0f);
}

void GameScene::OnLeaveDialogEvent(uint32_t event) {
    switch (event) {
        case 1:
            // The activity is told on all channels, before the check below decides whether the
            // game also shuts itself down.
            AndroidEventMgr::GetInstance()->SendMessageToJava(TO_ANDROID_EXIT, "");
            // On the carrier-exit channels the activity runs its own exit.
            if (ChannelPay::IsCarrierExitChannel(ChannelPay::CURRENT_CHANNEL_NAME)) break;
            // Play is stopped while the layers still exist, then the routes are finished, and the
            // director ends last.
            StopPlayForQuit();
            AppRoutes::Finish();
            eng::Director::getInstance()->end();
            break;
        case 2:
        case 3:
            if (dialogLayer_) dialogLayer_->CloseLeaveDialog();
            break;
        case 4:
            if (UserDataMgr::GetInstance()->IsToDayPaidVIPGift()) break;
            if (dialogLayer_) dialogLayer_->CloseLeaveDialog();
            // Item 21 is the VIP gift bought from the leave dialog and 18 the same gift from its
            // own dialog; PayFinish treats them alike.
            PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 21, 1);
            break;
        default: break;
    }
}

void GameScene::OnSettingEvent(uint32_t event) {
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    switch (event) {
        case 0:
            LeaveToLocationSelect();
            playSound(kSoundClick);
            eng::ArmatureDataManager::getInstance()->removeSoundEventListener(kSoundListenerKey);
            Save();
            break;
        case 1:
            playSound(kSoundClose);
            HelpLayer::OpenOrAskForService(this);
            break;
        case 2:
            if (settingLayer_) settingLayer_->Close();
            playSound(kSoundClose);
            GlobalResume();
            break;
        case 3:
            // Effects are turned on before the click so that it can be heard; switching them off
            // below plays the click first for the same reason.
            audio->setEffectsVolume(1.0f);
            playSound(kSoundClose);
            break;
        case 4:
            playSound(kSoundClose);
            audio->setEffectsVolume(0.0f);
            break;
        case 5:
            playSound(kSoundClose);
            audio->setBackgroundMusicVolume(1.0f);
            break;
        case 6:
            playSound(kSoundClose);
            audio->setBackgroundMusicVolume(0.0f);
            break;
        default: break;
    }
}

// Puts play to rest without ending the app: the activity calls for it alone, the leave dialog goes
// on to end the director. It stores how far the skills' waiting times have run but does not save
// by itself.
void GameScene::StopPlayForQuit() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    // Read before the updates are stopped below, while the UI layer is still keeping these times.
    if (uiLayer_) {
        user->setSkill_Pause_UseCDTime(uiLayer_->getPause_UseCDTime());
        user->setSkill_Lock_UseCDTime(uiLayer_->getLock_UseCDTime());
        user->setSkill_Fast_UseCDTime(uiLayer_->getFast_UseCDTime());
    }
    // The element type is spelled out because the layers have different pointer types. The list
    // may hold nulls, which the loop skips.
    for (eng::Node* node : std::initializer_list<eng::Node*>{uiLayer_, fishLayer_, cannonLayer_, touchLayer_,
                                                             getGoldCounterLayer(), tipsLayer_}) {
        if (!node) continue;
        node->unscheduleUpdate();
        node->unscheduleAllCallbacks();
    }
    // The button's animation is an action rather than a scheduled callback, so it is stopped
    // separately.
    if (uiLayer_ && uiLayer_->getVIPButton()) uiLayer_->getVIPButton()->stopAllActions();
}

void GameScene::LeaveToLocationSelect() { AppRoutes::EnterLocationSelect(); }
