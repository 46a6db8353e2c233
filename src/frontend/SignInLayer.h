#pragma once
// The seven-day sign-in panel: shows the rewards, marks claimed days and reports taps on the notifier
// "SignInLayer": 0 with the day ("1".."7") when a box is tapped, 1 when the close button is. The scene
// checks the claim and grants the reward.
#include <array>

#include "base/Notifier.h"
#include "engine/scene/LayerColor.h"

namespace eng {
class LabelTTF;
class Scale9Sprite;
class Sprite;
}  // namespace eng

class SignInLayer : public eng::LayerColor, public Notifier {
public:
    static eng::RefPtr<SignInLayer> create();

    void Show() { setVisible(true); }
    void Close() { setVisible(false); }
    // Marks days 1..count as claimed.
    void SetData(int count);
    // Stamps the day (the stamp drops from scale 3 to 1 in 0.3 s) and closes the panel.
    void SignIn(int day);

    // Says when a day that is not today's opens (or that it is taken), for a moment.
    void ShowDayNote(int day);

    int getSignedCount() const { return count_; }
    // The day marked as today's, 0 when none is.
    int getToday() const { return today_; }
    eng::LabelTTF* getDayNote() const { return note_; }
    eng::Node* getPanel() const { return panel_; }
    eng::Node* getCloseButton() const { return close_; }
    // Day 1..7.
    eng::Node* getDayBox(int day) const { return day >= 1 && day <= 7 ? boxes_[day - 1].box : nullptr; }
    eng::Node* getVeil(int day) const { return day >= 1 && day <= 7 ? boxes_[day - 1].veil : nullptr; }
    eng::Node* getStamp(int day) const { return day >= 1 && day <= 7 ? boxes_[day - 1].stamp : nullptr; }

protected:
    SignInLayer() = default;
    bool init() override;

private:
    struct DayBox {
        eng::Node* box = nullptr;  // all owned by the scene graph
        eng::Node* veil = nullptr;
        eng::Node* stamp = nullptr;
    };
    void mark(int day);
    void markToday(int day);
    static constexpr int kTodayTag = 71;

    int count_ = 0;
    int today_ = 0;
    eng::LabelTTF* note_ = nullptr;
    eng::Node* panel_ = nullptr;
    eng::Node* close_ = nullptr;
    std::array<DayBox, 7> boxes_;
};
