#pragma once
// Builds a tree of display nodes from a layout file in the UI editor's JSON export: sprites, nine-slice
// sprites, bitmap-font and character-map labels and empty containers, each with its position, anchor,
// name, tag, scale, size and visibility. Widgets of any other class are skipped with their children.
// One loader per file.
#include <rapidjson/document.h>

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "frontend/MyNode.h"

namespace eng {
class Node;
}

class UiLayoutExporter {
public:
    // The root widget (the caller adds it to its scene), or null when the file cannot be read or parsed,
    // has no "root" or its root has no "name". `center` moves the layout so that its "background" is
    // centred on the screen.
    eng::RefPtr<eng::Node> CreateMyLayout(const std::string& path, bool center);
    // The same from a document already in memory (not necessarily terminated).
    eng::RefPtr<eng::Node> CreateMyLayoutFromBuffer(const char* data, size_t size, bool center);

    // One widget and its children; null for a widget of an unknown class.
    eng::RefPtr<eng::Node> Build(const rapidjson::Value& value);
    void FillMyNodeData(MyNode& record, const rapidjson::Value& value);
    eng::RefPtr<eng::Node> CreateWdgetByMyNode(const MyNode& record);
    void SetWidgetDefaultData(eng::Node* node, const MyNode& record);

    // The first node named `name` in depth-first pre-order, starting with `node` itself; null if none.
    static eng::Node* GetNodeByName(eng::Node* node, const std::string& name);
    // Moves the parent of the node named "background" so that its centre lies at the visible area's centre
    // (the node itself when it has no parent).
    static void CenterUI(eng::Node* root);

    // Deepest nesting of widgets that is built; deeper children are skipped (a hostile file cannot
    // exhaust the stack).
    static constexpr int kMaxDepth = 64;

private:
    MyNode* RecordFor(const std::string& classname);
    eng::RefPtr<eng::Node> BuildAt(const rapidjson::Value& value, int depth);

    MyNode myNode_;
    FontNode fontNode_;
    TextAtlasNode textAtlasNode_;
    ButtonNode buttonNode_;
    ImageViewNode imageViewNode_;
    LayoutNode layoutNode_;
};
