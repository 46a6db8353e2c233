/*
 * Encodes pictures to PNG, JPEG or zlib-packed PVR in memory and puts the bytes on disk in one
 * step. The picture writers fetch pixels from a Canvas or a caller's buffer, run an encoder that
 * fills a byte vector, and hand the result to writeBytes, the one place that touches the file
 * system. The in-memory encoders report failure as an empty vector, which their writers turn into
 * a message and a false result.
 */
#include "assetgen/AssetWriter.h"

#include "assetgen/Canvas.h"

#include <stb/stb_image_write.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace assetgen {

namespace fs = std::filesystem;

// Uses the error_code forms of the file system calls, so a failed directory or rename becomes a
// false result instead of an exception.
bool writeBytes(const fs::path& path, const void* data, size_t size) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create directory %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename below, so the file is complete and
        // no longer held open when it gets its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot open %s for writing\n", tmp.c_str());
            return false;
        }
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Output is buffered, so a full disk may show up just when the data is pushed out.
        // Flushing first lets the following check catch that.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "assetgen: write failed on %s\n", tmp.c_str());
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot rename %s to %s: %s\n", tmp.c_str(), path.c_str(),
                     ec.message().c_str());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool writeText(const fs::path& path, const std::string& text) {
    return writeBytes(path, text.data(), text.size());
}

namespace {
// Callback for stb, which may deliver an image in several pieces; it therefore appends to the
// vector passed as context and never replaces what is there.
void appendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

// The size check runs in size_t and rejects a buffer shorter than width * height * 4, since the
// encoder reads that many bytes: 2x2 needs 16. A longer buffer is accepted and its tail ignored.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return out;
    stbi_write_png_to_func(appendToVector, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

bool writePng(const fs::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> png = encodePng(width, height, rgba);
    if (png.empty()) {
        std::fprintf(stderr, "assetgen: PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    return writeBytes(path, png.data(), png.size());
}

bool writePng(const fs::path& path, const Canvas& canvas) {
    return writePng(path, canvas.width(), canvas.height(), canvas.rgba());
}

bool writeJpeg(const fs::path& path, const Canvas& canvas, int quality) {
    // Premultiplied pixels are exactly "composited over black", which is what an alpha-less format shows.
    std::vector<uint8_t> pm = canvas.rgbaPremultiplied();
    const size_t n = static_cast<size_t>(canvas.width()) * canvas.height();
    std::vector<uint8_t> rgbPixels(n * 3);
    // Drops the fourth byte of each pixel: pixel 2 moves from offset 8 to offset 6.
    for (size_t i = 0; i < n; ++i) std::memcpy(&rgbPixels[i * 3], &pm[i * 4], 3);
    std::vector<uint8_t> out;
    // An empty canvas is caught first, so the encoder is not called with zero pixels.
    if (n == 0 || !stbi_write_jpg_to_func(appendToVector, &out, canvas.width(), canvas.height(), 3,
                                          rgbPixels.data(), quality)) {
        std::fprintf(stderr, "assetgen: JPEG encoding failed for %s\n", path.c_str());
        return false;
    }
    return writeBytes(path, out.data(), out.size());
}

namespace {
// Lowest byte first, whatever the host's byte order: 0x03525650 comes out as 50 56 52 03, the
// letters PVR and then 3.
void putLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void putBe16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> encodePvrCcz(int width, int height, const std::vector<uint8_t>& premultipliedRgba) {
    const size_t pixelBytes = static_cast<size_t>(width) * height * 4;
    if (width <= 0 || height <= 0 || premultipliedRgba.size() < pixelBytes) return {};
    std::vector<uint8_t> pvr;
    // The header below adds up to 52 bytes: 8 for version and flags, 8 for the pixel format, and
    // nine 4-byte fields.
    pvr.reserve(52 + pixelBytes);
    putLe32(pvr, 0x03525650);  // version "PVR\3"
    putLe32(pvr, 0x02);        // flags: premultiplied alpha
    // Pixel format: channel names 'r','g','b','a' in the low four bytes, bits per channel in the high four.
    for (uint8_t c : {'r', 'g', 'b', 'a'}) pvr.push_back(c);
    for (int i = 0; i < 4; ++i) pvr.push_back(8);
    putLe32(pvr, 0);  // colour space: linear RGB
    putLe32(pvr, 0);  // channel type: unsigned byte, normalised
    // PVR v3 stores height before width; swapping them would garble non-square textures.
    putLe32(pvr, static_cast<uint32_t>(height));
    putLe32(pvr, static_cast<uint32_t>(width));
    putLe32(pvr, 1);  // depth
    putLe32(pvr, 1);  // surfaces
    putLe32(pvr, 1);  // faces
    putLe32(pvr, 1);  // mip-map levels
    putLe32(pvr, 0);  // metadata size
    pvr.insert(pvr.end(), premultipliedRgba.begin(), premultipliedRgba.begin() + static_cast<long>(pixelBytes));

    // compressBound gives the worst-case size, so the output buffer is large enough even for
    // pixels that do not compress.
    uLongf compressedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> out;
    out.reserve(16 + compressedSize);
    out.insert(out.end(), {'C', 'C', 'Z', '!'});
    putBe16(out, 0);  // zlib
    putBe16(out, 2);  // version
    putBe32(out, 0);  // reserved
    // The length counts the PVR header as well as the pixels: a 2x2 texture gives 52 + 16 = 68.
    putBe32(out, static_cast<uint32_t>(pvr.size()));
    out.resize(16 + compressedSize);
    if (compress2(out.data() + 16, &compressedSize, pvr.data(), static_cast<uLong>(pvr.size()), 6) != Z_OK)
        return {};
    // compress2 has replaced compressedSize with the real length, so this cuts off the unused tail
    // after the 16-byte header.
    out.resize(16 + compressedSize);
    return out;
}

bool writePvrCcz(const fs::path& path, const Canvas& canvas) {
    std::vector<uint8_t> data = encodePvrCcz(canvas.width(), canvas.height(), canvas.rgbaPremultiplied());
    if (data.empty()) {
        std::fprintf(stderr, "assetgen: .pvr.ccz encoding failed for %s\n", path.c_str());
        return false;
    }
    return writeBytes(path, data.data(), data.size());
}

}  // namespace assetgen
