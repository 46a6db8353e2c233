#pragma once
// The widget records of a layout file, one per widget class, filled before the widget is made.
#include <string>

#include "engine/base/Types.h"

struct MyNode {
    virtual ~MyNode() = default;
    std::string name;
    std::string sprite;  // sprite-frame name of the widget's picture; may be empty
    std::string classname;
    eng::Vec2 position;
    eng::Vec2 anchor;
    int tag = 0;
    // 0 or less means "not given": the widget keeps scale 1 in that direction.
    float scaleX = 0, scaleY = 0;
    float width = 0, height = 0;
    int visible = 1;
};

struct FontNode : MyNode {
    std::string fontName;
    std::string contentValue;
};

struct TextAtlasNode : FontNode {
    std::string charMapFile;
    std::string startCharMap;
    int itemWidth = 0, itemHeight = 0;
};

struct ButtonNode : MyNode {
    int fontType = 0;
    std::string fontName;
    std::string contentValue;
};

struct ImageViewNode : MyNode {
    bool scale9 = false;
    eng::Rect capInsets;
    bool flipX = false, flipY = false;
};

struct LayoutNode : MyNode {
    bool scale9 = false;
    eng::Rect capInsets;
};
