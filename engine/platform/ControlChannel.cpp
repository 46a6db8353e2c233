#include "engine/platform/ControlChannel.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <istream>
#include <map>
#include <ostream>

#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeValue(Writer& w, const Value& v, int depth) {
    switch (v.getType()) {
        case Value::Type::BOOLEAN: w.Bool(v.asBool()); break;
        case Value::Type::INTEGER: w.Int(v.asInt()); break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            double d = v.asDouble();
            if (std::isfinite(d)) w.Double(d); else w.Null();
            break;
        }
        case Value::Type::STRING: {
            std::string s = v.asString();
            w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
            break;
        }
        case Value::Type::VECTOR:
            w.StartArray();
            if (depth < 16)
                for (const Value& e : v.asValueVector()) writeValue(w, e, depth + 1);
            w.EndArray();
            break;
        case Value::Type::MAP:
            w.StartObject();
            if (depth < 16)
                for (const auto& [k, e] : std::map<std::string, Value>(v.asValueMap().begin(), v.asValueMap().end())) {
                    w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
                    writeValue(w, e, depth + 1);
                }
            w.EndObject();
            break;
        default: w.Null(); break;
    }
}

std::string error(const std::string& message) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("ok");
    w.Bool(false);
    w.Key("error");
    w.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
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
    for (const auto& [k, v] : fields) sorted[k] = &v;
    for (const auto& [k, vp] : sorted) {
        const Value& v = *vp;
        if (k == "ok") continue;
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        writeValue(w, v, 0);
    }
    w.EndObject();
    return buf.GetString();
}

const char* stringMember(const rapidjson::Document& d, const char* key) {
    auto it = d.FindMember(key);
    return it != d.MemberEnd() && it->value.IsString() ? it->value.GetString() : nullptr;
}

bool numberMember(const rapidjson::Document& d, const char* key, double& out) {
    auto it = d.FindMember(key);
    if (it == d.MemberEnd() || !it->value.IsNumber()) return false;
    out = it->value.GetDouble();
    return std::isfinite(out);
}
}  // namespace

std::string ControlChannel::handleLine(const std::string& line) {
    if (line.size() > kMaxLine) return error("line too long");
    if (commandTap_) commandTap_(line);
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(line.c_str(), line.size());
    if (doc.HasParseError() || !doc.IsObject()) return error("not a JSON object");
    const char* op = stringMember(doc, "op");
    if (!op) return error("missing \"op\"");
    Director* director = Director::getInstance();
    const std::string name = op;

    if (name == "step") {
        double frames = 1;
        if (doc.HasMember("frames") && !numberMember(doc, "frames", frames)) return error("\"frames\" must be a number");
        if (frames < 0 || frames > kMaxStep || frames != std::floor(frames)) return error("bad \"frames\"");
        if (!step_) step_ = FrameStepper().stepFunction();
        for (long i = 0; i < static_cast<long>(frames) && !director->isEnding(); ++i) step_(FrameStepper::kHeadlessStep);
        if (director->isEnding()) quit_ = true;
        return okWith({{"frame", static_cast<int>(director->getTotalFrames())}});
    }
    if (name == "touch") {
        const char* phase = stringMember(doc, "phase");
        double x = 0, y = 0;
        if (!phase || !numberMember(doc, "x", x) || !numberMember(doc, "y", y))
            return error("touch needs \"phase\", \"x\" and \"y\"");
        double id = 0;
        numberMember(doc, "id", id);
        EventTouch::EventCode code;
        std::string p = phase;
        if (p == "began") code = EventTouch::EventCode::BEGAN;
        else if (p == "moved") code = EventTouch::EventCode::MOVED;
        else if (p == "ended") code = EventTouch::EventCode::ENDED;
        else if (p == "cancelled") code = EventTouch::EventCode::CANCELLED;
        else return error("unknown touch phase");
        director->queueTouch(code, static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
        return okWith({});
    }
    if (name == "key") {
        const char* key = stringMember(doc, "key");
        const char* phase = stringMember(doc, "phase");
        if (!key || std::string(key) != "back") return error("only the \"back\" key is known");
        std::string p = phase ? phase : "released";
        if (p == "pressed") {
            director->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
        } else if (p == "released") {
            director->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
        } else if (p == "tap") {
            director->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
            director->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
        } else {
            return error("key phase must be pressed, released or tap");
        }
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
        if (stateProvider_) stateProvider_(state);
        return okWith(state);
    }
    if (name == "screenshot") {
        const char* path = stringMember(doc, "path");
        if (!path || !*path) return error("screenshot needs \"path\"");
        if (!screenshotWriter_) return error("no renderer: run with --render to take screenshots");
        std::string why;
        if (!screenshotWriter_(path, why)) return error(why.empty() ? "screenshot failed" : why);
        return okWith({{"path", std::string(path)}});
    }
    if (name == "clock") {
        // Wall-clock time stands still at "now" (epoch seconds) or moves on by "advance" seconds.
        double now = 0, advance = 0;
        bool hasNow = doc.HasMember("now"), hasAdvance = doc.HasMember("advance");
        if (hasNow == hasAdvance) return error("clock needs \"now\" or \"advance\"");
        if (hasNow && (!numberMember(doc, "now", now) || now < 0 || now > 4e9 || now != std::floor(now)))
            return error("\"now\" must be whole epoch seconds");
        if (hasAdvance && (!numberMember(doc, "advance", advance) || std::fabs(advance) > 1e9 ||
                           advance != std::floor(advance)))
            return error("\"advance\" must be whole seconds");
        if (!clock_) {
            clock_ = std::make_shared<FixedClock>(Clock::get().now());
            Clock::set(clock_);
        }
        if (hasNow) clock_->setNow(static_cast<int64_t>(now));
        else clock_->advance(static_cast<int64_t>(advance));
        return okWith({{"now", static_cast<double>(clock_->now())}});
    }
    if (name == "quit") {
        quit_ = true;
        return okWith({});
    }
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
        }
        ValueMap answer;
        std::string why;
        if (opHandler_(name, args, answer, why)) return why.empty() ? okWith(answer) : error(why);
    }
    return error("unknown op: " + name);
}

void ControlChannel::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << handleLine(line) << '\n';
        out.flush();
    }
    if (lastLine_) out << lastLine_() << std::endl;
}

}  // namespace eng
