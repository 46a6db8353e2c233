/*
 * Turns PNG, JPEG, PVR and CCZ-wrapped PVR bytes into 8-bit RGBA pixels, and writes RGBA out as
 * PNG. initWithFile reads a file and hands it to initWithData, which picks the decoder by the
 * leading bytes, not the file name; decodeCcz inflates its data and passes the result on to
 * decodePvr. A decoder that succeeds sets size, pixels and the premultiplied flag, while a failed
 * load goes through fail, which leaves an error text, size zero and no pixels.
 */
#include "engine/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

// Shared by all images and read while a PVR is decoded, so changing it does not affect images
// already loaded. Atomic, so that setting it on one thread while another decodes is no data race.
std::atomic<bool> gPvrPremultiplied{false};

constexpr uint32_t kPvrVersion = 0x03525650;
constexpr size_t kPvrHeaderSize = 52;
constexpr size_t kCczHeaderSize = 16;
constexpr uint32_t kPvrFlagPremultiplied = 0x02;
constexpr size_t kMaxFileBytes = 256u * 1024u * 1024u;

// The top byte is cast to unsigned before the shift, since a byte of 128 or more shifted by 24 as
// an int would reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint32_t be32(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool hasPrefix(const uint8_t* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

void Image::setPVRImagesHavePremultipliedAlpha(bool on) { gPvrPremultiplied = on; }
bool Image::getPVRImagesHavePremultipliedAlpha() { return gPvrPremultiplied; }

void Image::premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: 201 at alpha 128 gives (25728 + 127) / 255 =
        // 101, where plain division would give 100. Opaque pixels would come out unchanged, hence
        // the skip above.
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

std::vector<uint8_t> Image::takeData() {
    // Only the pixels leave; width_ and height_ go on describing the buffer handed out.
    std::vector<uint8_t> out = std::move(pixels_);
    pixels_.clear();
    return out;
}

bool Image::fail(const std::string& why) {
    error_ = name_.empty() ? why : name_ + ": " + why;
    width_ = height_ = 0;
    pixels_.clear();
    return false;
}

bool Image::initWithFile(const std::string& fullPath) {
    name_ = fullPath;
    // Opened at the end so that tellg gives the length; a failed tellg returns -1 and is caught by
    // the same test as an empty file.
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) return fail("cannot open file");
    std::streamoff len = in.tellg();
    if (len <= 0) return fail("empty file");
    if (static_cast<size_t>(len) > kMaxFileBytes) return fail("file too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), len)) return fail("read error");
    return initWithData(bytes.data(), bytes.size(), fullPath);
}

bool Image::initWithData(const uint8_t* data, size_t size, const std::string& nameForError) {
    name_ = nameForError;
    // State from an earlier load is cleared first, so one Image can be loaded again.
    error_.clear();
    format_ = Format::Unknown;
    premultiplied_ = false;
    if (!data || size == 0) return fail("no data");
    if (hasPrefix(data, size, "CCZ!", 4)) return decodeCcz(data, size);
    if (size >= 4 && le32(data) == kPvrVersion) {
        format_ = Format::Pvr;
        return decodePvr(data, size);
    }
    return decodeStb(data, size);
}

bool Image::decodeStb(const uint8_t* data, size_t size) {
    if (hasPrefix(data, size, "\x89PNG", 4))
        format_ = Format::Png;
    else if (hasPrefix(data, size, "\xFF\xD8", 2))
        format_ = Format::Jpeg;
    else
        return fail("unknown image format");
    int w = 0, h = 0, comp = 0;
    // stb takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<size_t>(INT32_MAX)) return fail("file too large");
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp))
        return fail(std::string("decode failed: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    // Only the header has been read so far, so an oversized picture is refused before its pixels
    // are decoded.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail("bad image size");
    // The final 4 asks for RGBA whatever the file holds; pictures without alpha get 255. comp
    // still reports the file's own channel count.
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
    if (!px) return fail(std::string("decode failed: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    width_ = w;
    height_ = h;
    pixels_.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    // PNG stores colours not multiplied by alpha, so they are multiplied here.
    premultiply(pixels_);
    premultiplied_ = true;
    return true;
}

bool Image::decodeCcz(const uint8_t* data, size_t size) {
    format_ = Format::PvrCcz;
    if (size < kCczHeaderSize) return fail("truncated CCZ header");
    uint16_t type = be16(data + 4);
    if (type != 0) return fail("unsupported CCZ compression type " + std::to_string(type));
    uint32_t outLen = be32(data + 12);
    // The length comes from the file, so it is bounded before the allocation. The lower bound also
    // guarantees that the version and header reads stay inside the buffer.
    if (outLen < kPvrHeaderSize || outLen > kMaxFileBytes) return fail("bad CCZ length " + std::to_string(outLen));
    std::vector<uint8_t> out(outLen);
    // Goes in as the buffer's capacity and comes back as the number of bytes written. Data that
    // inflates to more than outLen makes uncompress return an error.
    uLongf got = outLen;
    int rc = uncompress(out.data(), &got, data + kCczHeaderSize, static_cast<uLong>(size - kCczHeaderSize));
    if (rc != Z_OK) return fail("zlib error " + std::to_string(rc));
    if (got != outLen) return fail("CCZ data shorter than its header says");
    if (le32(out.data()) != kPvrVersion) return fail("CCZ does not hold a PVR v3 texture");
    // format_ stays PvrCcz, since decodePvr does not set it.
    return decodePvr(out.data(), out.size());
}

bool Image::decodePvr(const uint8_t* data, size_t size) {
    if (size < kPvrHeaderSize) return fail("truncated PVR header");
    uint32_t flags = le32(data + 4);
    const uint8_t* fmt = data + 8;
    uint32_t height = le32(data + 24), width = le32(data + 28);
    uint32_t metaSize = le32(data + 48);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return fail("bad PVR size " + std::to_string(width) + "x" + std::to_string(height));
    enum { Rgba8888, Rgba4444, Rgb565 } kind;
    if (!std::memcmp(fmt, "rgba\x08\x08\x08\x08", 8))
        kind = Rgba8888;
    else if (!std::memcmp(fmt, "rgba\x04\x04\x04\x04", 8))
        kind = Rgba4444;
    else if (!std::memcmp(fmt, "rgb\x00\x05\x06\x05\x00", 8))
        kind = Rgb565;
    else
        return fail("unsupported PVR pixel format");
    size_t bpp = kind == Rgba8888 ? 4 : 2;
    size_t count = static_cast<size_t>(width) * height;
    // The first test keeps the subtraction in the second from wrapping around. A 2x2 Rgb565
    // picture without metadata needs 4 * 2 = 8 bytes after the header, so at least 60 in all;
    // bytes beyond the needed pixels are ignored.
    if (metaSize > size - kPvrHeaderSize || size - kPvrHeaderSize - metaSize < count * bpp)
        return fail("PVR pixel data truncated");
    const uint8_t* px = data + kPvrHeaderSize + metaSize;
    pixels_.resize(count * 4);
    uint8_t* dst = pixels_.data();
    if (kind == Rgba8888) {
        std::memcpy(dst, px, count * 4);
    } else {
        for (size_t i = 0; i < count; ++i) {
            unsigned v = px[2 * i] | (px[2 * i + 1] << 8);
            if (kind == Rgba4444) {
                // Multiplying by 17 spreads 0..15 evenly over 0..255: 0xA becomes 170, which is
                // 0xAA.
                dst[4 * i + 0] = static_cast<uint8_t>(((v >> 12) & 0xF) * 17);
                dst[4 * i + 1] = static_cast<uint8_t>(((v >> 8) & 0xF) * 17);
                dst[4 * i + 2] = static_cast<uint8_t>(((v >> 4) & 0xF) * 17);
                dst[4 * i + 3] = static_cast<uint8_t>((v & 0xF) * 17);
            } else {
                unsigned r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
                // The top bits are repeated in the low ones so that full intensity reaches 255:
                // red 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132. A shift alone would stop
                // at 248.
                dst[4 * i + 0] = static_cast<uint8_t>((r << 3) | (r >> 2));
                dst[4 * i + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
                dst[4 * i + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
                dst[4 * i + 3] = 255;
            }
        }
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // The pixels are not changed here; the flag only reports how they are stored. Rgb565 is
    // opaque, where both forms are the same.
    premultiplied_ = (flags & kPvrFlagPremultiplied) != 0 || gPvrPremultiplied || kind == Rgb565;
    return true;
}

bool Image::savePng(const std::string& fullPath, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    // Rows must be tightly packed, width * 4 bytes each. Colours are written as given:
    // premultiplied ones are not divided back.
    return stbi_write_png(fullPath.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace eng
