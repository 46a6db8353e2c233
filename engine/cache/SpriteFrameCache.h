#pragma once
// Sprite frames by name, loaded from sprite-sheet property lists.
//
// Sheet format: a "frames" dictionary of frame name -> dictionary, and a "metadata" dictionary with
// "format" (0 to 3) and "textureFileName" (relative to the plist's folder). Per frame:
//   format 0:    "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"
//   format 1, 2: "frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated" (format 2), "sourceSize" "{w,h}",
//                "sourceColorRect" (read, not needed)
//   format 3:    "textureRect", "spriteOffset", "spriteSourceSize", "textureRotated", "aliases"
// Rects are pixels from the texture's top-left corner; see SpriteFrame for rotation and offset.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "engine/cache/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of a sheet; its texture is the metadata's file next to the plist, else the plist
    // name with ".png", else with ".pvr.ccz". A malformed sheet or a missing texture logs and adds nothing.
    // Loading a sheet that is already loaded does nothing. Returns whether the sheet's frames are present.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Same with the texture file named by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Removes the frames this sheet added (frames replaced later under the same name by another sheet stay).
    void removeSpriteFramesFromFile(const std::string& plist);

    // Replaces any frame of that name. The cache holds a reference.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null and a log line when missing.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Null without a log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    // The name of a frame showing that rectangle (pixels) of that texture; empty when none does. A walk
    // over every frame, for tools and tests that name what a sprite shows.
    std::string nameOfFrame(const Texture2D* texture, const Rect& rectInPixels) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops frames no one else holds.
    void removeUnusedSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    std::string sheetKey(const std::string& plist) const;
    bool loadSheet(const std::string& plist, const std::string& key, const ValueMap& dict, Texture2D* texture);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::string> aliases_;
    // sheet key (full path) -> the frames it added, by name (compared by identity on removal)
    std::map<std::string, std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>> sheets_;
};

// "{x,y}" / "{{x,y},{w,h}}" parsing; false when the text does not hold exactly the numbers expected.
bool parseVec2(const std::string& text, Vec2& out);
bool parseSize(const std::string& text, Size& out);
bool parseRect(const std::string& text, Rect& out);

}  // namespace eng
