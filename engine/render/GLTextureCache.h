#pragma once
// GL textures for Texture2D records: uploaded on first use, re-uploaded when the record's version moves,
// deleted once nobody but this cache holds the record any more (collect()).
#include <cstdint>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/Texture2D.h"

namespace eng {

class GLTextureCache {
public:
    explicit GLTextureCache(const gl::Functions& gl) : gl_(gl) {}
    ~GLTextureCache();
    GLTextureCache(const GLTextureCache&) = delete;
    GLTextureCache& operator=(const GLTextureCache&) = delete;

    // The GL id for the texture, uploading it when needed; null gives the 1x1 white texture.
    gl::GLuint textureFor(Texture2D* texture);
    // Deletes the GL textures of records that only this cache still holds.
    void collect();
    int liveTextureCount() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        gl::GLuint id = 0;
        uint32_t version = 0;
    };
    void upload(Entry& e);

    const gl::Functions& gl_;
    std::unordered_map<Texture2D*, Entry> entries_;
    gl::GLuint white_ = 0;
};

}  // namespace eng
