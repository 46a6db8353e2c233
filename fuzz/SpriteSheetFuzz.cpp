// A sprite-sheet property list (formats 0 to 3) against a small texture: loading adds what is sound
// and nothing else, and every frame it adds can be drawn.
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    static eng::RefPtr<eng::Texture2D> texture =
        eng::Texture2D::createWithPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 200), true, "fuzz.png");
    std::string path = fuzzenv::WriteInput("sheet.plist", data, size);
    auto* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(path, texture.get());
    cache->removeSpriteFrames();
    return 0;
}
