/*
 * Creates, refreshes and deletes the GL textures behind Texture2D records; each entry holds a
 * counted reference to its record. A lookup goes through textureFor, which calls upload for a new
 * record or one whose version differs from that of its last upload. The GL id is mirrored in the
 * record's backendHandle and zeroed there whenever the GL texture is deleted. The ids belong to a
 * GL context, so that context must be current for every call, destruction included.
 */
#include "engine/render/GLTextureCache.h"

namespace eng {

GLTextureCache::~GLTextureCache() {
    for (auto& [ptr, e] : entries_) {
        gl_.DeleteTextures(1, &e.id);
        // The record may outlive this context; the next renderer uploads it afresh.
        e.texture->backendHandle = 0;
    }
    if (white_) gl_.DeleteTextures(1, &white_);
}

void GLTextureCache::upload(Entry& e) {
    Texture2D* t = e.texture.get();
    // A re-upload keeps the id and replaces only the contents, so ids handed out earlier stay
    // valid.
    if (!e.id) gl_.GenTextures(1, &e.id);
    gl_.BindTexture(gl::kTexture2D, e.id);
    gl_.PixelStorei(gl::kUnpackAlignment, 1);
    // Rows go up top row first, so v = 0 samples the top of the picture.
    gl_.TexImage2D(gl::kTexture2D, 0, gl::kRGBA, t->getPixelsWide(), t->getPixelsHigh(), 0, gl::kRGBA,
                   gl::kUnsignedByte, t->getPixels().data());
    gl::GLint filter = t->isAntiAlias() ? gl::kLinear : gl::kNearest;
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
    // line the texture would be incomplete.
    gl_.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, filter);
    gl_.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, filter);
    // Clamp: pictures of any size (GLES 2 allows no repeat on non-power-of-two textures).
    gl_.TexParameteri(gl::kTexture2D, gl::kTextureWrapS, gl::kClampToEdge);
    gl_.TexParameteri(gl::kTexture2D, gl::kTextureWrapT, gl::kClampToEdge);
    e.version = t->version;
    t->backendHandle = e.id;
}

gl::GLuint GLTextureCache::textureFor(Texture2D* texture) {
    if (!texture) {
        // Made on first need and kept outside entries_, so collect() and liveTextureCount() do not
        // see it.
        if (!white_) {
            const uint8_t white[4] = {255, 255, 255, 255};
            gl_.GenTextures(1, &white_);
            gl_.BindTexture(gl::kTexture2D, white_);
            gl_.PixelStorei(gl::kUnpackAlignment, 1);
            gl_.TexImage2D(gl::kTexture2D, 0, gl::kRGBA, 1, 1, 0, gl::kRGBA, gl::kUnsignedByte, white);
            gl_.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, gl::kNearest);
            gl_.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, gl::kNearest);
        }
        return white_;
    }
    auto it = entries_.find(texture);
    if (it == entries_.end()) {
        it = entries_.emplace(texture, Entry{RefPtr<Texture2D>(texture), 0, 0}).first;
        upload(it->second);
    } else if (it->second.version != texture->version) {
        upload(it->second);
    }
    return it->second.id;
}

void GLTextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The one remaining reference is this entry's own. Erasing drops it and may destroy the
        // record, so the handle is cleared first.
        if (it->second.texture->getReferenceCount() == 1) {
            gl_.DeleteTextures(1, &it->second.id);
            it->second.texture->backendHandle = 0;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
