#pragma once
// A recorded session: what the run started from (version, seed, options, view size, clock, the saves)
// and every input with the frame it reached the game in, in frame order, closed by the end record.
// One JSON array per line:
//   ["reefshot-replay",1,"<version>"]  ["seed",K]  ["args",["--channel","desktop",...]]  ["view",W,H]
//   ["clock",EPOCH]  ["file","_0","<base64>"]
//   [F,"dt",SECONDS]  [F,"touch","began|moved|ended|cancelled",ID,X,Y]  [F,"key",CODE,PRESSED]
//   [F,"control","<command line>"]  [F,"bridge",TYPE,"<text>"]  [F,"clock",EPOCH]
//   [F,"check","<state hash>"]  [F,"end","<state hash>"]
// F is the frame the input is dispatched in (or, for check and end, the frames run so far).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/QueuedInput.h"

struct ReplayRecord {
    enum class Kind { Dt, Touch, Key, Control, Bridge, Clock, Check, End, Stick, Focus };
    uint64_t frame = 0;
    Kind kind = Kind::End;
    double number = 0;       // Dt: seconds; Clock: epoch seconds
    eng::QueuedInput input;  // Touch, Key
    int type = 0;            // Bridge: the message type
    std::string text;        // Control: the line; Bridge: the text; Check, End: the state hash
};

struct ReplayFile {
    static constexpr int kFormat = 1;
    static constexpr const char* kMagic = "reefshot-replay";
    // No session runs longer than a year of frames.
    static constexpr uint64_t kMaxFrames = 60ull * 60 * 60 * 24 * 366;

    std::string version;
    long seed = 0;
    std::vector<std::string> args;  // the options that shape the game, as given on the command line
    int viewWidth = 1136, viewHeight = 640;
    int64_t startClock = 0;
    std::vector<std::pair<std::string, std::string>> files;  // the data directory at the start: name, bytes
    std::vector<ReplayRecord> records;                       // frame order; the last one is the end

    // The frames the recorded run ran, and the state hash it ended with.
    uint64_t frames() const { return records.empty() ? 0 : records.back().frame; }
    std::string endHash() const { return records.empty() ? std::string() : records.back().text; }

    // Reads and checks a whole file; false with `error` saying what is wrong and where.
    static bool Load(const std::string& path, ReplayFile& out, std::string& error);
    // The header lines (everything before the first frame record), each ending in a line break.
    std::string HeaderText() const;
    static std::string RecordLine(const ReplayRecord& record);
};
