#pragma once
// The location select screen's main layer: the moving sea, the title, the wheel with the sail (the start
// button), the arrows between the four locations with their locks and bubbles, and the side buttons.
// Notifier "LoginMainLayer": event 1 when the first title has played (the scene offers the sign-in), event 2
// when the player leaves for the fishing scene.
#include <array>
#include <functional>
#include <string>

#include "base/Notifier.h"
#include "engine/input/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace eng {
class LabelAtlas;
class LabelTTF;
class LayerColor;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace eng
class LoginSprite;

class LoginMainLayer : public eng::Layer, public Notifier {
public:
    static eng::RefPtr<LoginMainLayer> create();

    void TitleAciton(float delay);
    void OnTitleAcitonFinish();
    void OnChooseBGLeftClcik();
    void OnChooseBGRightClcik();
    void ChgChooseBGTexture();
    void SetChooseBGTexture();
    void ChangeBGFinish();
    void SetBubbleParticle(int index, bool locked);
    void StopBubbleParticle();
    void LoadWaterSuper();
    void updatewater(float dt);
    void LoadNextSneceCallback();
    void IntoNextSneceCallback(float dt);
    bool CheckOnClickSpite(eng::Touch*) { return false; }

    void onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    // Left/Right or A/D step between the locations as the arrows do, Enter or Space taps the sail; nothing
    // while a panel is open over the select.
    void onKeyPressed(eng::EventKeyboard::KeyCode key);
    // A tap on the sail: an open location sails, a locked one says what opens it.
    void OnSailTapped();

    // Location index i is locked while the level is below i x 10.
    static bool IsLocked(int index, int level) { return level < index * 10; }
    // The hit areas, in the parent's space of the sail and of the arrows.
    eng::Rect SailArea() const;
    eng::Rect LeftArrowArea() const;
    eng::Rect RightArrowArea() const;

    // Starts play at a location number (1..4) with its background: the play entry when one is set (a test
    // watches the start), otherwise the application's route to the fishing scene.
    using PlayEntry = std::function<void(const std::string& background, int location)>;
    static void SetPlayEntry(PlayEntry entry);
    static void EnterPlay(const std::string& background, int location);

    // The textures preloaded before play, in loading order.
    static const std::vector<std::string>& PlayTextures();
    // Seconds from the first title's start to its call-back; a start is refused until then.
    static constexpr float kFirstTitleDelay = 1.7f;
    // Seconds of the departure before the fishing scene is entered.
    static constexpr float kDepartureSeconds = 2.4f;

    int getLocationIndex() const { return index_; }
    bool isStarting() const { return starting_; }
    bool isChanging() const { return changing_; }
    bool isFirstTitleRunning() const { return firstTitleRunning_; }
    LoginSprite* getBackground() const { return background_; }
    eng::Sprite* getSail() const { return sail_; }
    eng::Sprite* getSailPicture() const { return sailPicture_; }
    eng::Node* getLockBadge() const { return lockBadge_; }
    eng::LabelAtlas* getLockLabel() const { return lockLabel_; }
    eng::LabelTTF* getLockedNote() const { return lockedNote_; }
    eng::Node* getWheel() const { return wheel_; }
    eng::Sprite* getLeftArrow() const { return leftArrow_; }
    eng::Sprite* getRightArrow() const { return rightArrow_; }
    eng::Sprite* getTitleFrame() const { return titleFrame_; }
    eng::Sprite* getNamePlate() const { return namePlate_; }
    eng::Node* getToolButton() const { return sideButtons_[0]; }
    eng::Node* getMoreGamesButton() const { return sideButtons_[1]; }
    eng::Node* getHelpButton() const { return sideButtons_[2]; }
    eng::Node* getThirdButton() const { return sideButtons_[3]; }
    eng::ParticleSystem* getBubbles() const { return bubble_; }
    const std::string& getBackgroundPath(int index) const { return bgPaths_[index]; }

protected:
    LoginMainLayer() = default;
    bool init() override;

private:
    void setChannelButtons();
    void startEntrance();
    void openOnPlayersLocation();
    void ShowLockedNote();
    // The arrow is shown and not fading away: only then does it answer taps.
    static bool ArrowAnswers(const eng::Sprite* arrow);

    int index_ = 0;
    std::array<std::string, 4> bgPaths_;
    std::array<std::string, 4> titleFrames_;
    bool starting_ = false;
    bool firstTitleRunning_ = true;
    bool pendingLock_ = false;
    bool changing_ = false;
    bool sailPressed_ = false, leftPressed_ = false, rightPressed_ = false;

    // Owned by the scene graph.
    LoginSprite* background_ = nullptr;
    eng::LayerColor* fade_ = nullptr;
    eng::Sprite* logo_ = nullptr;
    eng::Node* wheel_ = nullptr;
    eng::Sprite* sail_ = nullptr;
    eng::Sprite* sailPicture_ = nullptr;
    eng::Node* lockBadge_ = nullptr;
    eng::LabelAtlas* lockLabel_ = nullptr;
    eng::LabelTTF* lockedNote_ = nullptr;
    eng::Sprite* namePlate_ = nullptr;
    eng::Sprite* titleFrame_ = nullptr;
    eng::Sprite* leftArrow_ = nullptr;
    eng::Sprite* rightArrow_ = nullptr;
    eng::Sprite* leftPreview_ = nullptr;
    eng::Sprite* rightPreview_ = nullptr;
    std::array<eng::Node*, 4> sideButtons_{};  // tool, more games, help, third
    eng::ParticleSystem* bubble_ = nullptr;
};
