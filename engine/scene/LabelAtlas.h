#pragma once
// Text drawn from a character map: a picture of equal cells, row by row from the top-left, the first
// cell holding `startChar` and each next cell the next character code.
#include <string>

#include "engine/scene/QuadListNode.h"

namespace eng {

class LabelAtlas : public QuadListNode {
public:
    // Cells are itemWidth x itemHeight pixels. A missing picture gives an empty label and a log line.
    static RefPtr<LabelAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, int startChar);
    // Same, the first character given as text ("0").
    static RefPtr<LabelAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, const std::string& startChar);

    // Characters outside the map keep their cell's width but draw nothing.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }

protected:
    LabelAtlas() = default;
    void rebuild();

    std::string text_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
};

}  // namespace eng
