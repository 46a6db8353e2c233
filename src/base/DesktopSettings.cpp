/*
 * Converts the desktop settings to and from JSON and carries them to and from the sound engine and
 * the window. Load starts from the defaults and replaces a field only with a value that passes its
 * check, so the result is usable whatever the file holds. Capturing from the sound or the window
 * changes the struct alone; Save must follow for the change to reach the disk. The settings of the
 * current run live in one static pointer that SetCurrent replaces.
 */
#include "base/DesktopSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/FileAside.h"
#include "base/PersonalAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace {

std::unique_ptr<DesktopSettings>& current() {
    static std::unique_ptr<DesktopSettings> settings;
    return settings;
}

// No settings file is this large; anything bigger is not ours.
constexpr std::streamoff kMaxBytes = 64 * 1024;

// Moves the bad file out of the way so that a later Save to the same path does not replace it. A
// failed move is only logged, and the caller goes on with the defaults.
void keepAside(const std::string& path, const std::string& why) {
    std::string aside;
    if (FileAside::Move(path, "bad", aside))
        eng::log("desktop settings %s are unusable (%s); kept as %s, using the defaults", path.c_str(),
                 why.c_str(), aside.c_str());
    else
        eng::log("desktop settings %s are unusable (%s); using the defaults", path.c_str(), why.c_str());
}

// Here and in the two readers below, out must already hold the fallback: a missing key leaves it
// alone silently, a bad value leaves it alone with a log line.
void readBool(const rapidjson::Value& o, const char* key, bool& out) {
    if (!o.HasMember(key)) return;
    if (o[key].IsBool())
        out = o[key].GetBool();
    else
        eng::log("desktop settings: \"%s\" is not true or false; keeping %s", key, out ? "true" : "false");
}

void readVolume(const rapidjson::Value& o, const char* key, float& out) {
    if (!o.HasMember(key)) return;
    const rapidjson::Value& v = o[key];
    // Whole numbers count too, so 0, 0.35 and 1 are accepted, while 1.5 and the string "1" keep
    // the old volume.
    if (v.IsNumber() && v.GetDouble() >= 0 && v.GetDouble() <= 1)
        out = static_cast<float>(v.GetDouble());
    else
        eng::log("desktop settings: \"%s\" is no volume from 0 to 1; keeping %g", key, out);
}

void readInt(const rapidjson::Value& o, const char* key, int lo, int hi, int& out) {
    if (!o.HasMember(key)) return;
    const rapidjson::Value& v = o[key];
    // Both bounds are included. A number written with a fraction, such as 800.0, is not an int to
    // the parser and is refused.
    if (v.IsInt() && v.GetInt() >= lo && v.GetInt() <= hi)
        out = v.GetInt();
    else
        eng::log("desktop settings: \"%s\" is no whole number from %d to %d; keeping %d", key, lo, hi, out);
}

}  // namespace

std::string DesktopSettings::DefaultPath() { return eng::FileUtils::getInstance()->getWritablePath() + FILE_NAME; }

DesktopSettings DesktopSettings::Load(const std::string& path) {
    DesktopSettings s;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file is normal on a first start and is not worth a log line; other failures
        // are.
        if (errno != ENOENT)
            eng::log("desktop settings %s cannot be read (%s); using the defaults", path.c_str(),
                     std::strerror(errno));
        return s;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    // Exactly 65536 bytes still pass.
    if (size > kMaxBytes) {
        in.close();
        keepAside(path, "too large");
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    rapidjson::Document doc;
    const std::string body = text.str();
    // The flag makes invalid UTF-8 a parse error. An empty file is one as well, so both end up set
    // aside.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        keepAside(path, "not a JSON object");
        return s;
    }
    readBool(doc, "musicOn", s.musicOn);
    readBool(doc, "soundOn", s.soundOn);
    readVolume(doc, "musicVolume", s.musicVolume);
    readVolume(doc, "soundVolume", s.soundVolume);
    readInt(doc, "windowWidth", MIN_WINDOW, MAX_WINDOW, s.windowWidth);
    // The height may go down to 160, half the least width; FromWindow uses the same limits, so a
    // size it accepts loads again.
    readInt(doc, "windowHeight", MIN_WINDOW / 2, MAX_WINDOW, s.windowHeight);
    // The lower bound is -1 so that the mark for a centred window passes.
    readInt(doc, "windowX", -1, MAX_WINDOW * 4, s.windowX);
    readInt(doc, "windowY", -1, MAX_WINDOW * 4, s.windowY);
    readBool(doc, "fullscreen", s.fullscreen);
    readBool(doc, "pauseOnFocusLoss", s.pauseOnFocusLoss);
    return s;
}

std::string DesktopSettings::ToJson() const {
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("musicOn");
    w.Bool(musicOn);
    w.Key("soundOn");
    w.Bool(soundOn);
    // Two decimals are all a slider shows.
    w.Key("musicVolume");
    // Without rounding, the float 0.35 would widen to about 0.34999999 and be written that way;
    // times 100 it rounds to 35, which is stored as 0.35.
    w.Double(std::round(static_cast<double>(musicVolume) * 100) / 100);
    w.Key("soundVolume");
    w.Double(std::round(static_cast<double>(soundVolume) * 100) / 100);
    w.Key("windowWidth");
    w.Int(windowWidth);
    w.Key("windowHeight");
    w.Int(windowHeight);
    w.Key("windowX");
    w.Int(windowX);
    w.Key("windowY");
    w.Int(windowY);
    w.Key("fullscreen");
    w.Bool(fullscreen);
    w.Key("pauseOnFocusLoss");
    w.Bool(pauseOnFocusLoss);
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

bool DesktopSettings::Save(const std::string& path) const {
    if (eng::FileUtils::getInstance()->writeDataAtomically(ToJson(), path)) return true;
    eng::log("desktop settings: cannot write %s; the last ones stay", path.c_str());
    return false;
}

DesktopSettings* DesktopSettings::Current() { return current().get(); }

void DesktopSettings::SetCurrent(const DesktopSettings* settings) {
    // The new copy is made before the old one is destroyed, so passing Current() itself works.
    // Pointers taken from Current() earlier are invalid afterwards.
    current() = settings ? std::make_unique<DesktopSettings>(*settings) : nullptr;
}

void DesktopSettings::ApplyAudio() const {
    if (!PersonalAudioEngine::HasInstance()) return;
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    // Level and switch are set separately: with musicOn false and musicVolume 0.4, the level is
    // 0.4 and the background volume 0, so the chosen level is not lost while music is off.
    audio->setMusicLevel(musicVolume);
    audio->setSoundLevel(soundVolume);
    audio->setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
    audio->setEffectsVolume(soundOn ? 1.0f : 0.0f);
}

void DesktopSettings::ToWindow(eng::WindowOptions& options) const {
    options.width = windowWidth;
    options.height = windowHeight;
    options.x = windowX;
    options.y = windowY;
    options.fullscreen = fullscreen;
}

void DesktopSettings::FromWindow(const eng::WindowState& state) {
    // Width and height are checked one by one; a size out of range, such as 0, keeps the last good
    // value.
    if (state.width >= MIN_WINDOW && state.width <= MAX_WINDOW) windowWidth = state.width;
    if (state.height >= MIN_WINDOW / 2 && state.height <= MAX_WINDOW) windowHeight = state.height;
    windowX = state.x;
    windowY = state.y;
    fullscreen = state.fullscreen;
}

void DesktopSettings::CaptureAudio() {
    // Without a sound engine the four fields keep what they had.
    if (!PersonalAudioEngine::HasInstance()) return;
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    musicOn = audio->GetMusicVolumeOnState();
    soundOn = audio->GetSoundVolumeOnState();
    musicVolume = audio->getMusicLevel();
    soundVolume = audio->getSoundLevel();
}
