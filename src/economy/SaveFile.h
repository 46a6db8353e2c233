#pragma once
// The two save files share their handling: one scrambled word, written atomically, read with a size cap.
// Nothing a player owns is lost on the way:
// - the save before the last one is kept as "<name>.bak" and read when the file itself cannot be used;
// - a file that does not decode to a record is moved aside as "<name>.corrupt-<date>" (never
//   overwritten) before anything else is written;
// - a file that exists but cannot be read (permissions, an I/O error) is left alone and not
//   overwritten for the rest of the run;
// - the writer refuses a record larger than the reader accepts, keeping the last good save.
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SaveFile {

// One limit for writer and reader: a larger file is not a save of ours.
constexpr size_t kMaxBytes = 1u << 20;

// The full path of a save file in the writable directory ("_0", "_1").
std::string PathFor(const std::string& name);
// Where the save before the current one is kept.
std::string BackupPathFor(const std::string& name);

enum class ReadResult { Missing, Unreadable, Corrupt, Loaded };
// Reads one file: its last whitespace-separated word, unscrambled and parsed into `doc` (an object
// when Loaded). Missing: no file, or nothing but white space in it. `why` says what went wrong.
// A record that decodes may still not be ours: `check` (when given) looks at it and says why not.
using Check = std::function<bool(const rapidjson::Document& doc, std::string& why)>;
ReadResult ReadFile(const std::string& fullPath, rapidjson::Document& doc, std::string& why,
                    const Check& check = {});

enum class LoadResult { Missing, Corrupt, Loaded };
// Loads the save `name`: the file, else its backup. A corrupt file (or one `check` refuses) is moved
// aside and logged ("userData load error"); an unreadable one is kept and blocks saving `name` in this run.
LoadResult Load(const std::string& name, rapidjson::Document& doc, const Check& check = {});
// Writes `doc` compactly, scrambled, as the save `name`, keeping the current file as the backup.
// False (and a log line) when nothing was written; the last good save then stays.
bool Save(const std::string& name, const rapidjson::Document& doc);
// Writes several saves as one: every file is written out before any replaces its old one, so that
// when one cannot be written (a full disk) all keep their last save. A save blocked in this run is
// left out. False when nothing was written.
bool SaveTogether(const std::vector<std::pair<std::string, const rapidjson::Document*>>& saves);
// Why the last save that failed could not be written, in a player's words ("the disk is full").
const std::string& LastFailure();
// Runs after every save that was written (Save and SaveTogether), with the save's name (the browser copies
// the files to lasting storage there). Null for none.
void SetSavedListener(std::function<void(const std::string& name)> listener);
// Replaces the file atomically; on failure the old file stays and the failure is logged.
bool Write(const std::string& fullPath, const std::string& text);

}  // namespace SaveFile
