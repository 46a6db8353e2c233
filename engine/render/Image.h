#pragma once
// A decoded picture: RGBA8 pixels, the top row first.
//
// Alpha rule: every Image holds premultiplied pixels except a PVR file whose header does not say
// premultiplied (and setPVRImagesHavePremultipliedAlpha was not switched on). PNG and JPEG files are
// straight alpha on disk and are premultiplied while loading, so hasPremultipliedAlpha() is true for them.
// Sprites pick their blend function from the texture's flag: premultiplied -> (ONE, ONE_MINUS_SRC_ALPHA),
// straight -> (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
//
// Formats, chosen by content (magic bytes), not by file name:
//  - PNG and JPEG through stb_image.
//  - ".pvr.ccz": a 16-byte header, then zlib data (RFC 1950, as written by zlib's compress()):
//        offset 0  4 bytes  magic "CCZ!"
//        offset 4  uint16   compression type, big-endian: 0 = zlib (the only one read)
//        offset 6  uint16   version, big-endian: 2
//        offset 8  uint32   reserved (0)
//        offset 12 uint32   uncompressed length in bytes, big-endian
//    The uncompressed bytes are a PVR v3 file.
//  - PVR v3 (also read bare, uncompressed): a 52-byte header of little-endian fields
//        offset 0  uint32 version 0x03525650 (the bytes "PVR\3")
//        offset 4  uint32 flags: 0x02 = colour is premultiplied by alpha
//        offset 8  uint64 pixel format: bytes 8..11 are the channel names in order, bytes 12..15 the
//                         bit counts of those channels. Read here:
//                           'r','g','b','a' 8,8,8,8  RGBA8888, four bytes per pixel in that order
//                           'r','g','b','a' 4,4,4,4  RGBA4444, one little-endian uint16 per pixel,
//                                                    r in the top 4 bits, a in the lowest 4
//                           'r','g','b',0   5,6,5,0  RGB565, one little-endian uint16 per pixel,
//                                                    r in the top 5 bits, b in the lowest 5; opaque
//        offset 16 uint32 colour space (0 linear; ignored)
//        offset 20 uint32 channel type (0 unsigned byte normalised; ignored)
//        offset 24 uint32 height      offset 28 uint32 width     offset 32 uint32 depth (1)
//        offset 36 uint32 surfaces (1) offset 40 uint32 faces (1) offset 44 uint32 mip-map count (1 = none)
//        offset 48 uint32 metadata size in bytes
//    then the metadata (skipped), then the top mip level's pixels, the top row first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    enum class Format { Unknown, Png, Jpeg, Pvr, PvrCcz };

    // Reads and decodes a file by full path. Safe on any thread: it never logs, it keeps the reason in
    // getError() for the caller to log.
    bool initWithFile(const std::string& fullPath);
    // Decodes bytes in memory; `nameForError` names them in the error text.
    bool initWithData(const uint8_t* data, size_t size, const std::string& nameForError = "");

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Format getFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const std::vector<uint8_t>& getData() const { return pixels_; }
    // Moves the pixels out (the image is empty afterwards).
    std::vector<uint8_t> takeData();
    // Why the last init failed; "" after a success.
    const std::string& getError() const { return error_; }

    // Writes RGBA8 pixels (top row first) as PNG; false on failure.
    static bool savePng(const std::string& fullPath, int width, int height, const uint8_t* rgba);

    // Treats every PVR image as premultiplied even when its header flag is clear (the game tells the
    // engine so for its texture sheets).
    static void setPVRImagesHavePremultipliedAlpha(bool on);
    static bool getPVRImagesHavePremultipliedAlpha();

    // Multiplies colour by alpha in place (RGBA8).
    static void premultiply(std::vector<uint8_t>& rgba);

    static constexpr int kMaxSide = 16384;

private:
    bool fail(const std::string& why);
    bool decodeStb(const uint8_t* data, size_t size);
    bool decodePvr(const uint8_t* data, size_t size);
    bool decodeCcz(const uint8_t* data, size_t size);

    int width_ = 0, height_ = 0;
    Format format_ = Format::Unknown;
    bool premultiplied_ = false;
    std::vector<uint8_t> pixels_;
    std::string error_, name_;
};

}  // namespace eng
