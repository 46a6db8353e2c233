#pragma once
// Synthesises the game's music loops and sound effects into OGG Vorbis files under <root>/music.
#include <string>
#include <vector>

namespace assetgen {

// Mono 44.1 kHz samples in [-1, 1].
using Samples = std::vector<float>;
constexpr int kSampleRate = 44100;

// Writes every sound of the game's sound table; false (with a message on stderr) on the first failure.
bool generateSounds(const std::string& root);

// Encodes samples as an OGG Vorbis file (quality 0..1); false when the file cannot be written.
bool writeOggVorbis(const std::string& path, const Samples& samples, float quality);

// The samples of one named sound (the file name under music/ without folder); empty when unknown.
Samples synthesiseSound(const std::string& fileName);

// Length in seconds of one loop of each music track (a whole number of bars).
double musicLoopSeconds(const std::string& fileName);

}  // namespace assetgen
