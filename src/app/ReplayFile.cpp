/*
 * Turns a recorded session into lines of JSON and back. On the writing side, HeaderText and
 * RecordLine build their text through line(), one array to a line. On the reading side, Load takes
 * the whole file into memory, parses each line by itself, fills the header fields from lines that
 * begin with a string and passes the others to readRecord. RecordLine and readRecord share one
 * layout of positions and kind names, so a change to either needs the same change in the other.
 */
#include "app/ReplayFile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
// Load holds the whole file in memory, so this also bounds what a bad file can make it allocate
// for the raw bytes. The error text shifts it back by 20 to print 256.
constexpr size_t kMaxFileBytes = 256u << 20;

// A character's index is its six-bit value, for both directions. strchr would also find the
// array's closing zero, which is why decodeBase64 tests for a zero character before searching.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into a 24-bit number and writes its four six-bit groups from the top: "Man" is
// 0x4D616E, the groups are 19, 22, 5 and 46, and the text is "TWFu". The uint8_t casts matter
// where char is signed: a byte of 0x80 or more would otherwise spread its sign over the higher
// bits. Empty input gives empty text.
std::string encodeBase64(const std::string& in) {
    std::string out;
    size_t i = 0;
    // Adding to i avoids size() - 2, which would wrap round to a huge number for inputs shorter
    // than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        for (int k = 3; k >= 0; --k) out += kBase64[(v >> (6 * k)) & 63];
    }
    // One byte is left: its 8 bits fill one group and part of a second, so "M" gives 19 and 16,
    // written "TQ==".
    if (i + 1 == in.size()) {
        uint32_t v = uint8_t(in[i]) << 16;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes are left: 16 bits need three groups, so "Ma" gives 19, 22 and 4, written
        // "TWE=".
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Strict inverse of encodeBase64: whitespace, foreign characters and a length that is not a
// multiple of four are refused. Empty input succeeds with empty output. After a false return `out`
// may hold the part decoded so far.
bool decodeBase64(const std::string& in, std::string& out) {
    if (in.size() % 4) return false;
    out.clear();
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = in[i + k];
            const char* p = c ? std::strchr(kBase64, c) : nullptr;
            // Padding counts only in the last two places of the last group. It still shifts v by
            // six bits, so the real bytes end up at the same positions as in a full group: "TQ=="
            // leaves 0x4D in the top byte, and pad = 2 keeps the two lower bytes out.
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            // The test of pad refuses a normal character after padding, as in "TQ=A".
            if (!p || pad) return false;
            v = (v << 6) | static_cast<uint32_t>(p - kBase64);
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return true;
}

// The names are part of the file format and must match those phaseFromName accepts. A code without
// its own case is written as "cancelled".
const char* phaseName(eng::EventTouch::EventCode code) {
    switch (code) {
        case eng::EventTouch::EventCode::BEGAN: return "began";
        case eng::EventTouch::EventCode::MOVED: return "moved";
        case eng::EventTouch::EventCode::ENDED: return "ended";
        default: return "cancelled";
    }
}

// Leaves `code` untouched when the name is unknown.
bool phaseFromName(const std::string& name, eng::EventTouch::EventCode& code) {
    using Code = eng::EventTouch::EventCode;
    if (name == "began")
        code = Code::BEGAN;
    else if (name == "moved")
        code = Code::MOVED;
    else if (name == "ended")
        code = Code::ENDED;
    else if (name == "cancelled")
        code = Code::CANCELLED;
    else
        return false;
    return true;
}

// Passing the length keeps a zero byte inside the text from ending it early.
void writeString(Writer& w, const std::string& s) {
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

// `body` adds only the elements; the brackets and the line break come from here. The writer puts
// no line breaks between elements and escapes those inside strings, so a record stays on one line,
// as the getline loop in Load needs.
std::string line(const std::function<void(Writer&)>& body) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartArray();
    body(w);
    w.EndArray();
    return std::string(buf.GetString()) + "\n";
}

bool isWhole(const rapidjson::Value& v) { return v.IsInt64() || v.IsUint64(); }

// Reads one frame record from its array; false with `why`.
bool readRecord(const rapidjson::Value& a, ReplayRecord& r, std::string& why) {
    // Index 0 exists because Load refuses empty arrays. Negative and fractional numbers fail
    // IsUint64.
    if (!a[0].IsUint64()) return (why = "the frame must be a whole number of frames", false);
    r.frame = a[0].GetUint64();
    if (r.frame > ReplayFile::kMaxFrames)
        return (why = "frame " + std::to_string(r.frame) + " is beyond what a session reaches (a year of play)",
                false);
    if (a.Size() < 2 || !a[1].IsString()) return (why = "a record needs a kind", false);
    const std::string kind = a[1].GetString();
    // n includes the frame and the kind, hence the n - 2 in the message: count(6) for a touch
    // reports 4 values. It sets `why` itself and must pass before a branch reads a[2] or beyond,
    // since rapidjson does not allow an index past the end.
    auto count = [&](rapidjson::SizeType n) {
        if (a.Size() != n) why = "\"" + kind + "\" takes " + std::to_string(n - 2) + " values";
        return a.Size() == n;
    };
    using Kind = ReplayRecord::Kind;
    if (kind == "dt") {
        if (!count(3)) return false;
        // Written as !(x >= 0) rather than x < 0 so that a NaN would fail too; the stick's limits
        // use the same form.
        if (!a[2].IsNumber() || !(a[2].GetDouble() >= 0) || a[2].GetDouble() > 1)
            return (why = "a frame time is seconds between 0 and 1", false);
        r.kind = Kind::Dt;
        r.number = a[2].GetDouble();
    } else if (kind == "touch") {
        if (!count(6)) return false;
        if (!a[2].IsString() || !phaseFromName(a[2].GetString(), r.input.phase))
            return (why = "unknown touch phase", false);
        if (!a[3].IsInt() || !a[4].IsNumber() || !a[5].IsNumber() || !std::isfinite(a[4].GetDouble()) ||
            !std::isfinite(a[5].GetDouble()))
            return (why = "a touch needs an id and a position", false);
        // A touch leaves r.input.kind at its initial value, while key, stick and focus overwrite
        // it, so `r` has to come in freshly constructed.
        r.kind = Kind::Touch;
        r.input.id = a[3].GetInt();
        r.input.location = eng::Vec2(static_cast<float>(a[4].GetDouble()), static_cast<float>(a[5].GetDouble()));
    } else if (kind == "key") {
        if (!count(4)) return false;
        if (!a[2].IsInt() || !a[3].IsBool()) return (why = "a key needs a key code and pressed or not", false);
        r.kind = Kind::Key;
        r.input.kind = eng::QueuedInput::Kind::Key;
        r.input.key = static_cast<eng::EventKeyboard::KeyCode>(a[2].GetInt());
        r.input.pressed = a[3].GetBool();
    } else if (kind == "stick") {
        if (!count(5)) return false;
        if (!a[2].IsInt() || !a[3].IsNumber() || !a[4].IsNumber() || !(std::fabs(a[3].GetDouble()) <= 1) ||
            !(std::fabs(a[4].GetDouble()) <= 1))
            return (why = "a stick needs its number and a position within -1..1", false);
        r.kind = Kind::Stick;
        r.input.kind = eng::QueuedInput::Kind::Stick;
        r.input.id = a[2].GetInt();
        r.input.location = eng::Vec2(static_cast<float>(a[3].GetDouble()), static_cast<float>(a[4].GetDouble()));
    } else if (kind == "focus") {
        if (!count(3)) return false;
        if (!a[2].IsBool()) return (why = "a focus record says gained or not", false);
        r.kind = Kind::Focus;
        r.input.kind = eng::QueuedInput::Kind::Focus;
        r.input.pressed = a[2].GetBool();
    } else if (kind == "control") {
        if (!count(3)) return false;
        if (!a[2].IsString()) return (why = "a control record holds the command line", false);
        r.kind = Kind::Control;
        // Assigned with its length, the counterpart of writeString, so a zero byte in the text
        // survives.
        r.text.assign(a[2].GetString(), a[2].GetStringLength());
    } else if (kind == "bridge") {
        if (!count(4)) return false;
        if (!a[2].IsInt() || !a[3].IsString()) return (why = "a bridge record needs a type and a text", false);
        r.kind = Kind::Bridge;
        r.type = a[2].GetInt();
        r.text.assign(a[3].GetString(), a[3].GetStringLength());
    } else if (kind == "clock") {
        if (!count(3)) return false;
        if (!isWhole(a[2])) return (why = "a clock record holds epoch seconds", false);
        r.kind = Kind::Clock;
        r.number = static_cast<double>(a[2].GetInt64());
    } else if (kind == "check" || kind == "end") {
        // Both carry one hash in the same layout; the difference is that Load accepts nothing but
        // blank lines after an end record.
        if (!count(3)) return false;
        if (!a[2].IsString() || a[2].GetStringLength() != 16)
            return (why = "a state hash is 16 hex digits", false);
        r.kind = kind == "check" ? Kind::Check : Kind::End;
        r.text = a[2].GetString();
    } else {
        return (why = "unknown record \"" + kind + "\"", false);
    }
    return true;
}

}  // namespace

std::string ReplayFile::HeaderText() const {
    std::string out = line([&](Writer& w) {
        w.String(kMagic);
        w.Int(kFormat);
        writeString(w, version);
    });
    out += line([&](Writer& w) {
        w.String("seed");
        w.Int64(seed);
    });
    out += line([&](Writer& w) {
        w.String("args");
        w.StartArray();
        for (const std::string& a : args) writeString(w, a);
        w.EndArray();
    });
    out += line([&](Writer& w) {
        w.String("view");
        w.Int(viewWidth);
        w.Int(viewHeight);
    });
    out += line([&](Writer& w) {
        w.String("clock");
        w.Int64(startClock);
    });
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const auto& file : files)
        out += line([&](Writer& w) {
            w.String("file");
            writeString(w, file.first);
            // Saves are raw bytes, which a JSON string cannot carry unchanged; base64 turns every
            // three bytes into four plain characters.
            writeString(w, encodeBase64(file.second));
        });
    return out;
}

// A new Kind needs a case here and a branch in readRecord. Without the case the line would hold
// just the frame number, which readRecord refuses for lack of a kind.
std::string ReplayFile::RecordLine(const ReplayRecord& r) {
    return line([&](Writer& w) {
        w.Uint64(r.frame);
        using Kind = ReplayRecord::Kind;
        switch (r.kind) {
            case Kind::Dt:
                w.String("dt");
                // Narrowed to a float first, so that narrowing the number read back gives the same
                // frame time.
                w.Double(static_cast<float>(r.number));
                break;
            case Kind::Touch:
                w.String("touch");
                w.String(phaseName(r.input.phase));
                w.Int(r.input.id);
                // A float's shortest text reads back as the same float.
                w.Double(r.input.location.x);
                w.Double(r.input.location.y);
                break;
            case Kind::Key:
                w.String("key");
                w.Int(static_cast<int>(r.input.key));
                w.Bool(r.input.pressed);
                break;
            case Kind::Stick:
                w.String("stick");
                w.Int(r.input.id);
                w.Double(r.input.location.x);
                w.Double(r.input.location.y);
                break;
            case Kind::Focus:
                w.String("focus");
                w.Bool(r.input.pressed);
                break;
            case Kind::Control:
                w.String("control");
                writeString(w, r.text);
                break;
            case Kind::Bridge:
                w.String("bridge");
                w.Int(r.type);
                writeString(w, r.text);
                break;
            case Kind::Clock:
                w.String("clock");
                w.Int64(static_cast<int64_t>(r.number));
                break;
            case Kind::Check:
                w.String("check");
                writeString(w, r.text);
                break;
            case Kind::End:
                w.String("end");
                writeString(w, r.text);
                break;
        }
    });
}

// Each false return sets `error`, but `out` may then be partly filled, so use it only after true.
bool ReplayFile::Load(const std::string& path, ReplayFile& out, std::string& error) {
    out = ReplayFile();
    // Read at most the cap, whatever the file is (a device, a pipe): its size is what comes out of it.
    // Opened without waiting (a pipe nobody writes to would hold the start for ever), then read waiting.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read the replay file " + path + ": " + std::strerror(errno);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data did; the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the replay file " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // Checked after each chunk, so memory overshoots the limit by at most one buffer of 65536
        // bytes, and a file of exactly the limit still passes.
        if (bytes.size() > kMaxFileBytes) {
            ::close(fd);
            error = path + ": not a replay file (larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB)";
            return false;
        }
    }
    ::close(fd);
    std::istringstream in(std::move(bytes));
    std::string lineText;
    size_t number = 0;
    bool seed = false, args = false, view = false, clock = false, ended = false;
    // Returns false so that callers can write `return fail(...)`. It captures `number` by
    // reference and so names the line being read, counted from 1.
    auto fail = [&](const std::string& why) {
        error = path + ": line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, lineText)) {
        ++number;
        if (lineText.find_first_not_of(" \t\r") == std::string::npos) continue;
        rapidjson::Document d;
        // The iterative parser does not recurse, so a line of deeply nested brackets cannot
        // exhaust the call stack.
        d.Parse<rapidjson::kParseIterativeFlag>(lineText.c_str(), lineText.size());
        if (d.HasParseError() || !d.IsArray() || d.Empty()) {
            if (number == 1) return (error = path + ": not a replay file", false);
            return fail("not a replay record (the file is damaged)");
        }
        if (number == 1) {
            if (d.Size() != 3 || !d[0].IsString() || std::string(d[0].GetString()) != kMagic)
                return (error = path + ": not a replay file", false);
            // A format that is not an integer is reported as -1.
            if (!d[1].IsInt() || d[1].GetInt() != kFormat)
                return fail("replay format " + std::to_string(d[1].IsInt() ? d[1].GetInt() : -1) +
                            " is not the format " + std::to_string(kFormat) + " this game reads");
            if (!d[2].IsString()) return fail("the version must be a text");
            out.version = d[2].GetString();
            continue;
        }
        if (ended) return fail("records after the end record");
        // The type of the first element separates the two groups: ["clock",E] sets startClock,
        // while [F,"clock",E] is a frame record for readRecord.
        if (d[0].IsString()) {
            if (!out.records.empty()) return fail("a start record among the frames");
            const std::string kind = d[0].GetString();
            if (kind == "seed" && d.Size() == 2 && d[1].IsInt64()) {
                out.seed = static_cast<long>(d[1].GetInt64());
                seed = true;
            } else if (kind == "args" && d.Size() == 2 && d[1].IsArray()) {
                // Options are appended, so a second args line would extend the list, whereas a
                // repeated seed, view or clock replaces the earlier value.
                for (const auto& a : d[1].GetArray()) {
                    if (!a.IsString()) return fail("every option is a text");
                    out.args.emplace_back(a.GetString());
                }
                args = true;
            } else if (kind == "view" && d.Size() == 3 && d[1].IsInt() && d[2].IsInt() && d[1].GetInt() > 0 &&
                       d[2].GetInt() > 0 && d[1].GetInt() <= 16384 && d[2].GetInt() <= 16384) {
                out.viewWidth = d[1].GetInt();
                out.viewHeight = d[2].GetInt();
                view = true;
            } else if (kind == "clock" && d.Size() == 2 && d[1].IsInt64()) {
                out.startClock = d[1].GetInt64();
                clock = true;
            } else if (kind == "file" && d.Size() == 3 && d[1].IsString() && d[2].IsString()) {
                std::string name = d[1].GetString(), bytes;
                // Only plain names: a replay writes these into its own directory and nowhere else.
                if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
                    name.find('\\') != std::string::npos)
                    return fail("a saved file's name must be a plain file name");
                if (!decodeBase64(d[2].GetString(), bytes)) return fail("a saved file is not base64");
                out.files.emplace_back(name, bytes);
            } else {
                return fail("a bad start record");
            }
            continue;
        }
        // Saved files are not demanded, as a recording may have none. The end record passes this
        // check too, so a file that loads has all four.
        if (!seed || !args || !view || !clock)
            return fail("the start records (seed, args, view, clock) are incomplete");
        ReplayRecord r;
        std::string why;
        if (!readRecord(d, r, why)) return fail(why);
        // Equal frames are allowed, since several inputs can reach one frame, and they keep their
        // file order: 5, 5, 7 passes, 5, 7, 6 does not.
        if (!out.records.empty() && r.frame < out.records.back().frame) return fail("frames go backwards");
        // With the `ended` check above, this makes the end record the last one, which frames() and
        // endHash() rely on.
        if (r.kind == ReplayRecord::Kind::End) ended = true;
        out.records.push_back(std::move(r));
    }
    if (number == 0) return (error = path + ": empty, not a replay file", false);
    // Reached when the file was cut at a line break; a cut inside a line normally fails earlier,
    // as a parse error.
    if (!ended) {
        error = path + ": truncated: the recording stops at line " + std::to_string(number) +
                " without its end record";
        return false;
    }
    return true;
}
