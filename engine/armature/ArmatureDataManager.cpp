/*
 * Loads skeletons from XML, keeps them by armature name, and passes the sound events of playing
 * animations on to listeners. addArmatureFileInfo finds and reads a file and hands its text to
 * addArmaturesFromString, which checks the root element and runs one ArmatureReader per armature
 * element. The reader rejects an armature at its first fault, and the other armatures of the file
 * still load. Its checks are what the playing code relies on: valid bone indices, increasing key
 * frames, tracks with at least one key and durations above zero.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"

namespace eng {

ArmatureDataManager* ArmatureDataManager::instance_ = nullptr;

// Created on first use. After destroyInstance the next call makes a new manager with no armatures
// and no listeners, and pointers to the old one are invalid.
ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!instance_) instance_ = new ArmatureDataManager();
    return instance_;
}

void ArmatureDataManager::destroyInstance() {
    delete instance_;
    instance_ = nullptr;
}

namespace {

// The highest version accepted; a root element without a version is read as this one.
constexpr int kFormatVersion = 1;

// Reads one armature element; the first fault it meets goes into `error`.
class ArmatureReader {
public:
    // The rate is the default for animations that give no frameRate of their own.
    explicit ArmatureReader(float skeletonRate) : skeletonRate_(skeletonRate) {}

    // Bones are read before animations because tracks look their bones up by name, and the default
    // animation can be checked only once all animations are in. Any fault gives null, so a
    // half-read armature is not handed out.
    RefPtr<ArmatureData> read(const pugi::xml_node& node, std::string& error) {
        RefPtr<ArmatureData> data = makeRef<ArmatureData>();
        data->name = node.attribute("name").value();
        if (data->name.empty()) return fail(error, "<armature> without a name");
        data->defaultAnimation = node.attribute("default").value();
        for (pugi::xml_node bone : node.children("bone"))
            if (!readBone(*data, bone)) return fail(error, error_);
        for (pugi::xml_node anim : node.children("animation"))
            if (!readAnimation(*data, anim)) return fail(error, error_);
        if (!data->defaultAnimation.empty() && !data->getAnimation(data->defaultAnimation))
            return fail(error, "default animation '" + data->defaultAnimation + "' is not defined");
        return data;
    }

private:
    RefPtr<ArmatureData> fail(std::string& error, const std::string& why) {
        error = why;
        return nullptr;
    }
    // Returns false so that a check can record its reason and leave in one statement; read then
    // passes error_ on to its caller.
    bool bad(const std::string& why) {
        error_ = why;
        return false;
    }

    // A missing attribute keeps `out`; a present one must be a whole decimal number.
    bool number(const pugi::xml_node& node, const char* name, float& out) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) return true;
        const char* text = a.value();
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it, so an old ERANGE would make a
        // good number fail.
        errno = 0;
        double v = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // Past a float's range the value would turn infinite when stored.
        if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(v) ||
            std::fabs(v) > std::numeric_limits<float>::max())
            return bad(std::string("<") + node.name() + "> " + name + "=\"" + text + "\" is not a number");
        out = static_cast<float>(v);
        return true;
    }
    bool integer(const pugi::xml_node& node, const char* name, int& out) {
        // Starts from the present value, so a missing attribute keeps it. Parsing as a float means
        // "3.0" is taken as 3 while "2.5" is refused; the limit of 1e9 keeps the cast within an
        // int.
        float v = static_cast<float>(out);
        if (!number(node, name, v)) return false;
        if (v != std::floor(v) || std::fabs(v) > 1e9f)
            return bad(std::string("<") + node.name() + "> " + name + " must be a whole number");
        out = static_cast<int>(v);
        return true;
    }
    bool pose(const pugi::xml_node& node, BonePose& p) {
        // NAN marks "scale not given"; number() refuses NAN from the file, so the two cannot be
        // confused.
        float scale = NAN;
        if (!number(node, "scale", scale)) return false;
        // Applied before scaleX and scaleY are read, so these override it: scale 2 with scaleY 3
        // gives 2 and 3. Values not given keep what the caller put into p, the defaults for a bone
        // or the previous key's values.
        if (!std::isnan(scale)) p.scaleX = p.scaleY = scale;
        if (!number(node, "x", p.x) || !number(node, "y", p.y) || !number(node, "rotation", p.rotation) ||
            !number(node, "scaleX", p.scaleX) || !number(node, "scaleY", p.scaleY) ||
            !number(node, "opacity", p.opacity))
            return false;
        p.opacity = std::clamp(p.opacity, 0.0f, 255.0f);
        return true;
    }

    bool readBone(ArmatureData& data, const pugi::xml_node& node) {
        BoneData bone;
        bone.name = node.attribute("name").value();
        if (bone.name.empty()) return bad("<bone> without a name");
        // Names must be unique because parents and tracks find their bone by name, and boneIndex
        // returns the first match.
        if (data.boneIndex(bone.name) >= 0) return bad("bone '" + bone.name + "' is defined twice");
        std::string parent = node.attribute("parent").value();
        if (!parent.empty()) {
            // Only bones already stored can be found, so a parent's index is lower than its
            // child's. This rules out cycles and lets the bones be walked in list order with each
            // parent met first.
            bone.parent = data.boneIndex(parent);
            if (bone.parent < 0)
                return bad("bone '" + bone.name + "': parent '" + parent + "' is not defined before it");
        }
        if (!integer(node, "z", bone.z) || !pose(node, bone.setup) || !integer(node, "display", bone.display))
            return false;
        for (pugi::xml_node d : node.children("display")) {
            BoneDisplayData display;
            display.frame = d.attribute("frame").value();
            if (display.frame.empty()) return bad("bone '" + bone.name + "': <display> without a frame");
            if (!number(d, "anchorX", display.anchor.x) || !number(d, "anchorY", display.anchor.y) ||
                !number(d, "x", display.offset.x) || !number(d, "y", display.offset.y))
                return false;
            bone.displays.push_back(display);
        }
        // Has to wait until the display children are read, since the valid range depends on their
        // number. The bone is stored only after this last check.
        if (!validDisplay(bone, bone.display)) return false;
        data.bones.push_back(std::move(bone));
        return true;
    }

    // With 3 pictures the valid indices are -1 (none shown) to 2.
    bool validDisplay(const BoneData& bone, int index) {
        int count = static_cast<int>(bone.displays.size());
        // Display 0 of a bone without pictures is simply nothing.
        if (index == -1 || (index >= 0 && index < count) || (index == 0 && count == 0)) return true;
        return bad("bone '" + bone.name + "': display " + std::to_string(index) + " does not exist");
    }

    bool readAnimation(ArmatureData& data, const pugi::xml_node& node) {
        AnimationData anim;
        anim.name = node.attribute("name").value();
        if (anim.name.empty()) return bad("<animation> without a name");
        if (data.getAnimation(anim.name)) return bad("animation '" + anim.name + "' is defined twice");
        const std::string where = "animation '" + anim.name + "'";
        // Checked by hand because integer() accepts a missing attribute and would quietly leave
        // the default of 1 frame.
        if (!node.attribute("duration")) return bad(where + " has no duration");
        // Set before the attributes are read, so a frameRate on the animation replaces it.
        anim.frameRate = skeletonRate_;
        if (!integer(node, "duration", anim.duration) || !number(node, "frameRate", anim.frameRate) ||
            !integer(node, "loop", anim.loop) || !integer(node, "fadeIn", anim.fadeIn))
            return false;
        // Together with the frameRate check this keeps seconds() above 0.
        // ArmatureAnimation::update needs that: it takes time modulo the duration, and with a zero
        // duration a run would use up no time.
        if (anim.duration < 1) return bad(where + ": duration must be at least 1 frame");
        if (!(anim.frameRate > 0) || !std::isfinite(anim.frameRate))
            return bad(where + ": frameRate must be a number above 0");
        if (anim.loop < 0) return bad(where + ": loop must be 0 (forever) or a play count");
        if (anim.fadeIn < 0) return bad(where + ": fadeIn must not be negative");

        for (pugi::xml_node t : node.children("track")) {
            BoneTrackData track;
            std::string boneName = t.attribute("bone").value();
            track.bone = data.boneIndex(boneName);
            if (track.bone < 0) return bad(where + ": track for unknown bone '" + boneName + "'");
            // applyPose keeps one track per bone, so a second one would silently hide the first.
            for (const BoneTrackData& other : anim.tracks)
                if (other.bone == track.bone) return bad(where + ": two tracks for bone '" + boneName + "'");
            const BoneData& bone = data.bones[track.bone];
            // Keys inherit what they leave out, beginning with the bone's setup values. If key 0
            // sets x to 5 and key 10 sets only rotation, key 10 also has x 5.
            KeyFrameData previous;
            previous.pose = bone.setup;
            previous.display = bone.display;
            for (pugi::xml_node k : t.children("key")) {
                KeyFrameData key = previous;
                // Easing is the one value not inherited: each key without an ease is linear,
                // whatever the key before it used.
                key.ease = TweenEasing::Linear;
                // The copy still holds the previous key's frame, so a missing attribute has to be
                // caught here.
                if (!k.attribute("frame")) return bad(where + ", bone '" + boneName + "': <key> without a frame");
                if (!integer(k, "frame", key.frame) || !pose(k, key.pose) || !integer(k, "display", key.display))
                    return false;
                // A key on the duration itself is allowed; it is the pose reached at the very end
                // of a run.
                if (key.frame < 0 || key.frame > anim.duration)
                    return bad(where + ", bone '" + boneName + "': key frame " + std::to_string(key.frame) +
                               " is outside 0.." + std::to_string(anim.duration));
                // Equal frames are refused too: sample() searches the keys in order and divides by
                // the distance between neighbours.
                if (!track.keys.empty() && key.frame <= track.keys.back().frame)
                    return bad(where + ", bone '" + boneName + "': key frames must increase");
                if (!validDisplay(bone, key.display)) return false;
                std::string ease = k.attribute("ease").value();
                if (ease.empty() || ease == "linear")
                    key.ease = TweenEasing::Linear;
                else if (ease == "in")
                    key.ease = TweenEasing::In;
                else if (ease == "out")
                    key.ease = TweenEasing::Out;
                else if (ease == "inOut")
                    key.ease = TweenEasing::InOut;
                else if (ease == "step")
                    key.ease = TweenEasing::Step;
                else
                    return bad(where + ", bone '" + boneName + "': unknown ease '" + ease + "'");
                track.keys.push_back(key);
                previous = key;
            }
            // An empty track is dropped because sample() reads the first and last key without
            // checking. The bone then behaves as one without a track.
            if (!track.keys.empty()) anim.tracks.push_back(std::move(track));
        }
        // Both kinds are collected in one pass over the children, so an event and a sound on the
        // same frame keep their order in the file.
        for (pugi::xml_node e : node.children()) {
            std::string tag = e.name();
            if (tag != "event" && tag != "sound") continue;
            AnimationEventData ev;
            ev.kind = tag == "event" ? AnimationEventData::Kind::Frame : AnimationEventData::Kind::Sound;
            ev.name = e.attribute("name").value();
            if (ev.name.empty()) return bad(where + ": <" + tag + "> without a name");
            if (!e.attribute("frame")) return bad(where + ": <" + tag + "> without a frame");
            if (!integer(e, "frame", ev.frame)) return false;
            if (ev.frame < 0 || ev.frame > anim.duration)
                return bad(where + ": <" + tag + "> frame " + std::to_string(ev.frame) + " is outside 0.." +
                           std::to_string(anim.duration));
            anim.events.push_back(ev);
        }
        // The sort must be stable to keep file order within a frame; fireEvents calls listeners in
        // the order of this list.
        std::stable_sort(
            anim.events.begin(), anim.events.end(),
            [](const AnimationEventData& a, const AnimationEventData& b) { return a.frame < b.frame; });
        // The name was checked for duplicates above, so the insertion cannot be refused.
        data.animations.emplace(anim.name, std::move(anim));
        return true;
    }

    float skeletonRate_;
    std::string error_;
};

}  // namespace

// True when at least one armature was loaded, or when the file was loaded before, in which case it
// is not read again. The sprite sheet is requested first in either case.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& armatureFile, const std::string& sheetPlist) {
    if (!sheetPlist.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPlist);
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(armatureFile);
    if (loadedFiles_.count(path)) return true;
    if (path.empty() || !files->isFileExist(armatureFile)) {
        log("ArmatureDataManager: armature file '%s' not found", armatureFile.c_str());
        return false;
    }
    std::string text = files->getStringFromFile(armatureFile);
    if (text.empty()) {
        log("ArmatureDataManager: armature file '%s' is empty or cannot be read", armatureFile.c_str());
        return false;
    }
    int loaded = addArmaturesFromString(text, armatureFile);
    // The path is not remembered on failure, so a later call tries the file again.
    if (loaded == 0) return false;
    loadedFiles_.insert(path);
    // Remember the file name as given too, so that removal by that name works.
    for (auto& [name, data] : armatures_)
        if (data->file == armatureFile) data->file = path;
    return true;
}

// Returns how many armatures were stored, 0 when the text as a whole is refused. source appears in
// the log and becomes the file name of each armature, by which removeArmatureFileInfo finds it.
int ArmatureDataManager::addArmaturesFromString(const std::string& xml, const std::string& source) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log("ArmatureDataManager: %s: XML error at offset %d: %s", source.c_str(), static_cast<int>(parsed.offset),
            parsed.description());
        return 0;
    }
    pugi::xml_node root = doc.child("skeleton");
    if (!root) {
        log("ArmatureDataManager: %s: the root element is not <skeleton>", source.c_str());
        return 0;
    }
    int version = root.attribute("version").as_int(kFormatVersion);
    if (version > kFormatVersion) {
        log("ArmatureDataManager: %s: format version %d is newer than %d", source.c_str(), version,
            kFormatVersion);
        return 0;
    }
    float rate = 60;
    {
        pugi::xml_attribute r = root.attribute("frameRate");
        if (r) {
            char* end = nullptr;
            double v = std::strtod(r.value(), &end);
            // The comparisons are written with ! so that a value that is not a number fails them;
            // the upper limit also refuses infinity and anything a float cannot hold.
            if (end == r.value() || *end != '\0' || !(v > 0) || !(v <= std::numeric_limits<float>::max())) {
                log("ArmatureDataManager: %s: skeleton frameRate=\"%s\" is not a positive number", source.c_str(),
                    r.value());
                return 0;
            }
            rate = static_cast<float>(v);
        }
    }
    int loaded = 0;
    for (pugi::xml_node node : root.children("armature")) {
        // A new reader for each armature, so no error text carries over from one to the next.
        ArmatureReader reader(rate);
        std::string error;
        RefPtr<ArmatureData> data = reader.read(node, error);
        if (!data) {
            std::string name = node.attribute("name").value();
            log("ArmatureDataManager: %s: armature '%s' skipped: %s", source.c_str(), name.c_str(), error.c_str());
            continue;
        }
        data->file = source;
        // An armature of the same name is replaced. Animations already playing the old data hold
        // their own reference and go on with it.
        armatures_[data->name] = data;
        ++loaded;
    }
    if (loaded == 0) log("ArmatureDataManager: %s: no armature loaded", source.c_str());
    return loaded;
}

// Matches the resolved path, which addArmatureFileInfo stores, and also the name as given, which
// covers armatures added with addArmaturesFromString under that source. Erasing the path lets the
// file be loaded again.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& armatureFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(armatureFile);
    loadedFiles_.erase(path);
    for (auto it = armatures_.begin(); it != armatures_.end();) {
        if (it->second->file == path || it->second->file == armatureFile)
            it = armatures_.erase(it);
        else
            ++it;
    }
}

// The pointer is borrowed from the manager's own reference. Code that keeps it past a removal or a
// reload of the same name must hold a RefPtr.
ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.get();
}

void ArmatureDataManager::addSoundEventListener(const std::string& key, SoundEventCallback callback) {
    for (SoundListener& l : soundListeners_)
        if (l.key == key) {
            l.callback = std::move(callback);
            // The listener keeps its place but gets a new id. If it is replaced during a dispatch
            // before its turn, that round no longer finds the old id, and the new callback is
            // first called for the next sound.
            l.id = nextListenerId_++;
            return;
        }
    soundListeners_.push_back({key, std::move(callback), nextListenerId_++});
}

void ArmatureDataManager::removeSoundEventListener(const std::string& key) {
    soundListeners_.erase(std::remove_if(soundListeners_.begin(), soundListeners_.end(),
                                         [&](const SoundListener& l) { return l.key == key; }),
                          soundListeners_.end());
}

bool ArmatureDataManager::hasSoundEventListener(const std::string& key) const {
    return std::any_of(soundListeners_.begin(), soundListeners_.end(),
                       [&](const SoundListener& l) { return l.key == key; });
}

void ArmatureDataManager::dispatchSoundEvent(Armature* armature, const std::string& soundName) {
    // Callbacks may add or remove listeners, which would invalidate iterators into the list. The
    // round therefore follows a saved list of ids: removed listeners are skipped, and new ones
    // wait for the next sound.
    std::vector<uint64_t> ids;
    for (const SoundListener& l : soundListeners_) ids.push_back(l.id);
    for (uint64_t id : ids) {
        auto it = std::find_if(soundListeners_.begin(), soundListeners_.end(),
                               [&](const SoundListener& l) { return l.id == id; });
        if (it == soundListeners_.end() || !it->callback) continue;
        SoundEventCallback callback = it->callback;  // the listener may remove itself
        callback(armature, soundName);
    }
}

}  // namespace eng
