#pragma once
// Sprite sheets: named frames packed into one atlas texture plus a plist in the sprite-sheet format
// the engine's frame cache reads (format 2, no rotation, no trimming).
#include "assetgen/Canvas.h"

#include <string>
#include <vector>

namespace assetgen {

class GenContext;

struct PackRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct PackResult {
    bool ok = false;
    int width = 0, height = 0;    // atlas size
    std::vector<PackRect> rects;  // one per input size, same order
};

// Packs rectangles with `padding` pixels between them and around the atlas edge. Deterministic: the same
// sizes always give the same placement. The atlas width is a power of two up to maxSize; fails when the
// frames do not fit in maxSize x maxSize.
PackResult packRects(const std::vector<PackRect>& sizes, int padding = 2, int maxSize = 4096);

// The plist text for a packed sheet; names[i] sits at result.rects[i].
std::string sheetPlist(const std::string& textureFileName, const std::vector<std::string>& names,
                       const PackResult& result);

class SheetBuilder {
public:
    // plistPath relative to the asset directory, e.g. "image/cute.plist". texturePath defaults to the plist
    // path with ".png"; give "image/x.pvr.ccz" to write the compressed texture instead.
    explicit SheetBuilder(std::string plistPath, std::string texturePath = "");

    // Adds a frame; a second frame of the same name replaces nothing and is reported as a failure on write.
    void add(const std::string& name, Canvas canvas);
    size_t size() const { return frames_.size(); }
    const std::string& plistPath() const { return plistPath_; }
    const std::string& texturePath() const { return texturePath_; }

    // Packs, composes the atlas and writes texture and plist (and a contact sheet when asked for).
    bool write(GenContext& ctx, int padding = 2);
    // Packs and composes the atlas without writing anything (tests, tools).
    bool compose(Canvas& atlas, PackResult& result, int padding = 2) const;
    std::vector<std::string> names() const;

private:
    struct Frame {
        std::string name;
        Canvas canvas;
    };
    std::string plistPath_;
    std::string texturePath_;
    std::vector<Frame> frames_;
};

// A picture of every frame on a checkerboard with its name under it, for people to look at.
bool writeContactSheet(const std::string& path, const std::string& title,
                       const std::vector<std::pair<std::string, const Canvas*>>& frames);

}  // namespace assetgen
