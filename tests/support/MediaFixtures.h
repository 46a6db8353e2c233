/*
 * Builds media files byte by byte, so that a test knows exactly what a loader is given. A test
 * takes a folder from freshDir, then writes pictures, text or raw bytes under it. Compressed
 * textures are made in two steps: pvr lays out header, metadata and pixels, ccz compresses the
 * result, and writeBytes stores it.
 */
#pragma once
// Small pictures, sheets and fonts written into a fresh folder for media tests.
#include <stb/stb_image_write.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"

namespace media_test {

// A folder of its own per test, put first on the search path.
inline std::string freshDir(const std::string& tag) {
    // The function is inline, so the whole program shares one counter: two calls with the same tag
    // still get different folders. The process id keeps parallel runs apart.
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("reefshot-media-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The list passed holds this folder alone, so each call replaces the folder of the call
    // before.
    eng::FileUtils::getInstance()->setSearchPaths({dir.string()});
    // The closing slash lets callers append a file name directly.
    return dir.string() + "/";
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Straight-alpha RGBA pixels, width * height * 4.
inline void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // The last argument is the row stride in bytes: rows follow each other without gaps.
    stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
}
// A solid picture.
inline void writeSolidPng(const std::string& path, int w, int h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
                          uint8_t a = 255) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    writePng(path, w, h, px);
}

// Lowest byte first: 0x03525650 becomes 50 56 52 03, the letters PVR and a 3.
inline void put32le(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
inline void put32be(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A PVR v3 file: `format` is the 8 pixel-format bytes, `pixels` the raw pixel bytes.
inline std::vector<uint8_t> pvr(int w, int h, const char (&format)[9], const std::vector<uint8_t>& pixels,
                                bool premultiplied, const std::vector<uint8_t>& metadata = {}) {
    // The fields before the metadata add up to 52 bytes. The array type of `format` forces eight
    // characters plus the terminator, which is not copied. Height goes before width.
    std::vector<uint8_t> v;
    put32le(v, 0x03525650);
    put32le(v, premultiplied ? 2 : 0);
    v.insert(v.end(), format, format + 8);
    put32le(v, 0);  // colour space
    put32le(v, 0);  // channel type
    put32le(v, static_cast<uint32_t>(h));
    put32le(v, static_cast<uint32_t>(w));
    put32le(v, 1);
    put32le(v, 1);
    put32le(v, 1);
    put32le(v, 1);
    put32le(v, static_cast<uint32_t>(metadata.size()));
    v.insert(v.end(), metadata.begin(), metadata.end());
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

// Wraps PVR bytes in the ".pvr.ccz" container.
inline std::vector<uint8_t> ccz(const std::vector<uint8_t>& pvrBytes) {
    // compressBound gives the worst case; compress then sets len to the real size, and the buffer
    // is cut to it.
    uLongf len = compressBound(pvrBytes.size());
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, pvrBytes.data(), pvrBytes.size());
    z.resize(len);
    std::vector<uint8_t> v = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    // The length is that of the unpacked data, highest byte first, and completes a 16-byte header.
    put32be(v, static_cast<uint32_t>(pvrBytes.size()));
    v.insert(v.end(), z.begin(), z.end());
    return v;
}

inline std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
           "</dict></plist>\n";
}

}  // namespace media_test
