/*
 * Steps the water's time once per draw and stores it as a_time before the base class draws.
 */
#include "frontend/LoginSprite.h"

eng::RefPtr<LoginSprite> LoginSprite::create(const std::string& imageFile) {
    eng::RefPtr<LoginSprite> sprite(new LoginSprite());
    if (!sprite->init()) return nullptr;
    sprite->setTexture(imageFile);
    return sprite;
}

void LoginSprite::addtime(float dt) {
    if (time_ < 2.9) time_ += dt;
}

void LoginSprite::advanceDrawTime() {
    // Past 1.2 both lines add, 0.004 per draw; up to 0.5 it is 0.015, in between 0.003.
    if (time_ > 1.2) time_ += 0.001;
    time_ += time_ <= 0.5 ? 0.015 : 0.003;
}

void LoginSprite::draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld, uint32_t flags) {
    advanceDrawTime();
    getUniforms()["a_time"] = {static_cast<float>(time_)};
    Sprite::draw(renderer, nodeToWorld, flags);
}
