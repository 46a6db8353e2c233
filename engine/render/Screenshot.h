#pragma once
// Reading a frame back from the current GL context and writing it as PNG. Call after the frame is drawn
// and before the buffers are swapped (the back buffer holds it).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Screenshot {
public:
    // RGBA8 pixels of the rectangle (pixels, origin bottom left as GL has it), returned top row first.
    // Empty when there is no current context.
    static std::vector<uint8_t> readPixels(int x, int y, int width, int height);
    // The whole current viewport, top row first; its size in `width` and `height`.
    static std::vector<uint8_t> readViewport(int& width, int& height);
    // Reads the viewport and writes it to `path` as PNG; false (and a log line) on failure.
    static bool capture(const std::string& path);
    // Writes RGBA8 pixels (top row first) as PNG; false (and a log line) on failure.
    static bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace eng
