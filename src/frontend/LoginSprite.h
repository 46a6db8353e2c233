#pragma once
// The location screen's full-screen sea: a sprite that carries its own time for the water shaders and
// hands it to them as "a_time" every time it is drawn.
#include "engine/scene/Sprite.h"

class LoginSprite : public eng::Sprite {
public:
    // A missing picture gives an empty sprite (logged), never null.
    static eng::RefPtr<LoginSprite> create(const std::string& imageFile);

    double getzwaytime() const { return time_; }
    void setzwaytime(double t) { time_ = t; }
    // Adds dt (seconds) while the time is below 2.9.
    void addtime(float dt);

    // Advances the time (fast at first, slower later) and publishes it to the program.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld, uint32_t flags) override;

private:
    LoginSprite() = default;
    // Advances the time as one drawn frame does.
    void advanceDrawTime();

    double time_ = 0;
};
