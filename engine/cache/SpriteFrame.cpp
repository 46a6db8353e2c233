/*
 * Creates sprite frames, with every route ending in the five-argument createWithTexture, which
 * refuses a null texture. A frame holds a reference to its texture, so the texture lives at least
 * as long as the frame uses it.
 */
#include "engine/cache/SpriteFrame.h"

#include "engine/cache/TextureCache.h"

namespace eng {

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& imageFile, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) return nullptr;
    return createWithTexture(t, rect);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Describes an untrimmed, unturned picture: no offset, and an original size equal to the
    // rectangle's.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                   const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    RefPtr<SpriteFrame> f = makeRef<SpriteFrame>();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::clone() const {
    // The copy has its own geometry but shares the texture.
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

}  // namespace eng
