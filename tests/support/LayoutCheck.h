#pragma once
// Reads a drawn screen as a player does: walks the running scene graph in drawing order and reports text
// or buttons cut by the edge of the visible area, text covered by something drawn above it, and texts that
// overlap one another. Text is every label with a string and every picture whose art is lettering (the
// list below); a button is a menu item or a picture from the button list.
//
//   LayoutCheck check(scene, dialog);     // what the player sees of `dialog` (or the whole scene)
//   check.Allow("name", "why");           // an element, by node name or picture, that may break a rule
//   EXPECT_EQ(check.Faults(), "") << ...;  // one line per fault
//   check.Covering(screen);               // an overlay's faults: what of `screen` it hides
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

class LayoutCheck {
public:
    enum class Kind { Text, Button, Picture };
    struct Element {
        eng::Node* node = nullptr;
        eng::Rect box;     // on the screen, design units, clipped by any clipping node above it
        std::string id;    // node name, else the picture or the label's text
        std::string path;  // ids from the scene down, for the fault lines
        Kind kind = Kind::Picture;
        bool inSubject = false;
        size_t order = 0;  // drawing order, later above
    };

    // Pictures whose art is lettering: read as text.
    static const std::set<std::string>& TextPictures() {
        static const std::set<std::string> names = {"logo_font.png",
                                                    "LoginTitle_1.png",
                                                    "LoginTitle_2.png",
                                                    "LoginTitle_3.png",
                                                    "LoginTitle_4.png",
                                                    "lv.png",
                                                    "title_daily attendance.png",
                                                    "day_1th.png",
                                                    "day_2th.png",
                                                    "day_3th.png",
                                                    "day_4th.png",
                                                    "day_5th.png",
                                                    "day_6th.png",
                                                    "day_7th.png",
                                                    "image_7.png",
                                                    "word_31.png",
                                                    "word_32.png",
                                                    "word_33.png",
                                                    "word_35.png",
                                                    "information_1.png",
                                                    "shop.png",
                                                    "word_08.png",
                                                    "gold shortage.png",
                                                    "title_unlock.png",
                                                    "button_sail.png",
                                                    "font_01.png",
                                                    "font_02.png",
                                                    "font_03.png",
                                                    "font_04.png",
                                                    "font_23.png",
                                                    "button_Confirm.png",
                                                    "button_Confirm_01.png",
                                                    "title_stored value.png",
                                                    "text_1.png",
                                                    "title_systenset.png",
                                                    "text_3.png",
                                                    "text_4.png",
                                                    "on.png",
                                                    "off.png",
                                                    "button_returns.png",
                                                    "button_customer service.png",
                                                    "dialog_title_quit.png",
                                                    "dialog_text_quit.png",
                                                    "dialog_btn_quit.png",
                                                    "dialog_btn_stay.png",
                                                    "dialog_btn_get.png",
                                                    "dialog_btn_buy.png",
                                                    "dialog_title_best.png",
                                                    "dialog_text_best.png",
                                                    "dialog_price_best.png",
                                                    "dialog_title_item.png",
                                                    "dialog_text_item.png",
                                                    "vip_title.png",
                                                    "vip_text.png",
                                                    "vip_get.png",
                                                    "bonus_small.png",
                                                    "bonus_mid.png",
                                                    "bonus_big.png",
                                                    "levelup_text.png",
                                                    "unlock_item.png",
                                                    "unlock_cannon.png",
                                                    "unlock_skill.png",
                                                    "unlock_bonus.png",
                                                    "unlock_done.png",
                                                    "question mark.png",
                                                    "bang.png",
                                                    "title_paused.png",
                                                    "title_help.png",
                                                    "button_resume.png",
                                                    "button_help.png"};
        return names;
    }
    // Pictures a player taps (the lettered ones above count as buttons too where they are tapped), and the
    // hand that points at them: all of it must be on the screen.
    static const std::set<std::string>& ButtonPictures() {
        static const std::set<std::string> names = {"tool_bg.png",
                                                    "buttn_3.png",
                                                    "sail.png",
                                                    "arrow.png",
                                                    "tool_1_2.png",
                                                    "more game.png",
                                                    "uiback_1.png",
                                                    "uiback_2.png",
                                                    "pause.png",
                                                    "lock.png",
                                                    "speed.png",
                                                    "card_1.png",
                                                    "card_2.png",
                                                    "card_3.png",
                                                    "card_4.png",
                                                    "card_5.png",
                                                    "card_6.png",
                                                    "GiftIcon.png",
                                                    "VIPIcon.png",
                                                    "VIPIcon_black.png",
                                                    "button.png",
                                                    "backgruond_3.png",
                                                    "backgruond_3_black.png",
                                                    "finger_01.png",
                                                    "slider_knob.png"};
        return names;
    }

    // `subject` is the part of the screen under test (a dialog, the HUD); null reads the whole scene.
    explicit LayoutCheck(eng::Node* scene, eng::Node* subject = nullptr) {
        auto* director = eng::Director::getInstance();
        const eng::Vec2 origin = director->getVisibleOrigin();
        const eng::Size size = director->getVisibleSize();
        visible_ = eng::Rect(origin, size);
        const eng::Rect everywhere(-1e6f, -1e6f, 2e6f, 2e6f);
        Walk(scene, eng::AffineTransform(), subject ? subject == scene : true, subject, everywhere, "");
        // Commands execute sorted by global z-order, stable: the same here.
        std::stable_sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
            return a.node->getGlobalZOrder() < b.node->getGlobalZOrder();
        });
        for (size_t i = 0; i < elements_.size(); ++i) elements_[i].order = i;
    }

    // `what` is a node name or a picture name; the reason is what a reader of the test needs to know.
    LayoutCheck& Allow(const std::string& what, const std::string& reason) {
        allowed_[what] = reason;
        return *this;
    }

    const std::vector<Element>& Elements() const { return elements_; }
    // The texts of the subject, for a test that wants to know what was read.
    std::vector<const Element*> Texts() const {
        std::vector<const Element*> out;
        for (const Element& e : elements_)
            if (e.inSubject && e.kind == Kind::Text) out.push_back(&e);
        return out;
    }

    // One line per fault; empty when the screen reads right.
    std::string Faults() const {
        std::ostringstream out;
        for (const Element& e : elements_) {
            if (!e.inSubject || IsAllowed(e) || e.kind == Kind::Picture) continue;
            if (!Inside(e.box, visible_)) out << "cut by the screen's edge: " << Describe(e) << "\n";
        }
        for (const Element& text : elements_) {
            if (!text.inSubject || text.kind != Kind::Text || IsAllowed(text)) continue;
            for (const Element& above : elements_) {
                if (above.order <= text.order || IsAllowed(above) || Related(text, above)) continue;
                if (!Overlap(text.box, above.box)) continue;
                if (above.kind == Kind::Text) {
                    if (above.inSubject)
                        out << "texts overlap: " << Describe(text) << " / " << Describe(above) << "\n";
                    continue;
                }
                // A frame or backdrop drawn around the whole text is its own.
                if (Contains(above.box, text.box)) continue;
                out << "text covered: " << Describe(text) << " under " << Describe(above) << "\n";
            }
        }
        return out.str();
    }

    // For an overlay that must leave the screen under it usable (a notice): one line per text or button of
    // `beneath` that the subject draws over. A colour layer only darkens and hides nothing.
    std::string Covering(const eng::Node* beneath) const {
        std::ostringstream out;
        for (const Element& below : elements_) {
            if (below.inSubject || below.kind == Kind::Picture || IsAllowed(below) || !Within(below.node, beneath))
                continue;
            for (const Element& above : elements_) {
                if (!above.inSubject || above.order <= below.order || IsAllowed(above)) continue;
                if (dynamic_cast<eng::LayerColor*>(above.node) || !Overlap(below.box, above.box)) continue;
                out << "covers: " << Describe(below) << " under " << Describe(above) << "\n";
                break;
            }
        }
        return out.str();
    }

    // The list of what was read, one line each, for a failing test's message.
    std::string Listing() const {
        std::ostringstream out;
        for (const Element& e : elements_)
            if (e.inSubject)
                out << (e.kind == Kind::Text ? "T " : e.kind == Kind::Button ? "B " : "P ") << Describe(e) << "\n";
        return out.str();
    }

    // Boxes overlap when they share more than this in both directions (design units): outlines and
    // shadows of lettering may touch.
    static constexpr float kSlack = 3;

private:
    // The sheet's frame name, else the picture file's name (a sprite made from a whole picture).
    static std::string FrameName(const eng::Sprite* sprite) {
        if (!sprite->getTexture()) return {};
        std::string name =
            eng::SpriteFrameCache::getInstance()->nameOfFrame(sprite->getTexture(), sprite->getTextureRect());
        if (!name.empty()) return name;
        const std::string& path = sprite->getTexture()->getPath();
        return path.substr(path.find_last_of('/') + 1);
    }
    static bool Inside(const eng::Rect& box, const eng::Rect& area) {
        return box.getMinX() >= area.getMinX() - 0.5f && box.getMaxX() <= area.getMaxX() + 0.5f &&
               box.getMinY() >= area.getMinY() - 0.5f && box.getMaxY() <= area.getMaxY() + 0.5f;
    }
    static bool Contains(const eng::Rect& outer, const eng::Rect& inner) {
        return Inside(inner, eng::Rect(outer.origin.x - kSlack, outer.origin.y - kSlack,
                                       outer.size.width + 2 * kSlack, outer.size.height + 2 * kSlack));
    }
    static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
        const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        return w > kSlack && h > kSlack;
    }
    static eng::Rect Intersect(const eng::Rect& a, const eng::Rect& b) {
        const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
        const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
        return eng::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    // Ancestors and descendants are one element's parts: a label on its button, a badge's digits.
    static bool Related(const Element& a, const Element& b) {
        for (eng::Node* n = a.node->getParent(); n; n = n->getParent())
            if (n == b.node) return true;
        for (eng::Node* n = b.node->getParent(); n; n = n->getParent())
            if (n == a.node) return true;
        return false;
    }
    static bool Within(const eng::Node* node, const eng::Node* ancestor) {
        for (const eng::Node* n = node; n; n = n->getParent())
            if (n == ancestor) return true;
        return false;
    }
    bool IsAllowed(const Element& e) const {
        if (allowed_.count(e.id)) return true;
        for (eng::Node* n = e.node; n; n = n->getParent())
            if (!n->getName().empty() && allowed_.count(n->getName())) return true;
        return false;
    }
    static std::string Describe(const Element& e) {
        std::ostringstream out;
        out << e.path << " [" << std::lround(e.box.getMinX()) << "," << std::lround(e.box.getMinY()) << " "
            << std::lround(e.box.size.width) << "x" << std::lround(e.box.size.height) << "]";
        return out.str();
    }

    void Walk(eng::Node* node, const eng::AffineTransform& parentToWorld, bool inSubject, eng::Node* subject,
              eng::Rect clip, const std::string& parentPath) {
        if (!node->isVisible()) return;
        if (node == subject) inSubject = true;
        const eng::AffineTransform toWorld = node->getNodeToParentTransform().then(parentToWorld);
        if (auto* clipping = dynamic_cast<eng::ClippingNode*>(node);
            clipping && clipping->getStencil() && !clipping->isInverted()) {
            eng::Node* stencil = clipping->getStencil();
            const eng::Size s = stencil->getContentSize();
            clip = Intersect(clip, stencil->getNodeToParentTransform().then(toWorld).applyRect(
                                       eng::Rect(0, 0, s.width, s.height)));
        }
        Element e;
        e.node = node;
        e.inSubject = inSubject;
        const bool draws = Classify(node, e);
        const std::string path = parentPath.empty() ? e.id : parentPath + "/" + e.id;
        e.path = path;
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            Walk(children[i].get(), toWorld, inSubject, subject, clip, path);
        if (draws && node->getDisplayedOpacity() > 8) {
            const eng::Size s = node->getContentSize();
            e.box = Intersect(toWorld.applyRect(eng::Rect(0, 0, s.width, s.height)), clip);
            if (e.box.size.width > 0.5f && e.box.size.height > 0.5f) elements_.push_back(e);
        }
        for (; i < children.size(); ++i) Walk(children[i].get(), toWorld, inSubject, subject, clip, path);
    }

    // Whether the node draws anything of its own; fills its kind and id.
    static bool Classify(eng::Node* node, Element& e) {
        e.id = node->getName();
        auto labelled = [&](const std::string& text) {
            e.kind = Kind::Text;
            if (e.id.empty()) e.id = "\"" + text + "\"";
            return !text.empty();
        };
        if (auto* l = dynamic_cast<eng::LabelTTF*>(node)) return labelled(l->getString());
        if (auto* l = dynamic_cast<eng::LabelBMFont*>(node)) return labelled(l->getString());
        if (auto* l = dynamic_cast<eng::LabelAtlas*>(node)) return labelled(l->getString());
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
            const std::string frame = FrameName(sprite);
            if (e.id.empty()) e.id = frame.empty() ? "sprite" : frame;
            if (TextPictures().count(frame))
                e.kind = Kind::Text;
            else if (ButtonPictures().count(frame))
                e.kind = Kind::Button;
            // A picture of a progress timer draws through the timer.
            return sprite->getTexture() != nullptr && !dynamic_cast<eng::ProgressTimer*>(node->getParent());
        }
        if (dynamic_cast<eng::MenuItem*>(node)) {
            e.kind = Kind::Button;
            if (e.id.empty()) e.id = "menu item";
            return true;
        }
        if (auto* layer = dynamic_cast<eng::LayerColor*>(node)) {
            if (e.id.empty()) e.id = "colour layer";
            return layer->getDisplayedOpacity() > 8;
        }
        if (dynamic_cast<eng::Scale9Sprite*>(node) || dynamic_cast<eng::ProgressTimer*>(node)) {
            if (e.id.empty()) e.id = dynamic_cast<eng::ProgressTimer*>(node) ? "progress" : "panel";
            return true;
        }
        if (dynamic_cast<eng::ParticleSystem*>(node)) {
            if (e.id.empty()) e.id = "particles";
            return false;  // sparkles pass over everything and never hide it
        }
        if (e.id.empty()) e.id = "node";
        return false;
    }

    eng::Rect visible_;
    std::vector<Element> elements_;
    std::map<std::string, std::string> allowed_;
};
