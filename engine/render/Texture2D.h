#pragma once
// A picture in memory: RGBA8 pixels, the top row first, as decoded.
// The GL backend uploads the pixels on first draw and keeps the texture id in backendHandle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Image;

class Texture2D : public Ref {
public:
    // Takes the decoded pixels out of `image` (see Image.h for the alpha rule); null when it is empty.
    static RefPtr<Texture2D> createWithImage(Image& image, const std::string& path = "");
    // Takes RGBA8 pixels, `width * height * 4` bytes, the top row first.
    static RefPtr<Texture2D> createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                              bool premultipliedAlpha, const std::string& path = "");

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const std::string& getPath() const { return path_; }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // Linear filtering by default; nearest for pixel-exact atlases.
    bool isAntiAlias() const { return antiAlias_; }
    void setAntiAliasTexParameters() {
        antiAlias_ = true;
        ++version;
    }
    void setAliasTexParameters() {
        antiAlias_ = false;
        ++version;
    }

    // Owned by the render backend: texture id and the version it uploaded.
    uint32_t backendHandle = 0;
    uint32_t version = 1;

private:
    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
    bool antiAlias_ = true;
    std::string path_;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
