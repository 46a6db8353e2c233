#pragma once
// File writers for generated assets. Each creates missing parent directories, writes to a temporary file
// and renames it into place, and returns false (with a message on stderr) when anything fails.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

bool writeBytes(const std::filesystem::path& path, const void* data, size_t size);
bool writeText(const std::filesystem::path& path, const std::string& text);

// Straight-alpha RGBA pixels, top row first.
bool writePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba);
bool writePng(const std::filesystem::path& path, const Canvas& canvas);
// JPEG has no alpha: the picture is flattened onto black. Quality 1..100.
bool writeJpeg(const std::filesystem::path& path, const Canvas& canvas, int quality = 90);

// The compressed texture the game names "*.pvr.ccz": a 16-byte "CCZ!" header (compression type 0 = zlib,
// version 2, uncompressed length, all big-endian) followed by zlib data of a PVR v3 RGBA8888 texture with
// premultiplied alpha, top row first.
std::vector<uint8_t> encodePvrCcz(int width, int height, const std::vector<uint8_t>& premultipliedRgba);
bool writePvrCcz(const std::filesystem::path& path, const Canvas& canvas);

// Encodes a PNG in memory (used by tests and by writePng).
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace assetgen
