#pragma once
// The location's sea under everything else, drawn with the water shader, changed with a fade.
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class BackgroundLayer : public eng::Layer {
public:
    static constexpr const char* kDefaultPicture = "image/Background_001.jpg";
    static constexpr const char* kWaterProgram = "back";

    static eng::RefPtr<BackgroundLayer> create();
    bool init() override;

    void SetBGTexture(const std::string& path);
    // On: the water program (built once and cached as "back"); off: the standard sprite program.
    void SetShader(bool on);
    // Fades out in 1 s, takes the new picture, fades in in 1 s, then calls `callback`. The water shader is
    // off from then on.
    void ChangeBG(std::function<void()> callback, const std::string& path);

    eng::Sprite* GetBackgroundSprite() const { return background_; }
    const std::string& GetPendingPath() const { return pendingPath_; }

protected:
    BackgroundLayer() = default;

private:
    void ChangeBGSprite();
    void ChangeFinish();
    // The picture covers the visible area whatever its aspect.
    void fitToScreen();

    eng::Sprite* background_ = nullptr;  // a child
    std::string pendingPath_;
    std::function<void()> finishCallback_;
};
