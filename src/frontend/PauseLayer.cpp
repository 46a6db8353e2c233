/*
 * Builds a dimmed full-screen layer with a centred panel and two button sprites, and turns touches
 * and ClosePanel into notifier events. The layer changes no game state and does not remove itself:
 * whoever listens acts on the events. The touch listener is bound to the layer's place in the
 * scene graph and works on the node pointers that init stores first.
 */
#include "frontend/PauseLayer.h"

#include "base/TouchHit.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

eng::RefPtr<PauseLayer> PauseLayer::create() {
    eng::RefPtr<PauseLayer> layer(new PauseLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool PauseLayer::init() {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 120), size.width, size.height)) return false;
    SetName("PauseLayer");
    setName("PauseLayer");

    const eng::Size ps(460, 330);
    auto panel = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    panel->setContentSize(ps);
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get(), 1);
    panel_ = panel.get();

    // Positions are in the panel's own space, counted from its lower left corner: the title lands
    // at (230, 280).
    auto title = eng::Sprite::createWithSpriteFrameName("title_paused.png");
    title->setPosition(ps.width / 2, ps.height - 50);
    panel->addChild(title.get(), 2);

    auto resume = eng::Sprite::createWithSpriteFrameName("button_resume.png");
    resume->setPosition(ps.width / 2, 170);
    panel->addChild(resume.get(), 2);
    resume_ = resume.get();

    auto help = eng::Sprite::createWithSpriteFrameName("button_help.png");
    help->setPosition(ps.width / 2, 80);
    panel->addChild(help.get(), 2);
    help_ = help.get();

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning false while hidden lets the touch go on to other listeners. While shown, the touch
    // is stopped and claimed even when it hits neither button, so a tap beside them does nothing.
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        event->stopPropagation();
        if (TouchHit::Hits(resume_, touch))
            Notify(EVENT_RESUME, "");
        else if (TouchHit::Hits(help_, touch))
            Notify(EVENT_HELP, "");
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

void PauseLayer::ClosePanel() {
    eng::RefPtr<PauseLayer> self(this);  // the host removes the panel while it hears the event
    Notify(EVENT_RESUME, "");
}
