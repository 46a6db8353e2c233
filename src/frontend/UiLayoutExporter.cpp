/*
 * Turns a JSON layout into a node tree by recursion. CreateMyLayout reads the file,
 * CreateMyLayoutFromBuffer parses and checks it, and BuildAt then handles each widget: it picks a
 * record by class name, fills it from the JSON, creates the node from it and adds the children.
 * The records are members reused for every widget of a class, so a record is valid only until the
 * next widget is filled, and one loader must not build two layouts at once. Centring comes last
 * because it needs the finished positions and sizes.
 */
#include "frontend/UiLayoutExporter.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {

// A missing key and a value that is not a string both give an empty string. The explicit length
// keeps embedded null characters.
std::string stringOf(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : std::string();
}

float floatOf(const rapidjson::Value& v, const char* key, float fallback = 0) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsNumber()) return fallback;
    double d = it->value.GetDouble();
    return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

// Numbers truncated to integers, clamped so that a wild value cannot overflow.
int intOf(const rapidjson::Value& v, const char* key, int fallback = 0) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsNumber()) return fallback;
    double d = it->value.GetDouble();
    if (!std::isfinite(d)) return fallback;
    // The limits fit a 32-bit int, so 5e9 becomes 1000000000, while 3.9 and -3.9 simply become 3
    // and -3.
    if (d > 1e9) d = 1e9;
    if (d < -1e9) d = -1e9;
    return static_cast<int>(d);
}

// "isVisible": absent means shown; 1 shows; any other value (0, 2, 0.5, true, "1") hides.
int visibleOf(const rapidjson::Value& v) {
    auto it = v.FindMember("isVisible");
    if (it == v.MemberEnd()) return 1;
    return it->value.IsNumber() && it->value.GetDouble() == 1.0 ? 1 : 0;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool boolOf(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

eng::Rect capInsetsOf(const rapidjson::Value& v) {
    return eng::Rect(floatOf(v, "ImageCapInsetsX"), floatOf(v, "ImageCapInsetsY"), floatOf(v, "ImageCapInsetsW"),
                     floatOf(v, "ImageCapInsetsH"));
}

// A picture from a sheet frame, nine-sliced or mirrored as asked.
eng::RefPtr<eng::Node> imageNode(const std::string& frame, bool scale9, const eng::Rect& insets, bool flipX,
                                 bool flipY) {
    // The flips are not applied to a nine-sliced picture.
    if (scale9) return eng::Scale9Sprite::createWithSpriteFrameName(frame, insets);
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrameName(frame);
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    return sprite;
}

}  // namespace

eng::RefPtr<eng::Node> UiLayoutExporter::CreateMyLayout(const std::string& path, bool center) {
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(path);
    // An empty file is treated like an unreadable one, since both arrive as empty text.
    if (text.empty()) {
        eng::log("UiLayoutExporter: cannot read %s", path.c_str());
        return nullptr;
    }
    eng::RefPtr<eng::Node> root = CreateMyLayoutFromBuffer(text.data(), text.size(), center);
    if (!root) eng::log("UiLayoutExporter: no layout in %s", path.c_str());
    return root;
}

eng::RefPtr<eng::Node> UiLayoutExporter::CreateMyLayoutFromBuffer(const char* data, size_t size, bool center) {
    if (!data) return nullptr;
    rapidjson::Document doc;
    // The iterative parser does not recurse on nested input, so deep nesting cannot exhaust the
    // stack here, before the depth limit in BuildAt applies.
    doc.Parse<rapidjson::kParseIterativeFlag>(data, size);
    if (doc.HasParseError() || !doc.IsObject()) return nullptr;
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd() || !root->value.IsObject()) return nullptr;
    // Only the presence of the key is checked; a name that is not a string is read as empty later.
    auto name = root->value.FindMember("name");
    if (name == root->value.MemberEnd()) return nullptr;
    eng::RefPtr<eng::Node> node = Build(root->value);
    if (node && center) CenterUI(node.get());
    return node;
}

// The record type returned must match the casts made for the same class name in
// CreateWdgetByMyNode. ScrollView and unknown classes share the plain record.
MyNode* UiLayoutExporter::RecordFor(const std::string& classname) {
    if (classname == "Button") return &buttonNode_;
    if (classname == "ImageView") return &imageViewNode_;
    if (classname == "TextBMFont") return &fontNode_;
    if (classname == "TextAtlas") return &textAtlasNode_;
    if (classname == "Layout") return &layoutNode_;
    return &myNode_;
}

eng::RefPtr<eng::Node> UiLayoutExporter::Build(const rapidjson::Value& value) { return BuildAt(value, 0); }

eng::RefPtr<eng::Node> UiLayoutExporter::BuildAt(const rapidjson::Value& value, int depth) {
    if (!value.IsObject()) return nullptr;
    MyNode* record = RecordFor(stringOf(value, "classname"));
    // The node has to be created before the children are visited, because a child of the same
    // class overwrites this record.
    FillMyNodeData(*record, value);
    eng::RefPtr<eng::Node> node = CreateWdgetByMyNode(*record);
    // Returning before the children are read is what drops the whole subtree of an unknown widget.
    if (!node) return nullptr;
    auto children = value.FindMember("children");
    if (children == value.MemberEnd() || !children->value.IsArray()) return node;
    // The root has depth 0, so with a limit of 64 the widgets at depth 63 are still built and only
    // their children are left out.
    if (depth + 1 >= kMaxDepth) {
        eng::log("UiLayoutExporter: widgets nested deeper than %d are skipped", kMaxDepth);
        return node;
    }
    for (const rapidjson::Value& child : children->value.GetArray()) {
        eng::RefPtr<eng::Node> built = BuildAt(child, depth + 1);
        if (built) node->addChild(built.get(), 3);
    }
    return node;
}

// Assigns every field it handles even when the key is absent, so no value is carried over from the
// previous widget that used the record.
void UiLayoutExporter::FillMyNodeData(MyNode& record, const rapidjson::Value& value) {
    record.name = stringOf(value, "name");
    record.sprite = stringOf(value, "sprite");
    record.classname = stringOf(value, "classname");
    record.position = eng::Vec2(floatOf(value, "posX"), floatOf(value, "posY"));
    record.anchor = eng::Vec2(floatOf(value, "anchorX"), floatOf(value, "anchorY"));
    record.tag = intOf(value, "tag");
    // A "scale" key overrides the separate axes. Absent axes read as 0, which SetWidgetDefaultData
    // turns into 1, so a widget with only "scaleX": 2 ends up scaled 2 by 1.
    if (value.HasMember("scale")) {
        record.scaleX = record.scaleY = floatOf(value, "scale");
    } else {
        record.scaleX = floatOf(value, "scaleX");
        record.scaleY = floatOf(value, "scaleY");
    }
    record.width = floatOf(value, "imageWidth");
    record.height = floatOf(value, "imageHeight");
    record.visible = visibleOf(value);

    if (auto* button = dynamic_cast<ButtonNode*>(&record)) {
        button->fontType = intOf(value, "fontType");
        button->fontName = stringOf(value, "fontName");
        button->contentValue = stringOf(value, "contentValue");
    } else if (auto* image = dynamic_cast<ImageViewNode*>(&record)) {
        image->scale9 = boolOf(value, "isScale9");
        image->capInsets = image->scale9 ? capInsetsOf(value) : eng::Rect::ZERO;
        image->flipX = boolOf(value, "isFlipX");
        image->flipY = boolOf(value, "isFlipY");
    } else if (auto* layout = dynamic_cast<LayoutNode*>(&record)) {
        layout->scale9 = boolOf(value, "isScale9");
        layout->capInsets = layout->scale9 ? capInsetsOf(value) : eng::Rect::ZERO;
    } else if (auto* font = dynamic_cast<FontNode*>(&record)) {
        font->fontName = stringOf(value, "fontName");
        font->contentValue = stringOf(value, "contentValue");
        // The atlas fields are read inside the font branch, which relies on TextAtlasNode deriving
        // from FontNode.
        if (auto* atlas = dynamic_cast<TextAtlasNode*>(&record)) {
            atlas->charMapFile = stringOf(value, "charMapFile");
            atlas->startCharMap = stringOf(value, "startCharMap");
            atlas->itemWidth = intOf(value, "itemWidth");
            atlas->itemHeight = intOf(value, "itemHeight");
        }
    }
}

// The static casts trust classname, so a caller passing its own record must use the type that
// RecordFor pairs with that name.
eng::RefPtr<eng::Node> UiLayoutExporter::CreateWdgetByMyNode(const MyNode& record) {
    eng::RefPtr<eng::Node> node;
    const std::string& cls = record.classname;
    if (cls == "Button") {
        const auto& button = static_cast<const ButtonNode&>(record);
        node = eng::Sprite::createWithSpriteFrameName(button.sprite);
        // A caption needs both some text and a non-zero fontType; otherwise the button is the bare
        // picture.
        if (!button.contentValue.empty() && button.fontType != 0) {
            eng::RefPtr<eng::LabelTTF> label = eng::LabelTTF::create(button.contentValue, button.fontName, 12);
            if (label) node->addChild(label.get());
        }
    } else if (cls == "ImageView") {
        const auto& image = static_cast<const ImageViewNode&>(record);
        node = imageNode(image.sprite, image.scale9, image.capInsets, image.flipX, image.flipY);
    } else if (cls == "TextBMFont") {
        const auto& font = static_cast<const FontNode&>(record);
        node = eng::LabelBMFont::create(font.contentValue, "fonts/" + font.fontName, eng::TextHAlignment::LEFT);
    } else if (cls == "TextAtlas") {
        const auto& atlas = static_cast<const TextAtlasNode&>(record);
        // The label starts with empty text. Only the first character of startCharMap is used, so
        // "./" gives ".", and an empty value falls back to "0".
        node = eng::LabelAtlas::create(
            "", atlas.charMapFile, atlas.itemWidth, atlas.itemHeight,
            atlas.startCharMap.empty() ? std::string("0") : atlas.startCharMap.substr(0, 1));
    } else if (cls == "Layout") {
        const auto& layout = static_cast<const LayoutNode&>(record);
        // A sprite name of zero or one character counts as no picture, and the layout becomes an
        // empty container.
        if (layout.sprite.size() < 2)
            node = eng::Node::create();
        else
            node = imageNode(layout.sprite, layout.scale9, layout.capInsets, false, false);
    } else if (cls == "ScrollView") {
        // Becomes a plain container without scrolling; its children are still built.
        node = eng::Node::create();
    } else {
        return nullptr;
    }
    if (node) SetWidgetDefaultData(node.get(), record);
    return node;
}

// A zero or negative scale becomes 1, so mirroring cannot be done through the scale. The content
// size replaces the one the node was created with, and an absent width or height makes it 0.
void UiLayoutExporter::SetWidgetDefaultData(eng::Node* node, const MyNode& record) {
    node->setAnchorPoint(record.anchor);
    node->setPosition(record.position);
    node->setName(record.name);
    node->setTag(record.tag);
    node->setScaleX(record.scaleX > 0 ? record.scaleX : 1);
    node->setScaleY(record.scaleY > 0 ? record.scaleY : 1);
    node->setContentSize(eng::Size(record.width, record.height));
    node->setVisible(record.visible == 1);
}

// The result is borrowed from the tree and must not be used after the tree is released.
eng::Node* UiLayoutExporter::GetNodeByName(eng::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (const auto& child : node->getChildren())
        if (eng::Node* found = GetNodeByName(child.get(), name)) return found;
    return nullptr;
}

void UiLayoutExporter::CenterUI(eng::Node* root) {
    eng::Node* background = GetNodeByName(root, "background");
    if (!background) return;
    // The box is in the space of the background's parent. With a visible area of 1280 by 720 and a
    // box at (100, 50) sized 800 by 600, its centre is (500, 350), so the shift is (140, 10).
    eng::Rect box = background->getBoundingBox();
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    float dx = visible.width / 2 - (box.size.width / 2 + box.origin.x);
    float dy = visible.height / 2 - (box.size.height / 2 + box.origin.y);
    // A root that is itself the background has no parent in the layout: it moves by itself.
    eng::Node* moved = background->getParent() && background != root ? background->getParent() : background;
    // Moving the parent carries the background's siblings along, so the layout keeps its
    // arrangement.
    moved->setPosition(moved->getPosition() + eng::Vec2(dx, dy));
}
