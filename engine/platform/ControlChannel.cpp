/*
 * Drives the Director from a text stream, turning each JSON command line into one JSON answer
 * line. run takes lines from readLine, which bounds how much is held, and hands them to
 * handleLine, which parses them, tries the built-in ops in turn and then the application's
 * handler. Touch, key, stick and focus ops only queue input on the Director; the scene meets it
 * when a later "step" runs frames. Bad commands come back as error answers and leave the session
 * open. The shared quit_ flag, set by "quit", an ending Director or a failed write, is what run
 * checks before reading on.
 */
#include "engine/platform/ControlChannel.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <istream>
#include <map>
#include <ostream>

#include "engine/base/Log.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"
#include "engine/platform/StopSignal.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Touch ids and coordinates beyond these are no touch a screen makes.
constexpr double kMaxTouchId = 1 << 20;
constexpr double kMaxCoordinate = 1e6;

// The text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD, so that
// an answer is valid UTF-8 whatever it quotes.
std::string validUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        // Length by lead byte. C0 and C1 could only start overlong forms and F5 upwards would pass
        // U+10FFFF, so they get 0, as does a continuation byte without a lead.
        size_t len = c < 0x80                   ? 1
                     : (c >= 0xC2 && c <= 0xDF) ? 2
                     : (c >= 0xE0 && c <= 0xEF) ? 3
                     : (c >= 0xF0 && c <= 0xF4) ? 4
                                                : 0;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // No overlong forms, no surrogates, nothing above U+10FFFF.
        if (ok && len == 3) ok = !(c == 0xE0 && p[i + 1] < 0xA0) && !(c == 0xED && p[i + 1] >= 0xA0);
        if (ok && len == 4) ok = !(c == 0xF0 && p[i + 1] < 0x90) && !(c == 0xF4 && p[i + 1] >= 0x90);
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            // Only the one bad byte is skipped, so sound text after a broken lead survives: C3 41
            // becomes U+FFFD followed by "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

void writeString(Writer& w, const std::string& s) {
    std::string valid = validUtf8(s);
    w.String(valid.c_str(), static_cast<rapidjson::SizeType>(valid.size()));
}

// Recurses through nested containers. From depth 16 on, a vector or map is still opened and closed
// but left empty, which bounds the recursion and keeps the JSON well formed. Map entries are
// copied into a sorted map first, so equal states give equal text.
void writeValue(Writer& w, const Value& v, int depth) {
    switch (v.getType()) {
        case Value::Type::BOOLEAN: w.Bool(v.asBool()); break;
        case Value::Type::INTEGER: w.Int(v.asInt()); break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            double d = v.asDouble();
            // JSON has no notation for NaN or infinity, so null stands in for them.
            if (std::isfinite(d))
                w.Double(d);
            else
                w.Null();
            break;
        }
        case Value::Type::STRING: writeString(w, v.asString()); break;
        case Value::Type::VECTOR:
            w.StartArray();
            if (depth < 16)
                for (const Value& e : v.asValueVector()) writeValue(w, e, depth + 1);
            w.EndArray();
            break;
        case Value::Type::MAP:
            w.StartObject();
            if (depth < 16)
                for (const auto& [k, e] :
                     std::map<std::string, Value>(v.asValueMap().begin(), v.asValueMap().end())) {
                    std::string key = validUtf8(k);
                    w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
                    writeValue(w, e, depth + 1);
                }
            w.EndObject();
            break;
        default: w.Null(); break;
    }
}

// The message may quote the client's own text, as "unknown op" does, so it goes through
// writeString to be escaped and made valid UTF-8.
std::string error(const std::string& message) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("ok");
    w.Bool(false);
    w.Key("error");
    writeString(w, message);
    w.EndObject();
    return buf.GetString();
}

std::string okWith(const ValueMap& fields) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("ok");
    w.Bool(true);
    // Sorted keys keep answers the same from run to run.
    std::map<std::string, const Value*> sorted;
    // The pointers refer into `fields`, which outlives this map, so values are not copied just to
    // be sorted.
    for (const auto& [k, v] : fields) sorted[k] = &v;
    for (const auto& [k, vp] : sorted) {
        const Value& v = *vp;
        // A field called "ok" from a provider or handler is dropped; otherwise the answer would
        // hold that key twice.
        if (k == "ok") continue;
        std::string key = validUtf8(k);
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writeValue(w, v, 0);
    }
    w.EndObject();
    return buf.GetString();
}

// The whole string, embedded NULs included (so that "quit\u0000x" is no "quit").
bool stringMember(const rapidjson::Document& d, const char* key, std::string& out) {
    auto it = d.FindMember(key);
    if (it == d.MemberEnd() || !it->value.IsString()) return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// False for an absent member as well as for a wrong type, so callers with an optional member ask
// HasMember first and keep their default when it is not given.
bool numberMember(const rapidjson::Document& d, const char* key, double& out) {
    auto it = d.FindMember(key);
    if (it == d.MemberEnd() || !it->value.IsNumber()) return false;
    out = it->value.GetDouble();
    return std::isfinite(out);
}
}  // namespace

std::string ControlChannel::handleLine(const std::string& line) {
    if (line.size() > kMaxLine) return error("line too long");
    // Called ahead of parsing, so malformed lines are heard too, but not those refused for their
    // length.
    if (commandTap_) commandTap_(line);
    rapidjson::Document doc;
    // The iterative parser keeps its nesting on the heap: a 64 KB line of opening brackets would
    // otherwise recurse tens of thousands of calls deep. Encoding validation makes malformed UTF-8
    // in a string a parse error.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
    if (doc.HasParseError() || !doc.IsObject()) return error("not a JSON object (UTF-8)");
    std::string name;
    if (!stringMember(doc, "op", name)) return error("missing \"op\"");
    Director* director = Director::getInstance();

    if (name == "step") {
        double frames = 1;
        if (doc.HasMember("frames") && !numberMember(doc, "frames", frames))
            return error("\"frames\" must be a number");
        // Checked as a double before the cast to long. 0 passes and runs nothing, which just
        // reports the frame number; 1.5 and maxStep_ + 1 are refused.
        if (frames < 0 || frames > maxStep_ || frames != std::floor(frames)) return error("bad \"frames\"");
        // Made on the first "step", so a function given to setStepFunction before that is used
        // instead.
        if (!step_) step_ = FrameStepper().stepFunction();
        // isEnding is asked before each frame, so a step of 60 may stop after 10. The answer
        // carries the Director's total frame count, not the number run here, and so shows how far
        // it got.
        for (long i = 0; i < static_cast<long>(frames) && !director->isEnding(); ++i)
            step_(FrameStepper::kHeadlessStep);
        if (director->isEnding()) quit_ = true;
        return okWith({{"frame", static_cast<int>(director->getTotalFrames())}});
    }
    if (name == "touch") {
        std::string p;
        double x = 0, y = 0;
        if (!stringMember(doc, "phase", p) || !numberMember(doc, "x", x) || !numberMember(doc, "y", y))
            return error("touch needs \"phase\", \"x\" and \"y\"");
        if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) return error("bad \"x\" or \"y\"");
        // Without "id" the touch is number 0, which is enough for one finger. Fingers held down
        // together need different ids, as a second "began" on the same id cancels the first touch.
        double id = 0;
        if (doc.HasMember("id") &&
            (!numberMember(doc, "id", id) || id < 0 || id > kMaxTouchId || id != std::floor(id)))
            return error("bad \"id\"");
        EventTouch::EventCode code;
        if (p == "began")
            code = EventTouch::EventCode::BEGAN;
        else if (p == "moved")
            code = EventTouch::EventCode::MOVED;
        else if (p == "ended")
            code = EventTouch::EventCode::ENDED;
        else if (p == "cancelled")
            code = EventTouch::EventCode::CANCELLED;
        else
            return error("unknown touch phase");
        // Nothing is dispatched yet. Sending "ended" without a "step" after "began" puts both into
        // the same frame.
        director->queueTouch(code, static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
        return okWith({});
    }
    if (name == "key") {
        // A command without "phase" sends a release alone, with no press before it.
        std::string key, p = "released";
        EventKeyboard::KeyCode code = EventKeyboard::KeyCode::KEY_NONE;
        if (!stringMember(doc, "key", key) || !keyCodeFromName(key, code))
            return error("unknown key (back, space, left, right, p, a..z, 0..9, f1..f12, pad_a, pad_start ...)");
        if (doc.HasMember("phase") && !stringMember(doc, "phase", p)) return error("\"phase\" must be a string");
        if (p == "pressed") {
            director->queueKey(code, true);
        } else if (p == "released") {
            director->queueKey(code, false);
        } else if (p == "tap") {
            // Both halves of a tap are dispatched in the same frame, press first.
            director->queueKey(code, true);
            director->queueKey(code, false);
        } else {
            return error("key phase must be pressed, released or tap");
        }
        return okWith({});
    }
    if (name == "stick") {
        double x = 0, y = 0, stick = 0;
        if (!numberMember(doc, "x", x) || !numberMember(doc, "y", y) || !(std::fabs(x) <= 1) ||
            !(std::fabs(y) <= 1))
            return error("stick needs \"x\" and \"y\" within -1..1");
        if (doc.HasMember("stick") && (!numberMember(doc, "stick", stick) || (stick != 0 && stick != 1)))
            return error("\"stick\" is 0 (left) or 1 (right)");
        director->queueStick(static_cast<int>(stick), static_cast<float>(x), static_cast<float>(y));
        return okWith({});
    }
    if (name == "focus") {
        std::string state;
        if (!stringMember(doc, "state", state) || (state != "lost" && state != "gained"))
            return error("focus needs \"state\": lost or gained");
        director->queueFocus(state == "gained");
        return okWith({});
    }
    if (name == "state") {
        ValueMap state;
        state["frame"] = static_cast<int>(director->getTotalFrames());
        Scene* scene = director->getRunningScene();
        state["scene"] = scene ? scene->getName() : std::string();
        Size visible = director->getVisibleSize();
        state["width"] = visible.width;
        state["height"] = visible.height;
        // The provider receives the map already filled, so it can replace a built-in field as well
        // as add new ones.
        if (stateProvider_) stateProvider_(state);
        return okWith(state);
    }
    if (name == "screenshot") {
        std::string path;
        if (!stringMember(doc, "path", path) || path.empty()) return error("screenshot needs \"path\"");
        // C file calls end a name at the first NUL, so such a path would name another file than
        // the one the answer reports.
        if (path.find('\0') != std::string::npos) return error("\"path\" holds a NUL");
        if (!screenshotWriter_) return error("no renderer: run with --render to take screenshots");
        std::string why;
        if (!screenshotWriter_(path, why)) return error(why.empty() ? "screenshot failed" : why);
        return okWith({{"path", path}});
    }
    if (name == "clock") {
        // Wall-clock time stands still at "now" (epoch seconds) or moves on by "advance" seconds.
        double now = 0, advance = 0;
        bool hasNow = doc.HasMember("now"), hasAdvance = doc.HasMember("advance");
        // Equal flags mean both members were given or neither; exactly one is required.
        if (hasNow == hasAdvance) return error("clock needs \"now\" or \"advance\"");
        if (hasNow && (!numberMember(doc, "now", now) || now < 0 || now > 4e9 || now != std::floor(now)))
            return error("\"now\" must be whole epoch seconds");
        if (hasAdvance &&
            (!numberMember(doc, "advance", advance) || std::fabs(advance) > 1e9 || advance != std::floor(advance)))
            return error("\"advance\" must be whole seconds");
        if (!clock_) {
            // The fixed clock starts from what the current clock reads, so a first "advance"
            // counts from the present time: 1000 advanced by 60 gives 1060. Later commands move
            // this same object, which Clock shares.
            clock_ = std::make_shared<FixedClock>(Clock::get().now());
            Clock::set(clock_);
        }
        if (hasNow)
            clock_->setNow(static_cast<int64_t>(now));
        else
            clock_->advance(static_cast<int64_t>(advance));
        // Sent as a double because "now" may reach 4e9, beyond the 2147483647 that a 32-bit int
        // holds; a double keeps such whole seconds exact.
        return okWith({{"now", static_cast<double>(clock_->now())}});
    }
    if (name == "quit") {
        // Only the flag is set here, so this command still gets its answer before run leaves its
        // loop.
        quit_ = true;
        return okWith({});
    }
    // Reached only when no built-in name matched, so a handler cannot take over an op such as
    // "step". The arguments include "op" itself.
    if (opHandler_) {
        ValueMap args;
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            const rapidjson::Value& v = it->value;
            if (v.IsString())
                args[key] = std::string(v.GetString(), v.GetStringLength());
            else if (v.IsBool())
                args[key] = v.GetBool();
            else if (v.IsInt())
                args[key] = v.GetInt();
            else if (v.IsNumber() && std::isfinite(v.GetDouble()))
                args[key] = v.GetDouble();
            else
                args[key] = Value();  // given, but of no type an op takes: the op refuses it
        }
        ValueMap answer;
        std::string why;
        // False falls through to "unknown op". True with `why` set is a refusal, and whatever the
        // handler put into `answer` is then dropped.
        if (opHandler_(name, args, answer, why)) return why.empty() ? okWith(answer) : error(why);
    }
    return error("unknown op: " + name);
}

bool ControlChannel::readLine(std::istream& in, std::string& line, bool& tooLong) {
    // Byte by byte: no more than kMaxLine + 1 bytes of a line are ever held, however long it is.
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    bool any = false;
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a line break still counts; the call after it finds no bytes and
            // returns false.
            return any;
        }
        any = true;
        if (c == '\n') return true;
        // A line of 65537 bytes is held in full without tooLong, and handleLine refuses it by its
        // size. Beyond that the bytes are read and dropped up to the break, so the next command
        // starts at its own first byte.
        if (line.size() <= kMaxLine)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

void ControlChannel::run(std::istream& in, std::ostream& out) {
    std::string line;
    bool tooLong = false;
    // The flags are tested before readLine, which may block, so no further command is awaited once
    // either is set.
    while (!quit_ && !StopSignal::requested() && readLine(in, line, tooLong)) {
        // Blank lines get no answer, nor does a lone carriage return, so a client pairing answers
        // with commands must not count them.
        if (!tooLong && line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << (tooLong ? error("line too long") : handleLine(line)) << '\n';
        // A client may wait for this answer before it sends the next command, so leaving it in the
        // buffer could stall both sides. Flushing also brings a write failure to light for the
        // check below.
        out.flush();
        if (!out) {
            // The client closed its end: nobody hears the answers any more, so the session ends.
            log("control: the answer channel is closed; ending the session");
            quit_ = true;
        }
    }
    if (lastLine_) out << lastLine_() << std::endl;
}

}  // namespace eng
