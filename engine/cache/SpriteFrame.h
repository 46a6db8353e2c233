#pragma once
// A picture on a texture: the rectangle it covers, whether it is stored turned, and how it sits in the
// untrimmed original.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // The whole rect of a texture loaded through the TextureCache; null when the image cannot be loaded.
    static RefPtr<SpriteFrame> create(const std::string& imageFile, const Rect& rectInPixels);
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    // `rect` is in texture pixels from the top-left corner, with the picture's own (unturned) width and
    // height; a rotated frame is stored turned 90 degrees clockwise, covering rect.height x rect.width
    // pixels. `offset` is the trimmed picture's centre minus the original's centre (pixels, y up).
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                 const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& r) { rect_ = r; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) { rotated_ = r; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& o) { offset_ = o; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }
    RefPtr<SpriteFrame> clone() const;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
