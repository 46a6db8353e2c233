/*
 * Counts textures as the cache delivers them and ends the load with the last one. init builds the
 * overlay once; LoadImageX attaches it to a scene, loadCallBack counts, and loadingFinished runs
 * the callback and detaches it. loading_ guards this cycle: a second start and stray textures are
 * ignored.
 */
#include "frontend/ProgressBar.h"

#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

ProgressBar* ProgressBar::getInstance() {
    if (!instance_) {
        instance_ = new ProgressBar();
        instance_->init();
    }
    return instance_;
}

// instance_ is cleared before the delete, so hasInstance already answers false while the object is
// being destroyed.
void ProgressBar::destroyInstance() {
    ProgressBar* p = instance_;
    instance_ = nullptr;
    delete p;
}

// A scene may still hold the overlay, which would otherwise stay on top of it.
ProgressBar::~ProgressBar() {
    if (overlay_) overlay_->removeFromParent();
}

bool ProgressBar::init() {
    eng::Size size = eng::Director::getInstance()->getWinSize();
    overlay_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, kOverlayOpacity), size.width, size.height);
    overlay_->setLocalZOrder(kOverlayZOrder);
    eng::Vec2 centre(size.width / 2, size.height / 2);

    background_ = eng::Sprite::createWithSpriteFrameName("progress_bg.png");
    background_->setPosition(centre);
    overlay_->addChild(background_.get());

    // A bar filling from left to right.
    bar_ = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("progress_bar.png").get());
    bar_->setType(eng::ProgressTimer::Type::Bar);
    bar_->setMidpoint(eng::Vec2(0, 0));
    bar_->setBarChangeRate(eng::Vec2(1, 0));
    bar_->setPosition(centre);
    bar_->setPercentage(1);
    overlay_->addChild(bar_.get());
    return true;
}

float ProgressBar::getPercentage() const { return bar_->getPercentage(); }

void ProgressBar::LoadImageX(eng::Scene* scene, std::function<void()> callback,
                             const std::vector<std::string>& paths) {
    if (loading_) return;
    if (!scene) {
        eng::log("ProgressBar: no scene to cover; nothing loaded");
        return;
    }
    loading_ = true;
    callback_ = std::move(callback);
    scene_ = scene;
    scene->addChild(overlay_.get(), kOverlayZOrder);
    // Set before the first request, so that even a texture delivered at once is compared with the
    // full count.
    total_ = static_cast<int>(paths.size());
    // With no paths no texture would ever arrive to end the load.
    if (total_ == 0) {
        loadingFinished();
        return;
    }
    for (const std::string& path : paths)
        eng::TextureCache::getInstance()->addImageAsync(path, [](eng::Texture2D* texture) {
            // The bar may be gone by the time a texture arrives (shutdown during a load).
            if (ProgressBar::hasInstance()) ProgressBar::getInstance()->loadCallBack(texture);
        });
}

void ProgressBar::loadCallBack(eng::Texture2D* texture) {
    if (!loading_) return;
    (void)texture;  // a failed load was logged by the cache; it still counts
    ++loaded_;
    // 3 of 4 textures give 75; the casts keep the division from truncating to 0.
    bar_->setPercentage(static_cast<float>(loaded_) / static_cast<float>(total_) * 100.0f);
    if (loaded_ >= total_) loadingFinished();
}

void ProgressBar::loadingFinished() {
    if (!loading_) return;
    // Moved out so that its captures are freed on return. loading_ is still true during the call,
    // so a LoadImageX from inside the callback is ignored.
    std::function<void()> callback = std::move(callback_);
    callback_ = nullptr;
    // The callback runs while the overlay still covers the scene.
    if (callback) callback();
    loaded_ = 0;
    total_ = 0;
    overlay_->removeFromParent();
    scene_ = nullptr;
    loading_ = false;
}
