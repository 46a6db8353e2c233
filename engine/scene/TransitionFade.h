#pragma once
// Changes scenes through a colour: the old scene fades out to the colour over the first half of the
// duration, then the new one fades in from it. Run it with Director::replaceScene(TransitionFade::create(
// seconds, scene)). The new scene enters when the transition starts; the old one exits (and is cleaned up)
// and the new one hears onEnterTransitionDidFinish when it ends. Input is dropped meanwhile.
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace eng {

class TransitionFade : public Scene {
public:
    // duration in seconds; null when scene is null.
    static RefPtr<TransitionFade> create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool isTransition() const override { return true; }

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    // Set by the Director when the transition starts.
    void setOutScene(Scene* scene) { outScene_ = scene; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;

protected:
    TransitionFade() = default;

private:
    RefPtr<Scene> inScene_, outScene_;
    RefPtr<LayerColor> overlay_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace eng
