#pragma once
// The two save files share their handling: one scrambled word, written atomically, read with a size cap.
#include <rapidjson/document.h>

#include <string>

namespace SaveFile {

// Files larger than this are not a save of ours; they are refused before decoding.
constexpr size_t kMaxBytes = 1u << 20;

// The full path of a save file in the writable directory ("_0", "_1").
std::string PathFor(const std::string& name);
// The last whitespace-separated word of the file; "" when the file is missing, empty or too large.
std::string ReadLastWord(const std::string& fullPath);
// Replaces the file atomically; on failure the old file stays and the failure is logged.
bool Write(const std::string& fullPath, const std::string& text);

enum class LoadResult { Missing, Corrupt, Loaded };
// Reads the save `name`, unscrambles it and parses it into `doc` (an object when Loaded). Missing: no
// file or nothing in it; Corrupt: it does not decode to a JSON object (the caller logs and starts fresh).
LoadResult Load(const std::string& name, rapidjson::Document& doc);
// Writes `doc` compactly, scrambled, as the save `name`.
bool Save(const std::string& name, const rapidjson::Document& doc);

}  // namespace SaveFile
