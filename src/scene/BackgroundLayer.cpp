/*
 * Shows one picture behind the play, scaled to cover the view, and swaps it during a fade. The
 * sprite made in init serves for the whole life of the layer; later pictures only replace its
 * texture, and each replacement runs fitToScreen again. ChangeBG keeps the new path and the
 * callback in members until the steps of its action sequence read them, so it handles one change
 * at a time.
 */
#include "scene/BackgroundLayer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/cache/ShaderCache.h"
#include "engine/platform/Director.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Sprite.h"

eng::RefPtr<BackgroundLayer> BackgroundLayer::create() {
    eng::RefPtr<BackgroundLayer> layer(new BackgroundLayer());
    return layer->init() ? layer : nullptr;
}

bool BackgroundLayer::init() {
    if (!eng::Layer::init()) return false;
    setName("BackgroundLayer");
    eng::Image::setPVRImagesHavePremultipliedAlpha(true);
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create(kDefaultPicture);
    background_ = sprite.get();
    background_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    background_->setPosition(visible.width / 2, visible.height / 2);
    addChild(sprite);
    fitToScreen();
    SetShader(true);
    return true;
}

// Takes the larger of the two ratios, so the picture overlaps the view rather than leaving a gap.
// A 1024 by 768 picture on a 1136 by 640 view scales by 1.109 and loses 106 units at the top and
// at the bottom. A sprite without a size keeps its scale, which avoids a division by zero.
void BackgroundLayer::fitToScreen() {
    eng::Size size = background_->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    background_->setScale(std::max(visible.width / size.width, visible.height / size.height));
}

void BackgroundLayer::SetBGTexture(const std::string& path) {
    background_->setTexture(path);
    if (eng::Texture2D* texture = background_->getTexture()) {
        eng::Size size = texture->getContentSize();
        // The sprite would otherwise keep showing the rectangle of the old picture, which is wrong
        // when the sizes differ.
        background_->setTextureRect(eng::Rect(0, 0, size.width, size.height));
    }
    fitToScreen();
}

void BackgroundLayer::SetShader(bool on) {
    eng::ShaderCache* cache = eng::ShaderCache::getInstance();
    if (!on) {
        background_->setShaderProgram(cache->getProgram(eng::ShaderCache::kPositionTextureColor));
        return;
    }
    eng::ShaderProgram* program = cache->getProgram(kWaterProgram);
    if (!program) {
        eng::RefPtr<eng::ShaderProgram> made =
            eng::ShaderProgram::create(kWaterProgram, "shader/Water.vsh", "shader/Water.fsh");
        if (made) {
            made->bindAttribute("a_position", eng::ShaderProgram::kAttribPosition);
            made->bindAttribute("a_texCoord", eng::ShaderProgram::kAttribTexCoord);
            // The program is put in the cache before made goes out of scope, because the raw
            // pointer is used after this block.
            cache->addProgram(made.get(), kWaterProgram);
            program = made.get();
        }
    }
    background_->setShaderProgram(program);
}

void BackgroundLayer::ChangeBG(std::function<void()> callback, const std::string& path) {
    SetShader(false);
    finishCallback_ = std::move(callback);
    pendingPath_ = path;
    background_->runAction(
        eng::Sequence::create({eng::FadeOut::create(1.0f), eng::CallFunc::create([this] { ChangeBGSprite(); }),
                               eng::FadeIn::create(1.0f), eng::CallFunc::create([this] { ChangeFinish(); })})
            .get());
}

void BackgroundLayer::ChangeBGSprite() { SetBGTexture(pendingPath_); }

void BackgroundLayer::ChangeFinish() {
    // The callback is moved out before it is called, so it may start another ChangeBG without its
    // new callback being cleared here.
    std::function<void()> callback = std::move(finishCallback_);
    finishCallback_ = nullptr;
    if (callback) callback();
}
