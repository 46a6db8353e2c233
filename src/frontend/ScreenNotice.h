#pragma once
// A short notice over the running scene: one line of text on a dark plate near the top of the screen for
// a few seconds, then it fades. It follows a change of scenes (the notice is moved onto the new scene), is
// timed by the Director's own clock (a paused game still shows it), and a new notice replaces the one
// showing. Anything may raise one with ScreenNotice::Show or, without including UI, NoticeBoard::Post.
#include <string>

#include "base/Observer.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/sched/Scheduler.h"

namespace eng {
class LabelTTF;
}

class ScreenNotice : public Observer {
public:
    static constexpr float SHOW_SECONDS = 3.0f;
    static constexpr float FADE_SECONDS = 0.4f;
    static constexpr int Z_ORDER = 100000;  // above every panel of every scene
    static constexpr const char* NODE_NAME = "ScreenNotice";

    // Starts listening to the notice board (the launch does it once); Uninstall stops and removes the notice.
    static void Install();
    static void Uninstall();
    static ScreenNotice* GetInstance();  // null when not installed
    static void Show(const std::string& text);

    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override;

    // What is showing now; empty when nothing is.
    const std::string& getText() const { return text_; }
    eng::Node* getNode() const { return node_.get(); }
    float getRemaining() const { return remaining_; }

private:
    ScreenNotice();
    ~ScreenNotice() override;
    void build();
    void tick(float dt);
    void hide();

    eng::RefPtr<eng::Node> node_;
    eng::RefPtr<eng::LabelTTF> label_;
    eng::RefPtr<eng::Node> plate_;
    eng::RefPtr<eng::Scheduler> scheduler_;
    std::string text_;
    float remaining_ = 0;
    int tickKey_ = 0;
};
