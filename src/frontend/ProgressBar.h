#pragma once
// The loading bar: preloads textures in the background under a dimmed overlay with a progress bar, then
// calls the caller back. Created and destroyed with the managers.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {
class LayerColor;
class ProgressTimer;
class Scene;
class Sprite;
class Texture2D;
}  // namespace eng

class ProgressBar {
public:
    // The single object, created and initialised on first use.
    static ProgressBar* getInstance();
    static void destroyInstance();
    static bool hasInstance() { return instance_ != nullptr; }

    bool init();

    // Covers `scene` (not owned; it must outlive the load) and loads `paths` asynchronously; `callback`
    // runs once the last texture has arrived, while the overlay still covers the scene. Ignored while a
    // load runs.
    void LoadImageX(eng::Scene* scene, std::function<void()> callback, const std::vector<std::string>& paths);
    // One texture arrived (null when it could not be loaded: it still counts, so the load always ends).
    void loadCallBack(eng::Texture2D* texture);
    void loadingFinished();

    // Percent shown by the bar, 0..100.
    float getPercentage() const;
    bool isLoading() const { return loading_; }
    eng::LayerColor* getOverlay() const { return overlay_.get(); }
    eng::ProgressTimer* getBar() const { return bar_.get(); }

    static constexpr int kOverlayZOrder = 100;
    static constexpr uint8_t kOverlayOpacity = 200;

private:
    ProgressBar() = default;
    ~ProgressBar();

    static inline ProgressBar* instance_ = nullptr;

    eng::RefPtr<eng::LayerColor> overlay_;
    eng::RefPtr<eng::Sprite> background_;
    eng::RefPtr<eng::ProgressTimer> bar_;
    std::function<void()> callback_;
    eng::Scene* scene_ = nullptr;
    int total_ = 0;
    int loaded_ = 0;
    bool loading_ = false;
};
