#pragma once
// A nine-slice sprite: the corners keep their size, the edges stretch along, the centre stretches both
// ways. Cap insets are a rect in the picture's pixels from its top-left: its origin gives the left and top
// caps, its size the stretched centre. A zero rect puts the centre in the middle third.
// Trimmed sheet frames are sliced as their stored rect (the transparent trim is not restored).
#include <string>

#include "engine/cache/SpriteFrame.h"
#include "engine/scene/QuadListNode.h"

namespace eng {

class Scale9Sprite : public QuadListNode {
public:
    // Empty (nothing drawn) when the picture or frame is missing; logged.
    static RefPtr<Scale9Sprite> create(const std::string& imageFile, const Rect& capInsets = Rect::ZERO);
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                          const Rect& capInsets = Rect::ZERO);
    static RefPtr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The drawn size; same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The picture's own size.
    Size getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }
    void setContentSize(const Size& size) override;

protected:
    Scale9Sprite() = default;
    void rebuild();

    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
};

}  // namespace eng
