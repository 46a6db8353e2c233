/*
 * Wraps RGBA8 pixels in a texture record; createWithImage moves them out of an Image and goes
 * through the same checks in createWithPixels.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace eng {

RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                              bool premultipliedAlpha, const std::string& path) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        log("texture %s: bad pixel data (%dx%d, %zu bytes)", path.c_str(), width, height, rgba.size());
        return nullptr;
    }
    RefPtr<Texture2D> t = makeRef<Texture2D>();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->premultiplied_ = premultipliedAlpha;
    t->path_ = path;
    return t;
}

RefPtr<Texture2D> Texture2D::createWithImage(Image& image, const std::string& path) {
    // Size and alpha flag are read before takeData empties the image. Inside one call the order of
    // evaluating arguments is not fixed, hence the locals.
    int w = image.getWidth(), h = image.getHeight();
    bool pm = image.hasPremultipliedAlpha();
    return createWithPixels(w, h, image.takeData(), pm, path);
}

}  // namespace eng
