/*
 * Turns sprite-sheet property lists into named SpriteFrame objects and finds them again by name or
 * alias. The file overloads settle a sheet's key and texture, then hand its dictionary to
 * loadSheet(), which checks every frame before it touches the shared maps. Lookups read frames_,
 * aliases_ leads from a second name to a frame name, and sheets_ remembers what a sheet added so
 * that it can be taken out again. Textures come through TextureCache unless the caller passes one
 * in. Nothing here locks, so calls must not overlap between threads.
 */
#include "engine/cache/SpriteFrameCache.h"

#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {

std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> p;
    return p;
}

// Reads `count` numbers from text made of braces, commas, spaces and numbers only.
bool parseNumbers(const std::string& text, float* out, int count) {
    int n = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // strtof leaves end at p when no number starts there, so stray text fails. Testing n ==
        // count before the store keeps a surplus number from being written past the caller's
        // array.
        if (end == p || n == count) return false;
        out[n++] = v;
        p = end;
    }
    // Too few numbers fail as well; empty text ends with n = 0. Braces merely separate, so
    // "{{2,3},{10,20}}" and "2 3 10 20" both give 2, 3, 10, 20.
    return n == count;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and a bare file name gives an empty string.
std::string dirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A dot counts only after the last slash: "v1.2/hero" comes back whole, while "v1.2/hero.plist"
// loses just ".plist".
std::string withoutExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    return (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? path : path.substr(0, dot);
}

}  // namespace

// Parses into a local array first, so `out` keeps its old value when the text is rejected.
// parseSize and parseRect work the same way.
bool parseVec2(const std::string& text, Vec2& out) {
    float v[2];
    if (!parseNumbers(text, v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}
bool parseSize(const std::string& text, Size& out) {
    float v[2];
    if (!parseNumbers(text, v, 2)) return false;
    out = Size(v[0], v[1]);
    return true;
}
bool parseRect(const std::string& text, Rect& out) {
    float v[4];
    if (!parseNumbers(text, v, 4)) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance()) instance().reset(new SpriteFrameCache());
    return instance().get();
}

void SpriteFrameCache::destroyInstance() { instance().reset(); }

// Resolving to the full path gives one key to a sheet named in different ways. A name that cannot
// be resolved serves as its own key, so lookups simply miss instead of failing.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(sheetKey(plist)) != 0;
}

// An empty texture name tells the other overload to work the texture out from the sheet itself.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, "");
}

// Each failure returns before sheets_ gains an entry, so a sheet that failed can be tried again
// later.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::string key = sheetKey(plist);
    if (sheets_.count(key)) return true;
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(plist)) {
        log("SpriteFrameCache: sprite sheet %s not found", plist.c_str());
        return false;
    }
    ValueMap dict = fu->getValueMapFromFile(plist);
    if (dict.empty()) {
        log("SpriteFrameCache: sprite sheet %s is not a property list", plist.c_str());
        return false;
    }
    std::string texturePath = textureFile;
    if (texturePath.empty()) {
        const ValueMap& meta = valueAt(dict, "metadata").asValueMap();
        std::string named = valueAt(meta, "textureFileName").asString();
        if (!named.empty()) {
            // The folder comes from the resolved key, not from plist, so a sheet found through a
            // search path still finds its neighbour. With key "/res/ui/menu.plist" and "menu.png"
            // this gives "/res/ui/menu.png". Absolute names are used as they are.
            texturePath = named[0] == '/' ? named : dirOf(key) + named;
            // Next to the sheet first, then as a name on the search path.
            if (!fu->isFileExist(texturePath) && fu->isFileExist(named)) texturePath = named;
            if (!fu->isFileExist(texturePath)) {
                log("SpriteFrameCache: texture %s of sprite sheet %s not found", texturePath.c_str(),
                    plist.c_str());
                return false;
            }
        } else {
            std::string base = withoutExtension(key);
            // The ".pvr.ccz" name is not checked for existence here; if it is missing too,
            // addImage() returns null and the load ends below.
            texturePath = fu->isFileExist(base + ".png") ? base + ".png" : base + ".pvr.ccz";
        }
    }
    TextureCache* textures = TextureCache::getInstance();
    // Must be asked before addImage(), which caches the texture. The answer decides whether a
    // failed sheet may evict it: a texture that was already cached may be in use elsewhere and has
    // to stay.
    const bool wasCached = textures->getTextureForKey(texturePath) != nullptr;
    Texture2D* texture = textures->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture %s for sprite sheet %s", texturePath.c_str(), plist.c_str());
        return false;
    }
    if (loadSheet(plist, key, dict, texture)) return true;
    if (!wasCached) textures->removeTexture(texture);  // a broken sheet leaves nothing behind
    return false;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string key = sheetKey(plist);
    if (sheets_.count(key)) return true;
    if (!texture) {
        log("SpriteFrameCache: no texture for sprite sheet %s", plist.c_str());
        return false;
    }
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dict.empty()) {
        log("SpriteFrameCache: sprite sheet %s is not a property list", plist.c_str());
        return false;
    }
    return loadSheet(plist, key, dict, texture);
}

// Works in two passes: the first parses and checks all frames into a local list, the second
// publishes them. A bad frame anywhere returns false from the first pass, so frames_, aliases_ and
// sheets_ never hold half a sheet. The texture must not be null, since its size is read for the
// bounds check.
bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& key, const ValueMap& dict,
                                 Texture2D* texture) {
    const Value& framesValue = valueAt(dict, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: sprite sheet %s has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    const ValueMap& meta = valueAt(dict, "metadata").asValueMap();
    int format = valueAt(meta, "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sprite sheet %s has unsupported format %d", plist.c_str(), format);
        return false;
    }
    const float texW = static_cast<float>(texture->getPixelsWide()),
                texH = static_cast<float>(texture->getPixelsHigh());

    // A checked frame waiting to be published, with the extra names that format 3 may give it.
    struct Parsed {
        std::string name;
        RefPtr<SpriteFrame> frame;
        std::vector<std::string> aliases;
    };
    std::vector<Parsed> parsed;
    for (const auto& [name, v] : framesValue.asValueMap()) {
        const ValueMap& f = v.asValueMap();
        if (v.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: sprite sheet %s: frame %s is not a dictionary", plist.c_str(), name.c_str());
            return false;
        }
        Rect rect;
        Vec2 offset;
        Size source;
        bool rotated = false, ok = true;
        std::vector<std::string> aliases;
        if (format == 0) {
            rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                        valueAt(f, "height").asFloat());
            offset = Vec2(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
            source = Size(valueAt(f, "originalWidth").asFloat(), valueAt(f, "originalHeight").asFloat());
            // In this format only a missing width or height marks the frame as malformed; the
            // other fields are not required.
            ok = !valueAt(f, "width").isNull() && !valueAt(f, "height").isNull();
        } else if (format == 1 || format == 2) {
            ok = parseRect(valueAt(f, "frame").asString(), rect) &&
                 parseVec2(valueAt(f, "offset").asString(), offset) &&
                 parseSize(valueAt(f, "sourceSize").asString(), source);
            // A "rotated" entry in a format 1 sheet is ignored.
            rotated = format == 2 && valueAt(f, "rotated").asBool();
        } else {
            ok = parseRect(valueAt(f, "textureRect").asString(), rect) &&
                 parseVec2(valueAt(f, "spriteOffset").asString(), offset) &&
                 parseSize(valueAt(f, "spriteSourceSize").asString(), source);
            rotated = valueAt(f, "textureRotated").asBool();
            for (const Value& a : valueAt(f, "aliases").asValueVector()) aliases.push_back(a.asString());
        }
        if (!ok) {
            log("SpriteFrameCache: sprite sheet %s: frame %s has malformed geometry", plist.c_str(), name.c_str());
            return false;
        }
        // rect keeps the unturned size, so the sides swap for the area really covered. A 30x50
        // picture stored turned at x = 100 covers 50x30 pixels and needs a texture at least 150
        // wide, not 130.
        float coverW = rotated ? rect.size.height : rect.size.width;
        float coverH = rotated ? rect.size.width : rect.size.height;
        if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + coverW > texW || rect.origin.y + coverH > texH) {
            log("SpriteFrameCache: sprite sheet %s: frame %s lies outside its %dx%d texture", plist.c_str(),
                name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            return false;
        }
        // Without a usable original size the picture counts as untrimmed and its own size is
        // taken.
        if (source.width <= 0 || source.height <= 0) source = rect.size;
        parsed.push_back({name, SpriteFrame::createWithTexture(texture, rect, rotated, offset, source), aliases});
    }

    // From here on nothing is rejected. The entry is created even when the sheet has no frames,
    // which is what marks the sheet as loaded.
    auto& added = sheets_[key];
    for (Parsed& p : parsed) {
        // A frame of the same name from another sheet is replaced here, yet stays in that sheet's
        // own list. Removal compares the two pointers to tell whose frame the name now shows.
        frames_[p.name] = p.frame;
        added.emplace_back(p.name, p.frame);
        // An alias stores the frame's name, not the frame, so it follows the name when another
        // frame replaces it.
        for (const std::string& a : p.aliases) aliases_[a] = p.name;
    }
    return true;
}

// The key is resolved again here, so plist must lead to the same path as when it was loaded. An
// unknown sheet is ignored. The texture stays in TextureCache.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(sheetKey(plist));
    if (it == sheets_.end()) return;
    std::string key = it->first;
    for (const auto& [name, frame] : it->second) {
        auto f = frames_.find(name);
        // A frame that a later sheet or addSpriteFrame replaced belongs to that one now.
        if (f != frames_.end() && f->second.get() == frame.get()) frames_.erase(f);
    }
    sheets_.erase(key);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache: null frame for %s", name.c_str());
        return;
    }
    // The frame is not entered in any sheet's list, so removing a sheet leaves it in place even if
    // it took over one of that sheet's names.
    frames_[name] = frame;
}

// When several names show the same rectangle, the one returned depends on the hash map's order.
// Aliases are not searched.
std::string SpriteFrameCache::nameOfFrame(const Texture2D* texture, const Rect& rectInPixels) const {
    for (const auto& [name, frame] : frames_)
        if (frame->getTexture() == texture && frame->getRect() == rectInPixels) return name;
    return {};
}

// Real names win over aliases. An alias is followed one step, and through frames_ on each call, so
// one whose target has been removed gives null instead of a stale frame.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    auto a = aliases_.find(name);
    if (a != aliases_.end()) {
        it = frames_.find(a->second);
        if (it != frames_.end()) return it->second.get();
    }
    return nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) log("SpriteFrameCache: Frame '%s' not found", name.c_str());
    return f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

// Clearing sheets_ along with the frames matters: a sheet still listed there would count as
// loaded, and adding it again would do nothing.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A sheet's own list holds a second reference to each frame it added.
    std::unordered_map<const SpriteFrame*, int> sheetRefs;
    for (const auto& [key, added] : sheets_)
        for (const auto& [name, frame] : added) ++sheetRefs[frame.get()];
    for (auto it = frames_.begin(); it != frames_.end();) {
        // The 1 is the reference held by frames_ itself. A frame from one sheet that nobody else
        // holds has a count of 2 against a limit of 2 and goes; a further holder makes it 3 and it
        // stays. For a frame in no sheet the lookup yields 0, so the limit is 1.
        if (it->second->getReferenceCount() <= 1 + sheetRefs[it->second.get()])
            it = frames_.erase(it);
        else
            ++it;
    }
}

}  // namespace eng
