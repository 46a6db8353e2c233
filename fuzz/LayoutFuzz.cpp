// A layout file of the UI editor's JSON export, walked as the layout loader walks it: the root widget,
// its members of every type the loader reads, and the children to any depth.
// TODO(layout loader): run the real UiLayoutExporter here once it is in the tree.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEnv.h"

namespace {
const char* kStringKeys[] = {"name",         "classname",   "sprite",      "fontName",
                             "contentValue", "charMapFile", "startCharMap"};
const char* kNumberKeys[] = {"posX",           "posY",           "anchorX",    "anchorY",     "tag",
                             "scaleX",         "scaleY",         "imageWidth", "imageHeight", "isVisible",
                             "fontType",       "itemWidth",      "itemHeight", "capInsetsX",  "capInsetsY",
                             "capInsetsWidth", "capInsetsHeight"};

size_t Walk(const rapidjson::Value& widget) {
    // An explicit stack: nesting depth is the file's choice, not the call stack's.
    std::vector<const rapidjson::Value*> stack{&widget};
    size_t widgets = 0;
    while (!stack.empty()) {
        const rapidjson::Value* w = stack.back();
        stack.pop_back();
        if (!w->IsObject()) continue;
        ++widgets;
        for (const char* key : kStringKeys) {
            auto it = w->FindMember(key);
            if (it != w->MemberEnd() && it->value.IsString())
                (void)std::string(it->value.GetString(), it->value.GetStringLength());
        }
        for (const char* key : kNumberKeys) {
            auto it = w->FindMember(key);
            if (it != w->MemberEnd() && it->value.IsNumber()) (void)it->value.GetDouble();
        }
        auto children = w->FindMember("children");
        if (children != w->MemberEnd() && children->value.IsArray())
            for (const auto& c : children->value.GetArray()) stack.push_back(&c);
    }
    return widgets;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError() || !doc.IsObject()) return 0;
    auto root = doc.FindMember("root");
    if (root != doc.MemberEnd()) Walk(root->value);
    return 0;
}
