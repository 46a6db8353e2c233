/*
 * Cuts a sprite frame into a three by three grid and stores the cells as quads that fill the
 * node's content size. The creators funnel into createWithSpriteFrame. A new frame, cap insets or
 * size ends in rebuild, which discards the old quads and computes them afresh for the base class
 * to draw.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"

namespace eng {

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    RefPtr<Scale9Sprite> s(new Scale9Sprite());
    if (!s->init()) return nullptr;
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Set before the frame, because setSpriteFrame already builds the quads from the insets.
    s->capInsets_ = capInsets;
    if (frame) s->setSpriteFrame(frame);
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& imageFile, const Rect& capInsets) {
    RefPtr<SpriteFrame> frame;
    if (Texture2D* t = TextureCache::getInstance()->addImage(imageFile))
        frame = SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
    return createWithSpriteFrame(frame.get(), capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName), capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Scale9Sprite: null sprite frame");
        return;
    }
    frame_ = frame;
    setQuadTexture(frame->getTexture());
    // Calls the base version so that the quads are built once, by the rebuild below, and not in
    // the override too. A new frame also replaces any size set earlier with its own.
    Node::setContentSize(frame->getRect().size);
    rebuild();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    rebuild();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

void Scale9Sprite::rebuild() {
    clearQuads();
    if (!frame_ || !texture_) return;
    const Rect& fr = frame_->getRect();
    const float ow = fr.size.width, oh = fr.size.height;
    Rect ci = capInsets_;
    // Insets that are empty or reach outside the picture fall back to the middle third; capInsets_
    // itself stays as given, so it is tried again with the next frame.
    if (ci.size.width <= 0 || ci.size.height <= 0 || ci.getMaxX() > ow || ci.getMaxY() > oh || ci.origin.x < 0 ||
        ci.origin.y < 0)
        ci = Rect(ow / 3, oh / 3, ow / 3, oh / 3);
    // Picture columns and rows (pixels from the top-left).
    const float srcX[4] = {0, ci.getMinX(), ci.getMaxX(), ow};
    const float srcY[4] = {0, ci.getMinY(), ci.getMaxY(), oh};
    const float left = srcX[1], right = ow - srcX[2], top = srcY[1], bottom = oh - srcY[2];
    const Size& target = getContentSize();
    // Caps shrink together when the target is smaller than both caps.
    float sx = (left + right) > target.width ? target.width / (left + right) : 1;
    // With caps of 20 and 30 in a target 25 high the scale is 0.5: they become 10 and 15, and the
    // middle row has no height.
    float sy = (top + bottom) > target.height ? target.height / (top + bottom) : 1;
    const float dstX[4] = {0, left * sx, target.width - right * sx, target.width};
    const float dstYUp[4] = {target.height, target.height - top * sy, bottom * sy, 0};  // picture rows, y up
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float fw = srcX[col + 1] - srcX[col], fh = srcY[row + 1] - srcY[row];
            float dw = dstX[col + 1] - dstX[col], dh = dstYUp[row] - dstYUp[row + 1];
            // Drops cells without area, such as the left column when the inset starts at 0.
            if (fw <= 0 || fh <= 0 || dw <= 0 || dh <= 0) continue;
            Rect tex;
            if (!frame_->isRotated()) {
                tex = Rect(fr.origin.x + srcX[col], fr.origin.y + srcY[row], fw, fh);
            } else {
                // Turned clockwise: picture (x, y) lies at region (oh - y, x).
                tex = Rect(fr.origin.x + oh - srcY[row + 1], fr.origin.y + srcX[col], fw, fh);
            }
            addQuad(Rect(dstX[col], dstYUp[row + 1], dw, dh), tex, frame_->isRotated());
        }
    }
}

}  // namespace eng
