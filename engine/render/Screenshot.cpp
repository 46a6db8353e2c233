/*
 * Copies pixels out of the current GL context and saves them as PNG. capture gets the frame from
 * readViewport, which asks GL for the viewport rectangle and passes it to readPixels; writePng
 * then encodes in memory and writes the file. The GL functions are looked up on each call, and a
 * missing context or function gives an empty result.
 */
#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLFunctions.h"

namespace eng {

namespace {
using ReadPixelsFn = void (*)(gl::GLint, gl::GLint, gl::GLsizei, gl::GLsizei, gl::GLenum, gl::GLenum, void*);
using GetIntegervFn = void (*)(gl::GLenum, gl::GLint*);
using PixelStoreiFn = void (*)(gl::GLenum, gl::GLint);
}  // namespace

std::vector<uint8_t> Screenshot::readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || !SDL_GL_GetCurrentContext()) return {};
    auto readPixelsFn = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    auto pixelStorei = reinterpret_cast<PixelStoreiFn>(SDL_GL_GetProcAddress("glPixelStorei"));
    if (!readPixelsFn || !pixelStorei) return {};
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Packs rows without padding, as the buffer size assumes. With an alignment of 8, a 3 pixel
    // wide row of 12 bytes would take 16 and run past the buffer. The setting stays at 1
    // afterwards.
    pixelStorei(gl::kPackAlignment, 1);
    readPixelsFn(x, y, width, height, gl::kRGBA, gl::kUnsignedByte, bottomUp.data());
    // GL rows run bottom to top; pictures run top to bottom.
    std::vector<uint8_t> top(bottomUp.size());
    // With height 3, row 0 of the result comes from row 2 of the GL data.
    for (int r = 0; r < height; ++r)
        std::memcpy(top.data() + static_cast<size_t>(r) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - r) * row, row);
    return top;
}

std::vector<uint8_t> Screenshot::readViewport(int& width, int& height) {
    width = height = 0;
    if (!SDL_GL_GetCurrentContext()) return {};
    auto getIntegerv = reinterpret_cast<GetIntegervFn>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (!getIntegerv) return {};
    gl::GLint vp[4] = {0, 0, 0, 0};
    getIntegerv(gl::kViewport, vp);
    // The size is set before the read, so it can be non-zero while the returned pixels are empty;
    // test the vector, not the size.
    width = vp[2];
    height = vp[3];
    return readPixels(vp[0], vp[1], vp[2], vp[3]);
}

bool Screenshot::capture(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readViewport(w, h);
    if (pixels.empty()) {
        log("screenshot: no frame to read for %s (no GL context)", path.c_str());
        return false;
    }
    // The frame's alpha is whatever blending left; a picture of the screen is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return writePng(path, w, h, pixels);
}

bool Screenshot::writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The size must match exactly: a 2x2 picture needs 16 bytes. The cast comes first so that the
    // product is computed in size_t, not int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        log("screenshot: bad picture for %s (%dx%d)", path.c_str(), width, height);
        return false;
    }
    // A picture replaces only a picture: whatever else stands at the path (a device, a directory, a link
    // that could point anywhere) is left alone.
    struct stat st {};
    // lstat looks at a symbolic link itself, not its target, so a link is refused here. When lstat
    // fails, as for a path that does not exist yet, the write goes ahead.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        log("screenshot: %s is not a regular file; not replaced", path.c_str());
        return false;
    }
    std::string png;
    // Captures nothing, so that it converts to the plain function pointer stb takes; the target
    // string arrives through `context`.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        log("screenshot: cannot encode %s", path.c_str());
        return false;
    }
    // Through a temporary file: a reader never sees half a picture.
    if (!FileUtils::getInstance()->writeDataAtomically(png, path)) {
        log("screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
