#pragma once
// The desktop's stand-in for a phone's store sheet: a modal "Buy <product> for <price>?" with Buy and
// Cancel over whatever scene runs. It answers once: Buy or Cancel, or Cancel when its scene goes away
// with the question still open.
#include <functional>
#include <string>

#include "engine/scene/LayerColor.h"

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng

class StoreSheet : public eng::LayerColor {
public:
    using Answer = std::function<void(bool buy)>;

    // Opens a sheet over the running scene; null (and the answer Cancel at once) when no scene runs.
    static StoreSheet* Ask(const std::string& product, int price, Answer answer);
    // "Buy Starter Pack for $19?" (a product without a name is "this").
    static std::string Question(const std::string& product, int price);

    // What a tap on the buttons does (the buttons' own answers).
    void Buy() { close(true); }
    void Cancel() { close(false); }

    eng::LabelTTF* getQuestionLabel() const { return question_; }
    eng::Sprite* getBuyButton() const { return buy_; }
    eng::Sprite* getCancelButton() const { return cancel_; }

    void onExit() override;

    // Above every panel of the scene.
    static constexpr int kZOrder = 100000;

private:
    StoreSheet() = default;
    bool initWith(const std::string& question, Answer answer);
    void close(bool buy);

    Answer answer_;
    eng::LabelTTF* question_ = nullptr;
    eng::Sprite* buy_ = nullptr;
    eng::Sprite* cancel_ = nullptr;
};
