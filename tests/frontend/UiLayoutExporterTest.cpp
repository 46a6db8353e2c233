/*
 * Feeds small JSON layouts to the loader and inspects the node tree that comes back: common
 * fields, node types, name lookup, centring and refusal of bad input. Widget and Root assemble the
 * text, Load parses it, and GetNodeByName picks the nodes to check. The last test loads the
 * layouts the game ships with and looks for their named nodes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "frontend/FrontFixture.h"
#include "frontend/UiLayoutExporter.h"
#include "support/LogCapture.h"

namespace {

class UiLayoutExporterTest : public FrontFixture {
protected:
    // The loader is gone when this returns, so the tree must live on through the returned
    // reference alone. Input that gives no layout comes back as a null reference, which is why
    // tests assert the root before using it.
    eng::RefPtr<eng::Node> Load(const std::string& json, bool center = false) {
        UiLayoutExporter loader;
        return loader.CreateMyLayoutFromBuffer(json.data(), json.size(), center);
    }
    // A widget object with the common keys and `extra` members.
    static std::string Widget(const std::string& name, const std::string& cls, const std::string& extra = "",
                              const std::string& children = "") {
        // The first of repeated keys counts, so `extra` goes first and overrides the defaults.
        return "{" + (extra.empty() ? "" : extra + ",") + "\"name\":\"" + name + "\",\"classname\":\"" + cls +
               "\",\"sprite\":\"\",\"posX\":10,\"posY\":20,\"anchorX\":0.5,\"anchorY\":0.5,\"tag\":7,"
               "\"imageWidth\":30,\"imageHeight\":40,\"children\":[" +
               children + "]}";
    }
    // The loader expects the top widget under the key root, not as the document itself.
    static std::string Root(const std::string& widget) { return "{\"root\":" + widget + "}"; }
};

TEST_F(UiLayoutExporterTest, CommonFieldsAndVisibility) {
    auto root =
        Load(Root(Widget("root", "Layout", "",
                         Widget("shown", "ScrollView") + "," + Widget("hidden", "ScrollView", "\"isVisible\":0") +
                             "," + Widget("two", "ScrollView", "\"isVisible\":2"))));
    ASSERT_TRUE(root);
    eng::Node* shown = UiLayoutExporter::GetNodeByName(root.get(), "shown");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(UiLayoutExporter::GetNodeByName(root.get(), "hidden")->isVisible());
    EXPECT_FALSE(UiLayoutExporter::GetNodeByName(root.get(), "two")->isVisible());
    EXPECT_EQ(shown->getPosition(), eng::Vec2(10, 20));
    EXPECT_EQ(shown->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(shown->getTag(), 7);
    EXPECT_EQ(shown->getContentSize().width, 30);
    EXPECT_EQ(shown->getContentSize().height, 40);
    // The helper writes no order key, so this 3 is not read from the JSON.
    EXPECT_EQ(shown->getLocalZOrder(), 3);
}

TEST_F(UiLayoutExporterTest, OnlyAVisibilityOfOneShows) {
    // A missing key shows the node, and so does the number 1. Every other value tried hides it,
    // including true, the string "1" and 1.5, so the value is neither converted nor rounded. The
    // tagOnly key is a filler that leaves isVisible absent.
    struct Case {
        const char* keys;
        bool shown;
    } cases[] = {
        {"\"tagOnly\":1", true},        {"\"isVisible\":1", true},     {"\"isVisible\":0", false},
        {"\"isVisible\":2", false},     {"\"isVisible\":1.5", false},  {"\"isVisible\":true", false},
        {"\"isVisible\":\"1\"", false}, {"\"isVisible\":null", false},
    };
    for (const Case& c : cases) {
        auto root = Load(Root(Widget("w", "ScrollView", c.keys)));
        ASSERT_TRUE(root) << c.keys;
        EXPECT_EQ(root->isVisible(), c.shown) << c.keys;
    }
}

TEST_F(UiLayoutExporterTest, ScaleKeys) {
    // A scale key wins over scaleX and scaleY, so 2 with 5 and 6 gives 2 on both axes. Without it
    // each axis takes its own key. Zero and negative values are ignored and leave 1, as do missing
    // keys.
    struct Case {
        const char* keys;
        float sx, sy;
    } cases[] = {
        {"\"scale\":2,\"scaleX\":5,\"scaleY\":6", 2, 2},
        {"\"scaleX\":1.5,\"scaleY\":0.5", 1.5f, 0.5f},
        {"\"scaleX\":0,\"scaleY\":-2", 1, 1},
        {"\"tagOnly\":1", 1, 1},
    };
    for (const Case& c : cases) {
        auto root = Load(Root(Widget("w", "ScrollView", c.keys)));
        ASSERT_TRUE(root) << c.keys;
        EXPECT_FLOAT_EQ(root->getScaleX(), c.sx) << c.keys;
        EXPECT_FLOAT_EQ(root->getScaleY(), c.sy) << c.keys;
    }
}

TEST_F(UiLayoutExporterTest, WidgetClassesMakeTheirNodes) {
    // One document holds a widget of each kind side by side, so a failure in one can be seen not
    // to disturb the others. The unknown class sits before the last sibling on purpose: it must
    // drop its own subtree and still let the loader go on to the button.
    std::string children = Widget("empty", "Layout", "\"isScale9\":false", Widget("inner", "ScrollView")) + "," +
                           Widget("bm", "TextBMFont", "\"fontName\":\"number_1_0.fnt\",\"contentValue\":\"x12\"") +
                           "," +
                           Widget("atlas", "TextAtlas",
                                  "\"charMapFile\":\"fonts/score_right_top.png\",\"startCharMap\":\"0\","
                                  "\"itemWidth\":23.9,\"itemHeight\":28,\"contentValue\":\"99\"") +
                           "," +
                           Widget("nine", "ImageView",
                                  "\"sprite\":\"tool_bg.png\",\"isScale9\":true,\"ImageCapInsetsX\":4,"
                                  "\"ImageCapInsetsY\":4,\"ImageCapInsetsW\":8,\"ImageCapInsetsH\":8") +
                           "," + Widget("mystery", "CheckBox", "", Widget("lost", "ScrollView")) + "," +
                           Widget("after", "Button", "\"sprite\":\"tool_bg.png\"");
    auto root = Load(Root(Widget("root", "Layout", "", children)));
    ASSERT_TRUE(root);
    eng::Node* empty = UiLayoutExporter::GetNodeByName(root.get(), "empty");
    ASSERT_TRUE(empty);
    // An exact type comparison is needed, because a cast to Node would also accept a sprite or any
    // other derived node.
    EXPECT_EQ(typeid(*empty), typeid(eng::Node)) << "a Layout without a sprite is an empty container";
    EXPECT_TRUE(UiLayoutExporter::GetNodeByName(empty, "inner")) << "its children are still built";
    auto* bm = dynamic_cast<eng::LabelBMFont*>(UiLayoutExporter::GetNodeByName(root.get(), "bm"));
    ASSERT_TRUE(bm);
    EXPECT_EQ(bm->getString(), "x12");
    auto* atlas = dynamic_cast<eng::LabelAtlas*>(UiLayoutExporter::GetNodeByName(root.get(), "atlas"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getString(), "") << "the dialogs set the text";
    // The width 23.9 in the layout is cut to 23, not rounded to 24.
    EXPECT_EQ(atlas->getItemWidth(), 23);
    EXPECT_TRUE(dynamic_cast<eng::Scale9Sprite*>(UiLayoutExporter::GetNodeByName(root.get(), "nine")));
    EXPECT_FALSE(UiLayoutExporter::GetNodeByName(root.get(), "mystery")) << "unknown classes are skipped";
    EXPECT_FALSE(UiLayoutExporter::GetNodeByName(root.get(), "lost")) << "with their children";
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(UiLayoutExporter::GetNodeByName(root.get(), "after")))
        << "siblings after an unknown class are built";
}

TEST_F(UiLayoutExporterTest, GetNodeByNameIsPreOrderFromTheNodeItself) {
    // The name x appears three times: on the root, below a with tag 2, and as a later sibling of a
    // with tag 3. The tags tell which one a search found.
    auto root = Load(Root(Widget("x", "ScrollView", "",
                                 Widget("a", "ScrollView", "\"tag\":1", Widget("x", "ScrollView", "\"tag\":2")) +
                                     "," + Widget("x", "ScrollView", "\"tag\":3"))));
    ASSERT_TRUE(root);
    // The starting node is itself a candidate and comes before its descendants.
    EXPECT_EQ(UiLayoutExporter::GetNodeByName(root.get(), "x"), root.get());
    eng::Node* a = UiLayoutExporter::GetNodeByName(root.get(), "a");
    // Starting at a confines the search to its subtree, so the result is the node with tag 2. A
    // missing name or a null start gives null.
    EXPECT_EQ(UiLayoutExporter::GetNodeByName(a, "x")->getTag(), 2);
    EXPECT_EQ(UiLayoutExporter::GetNodeByName(root.get(), "nothing"), nullptr);
    EXPECT_EQ(UiLayoutExporter::GetNodeByName(nullptr, "x"), nullptr);
}

TEST_F(UiLayoutExporterTest, DocumentsWithoutARootOrItsNameGiveNull) {
    // The cases go from an empty buffer through a wrong top type, a missing root, a root that is
    // no object and a root without a name to cut-off and plain invalid text. All must end in null,
    // not in a partial tree.
    for (const char* doc :
         {"", "[]", "{}", "{\"root\":3}", "{\"root\":{\"classname\":\"Layout\"}}", "{\"root\":", "not json"}) {
        EXPECT_FALSE(Load(doc)) << doc;
    }
    // A file that cannot be loaded also gives null, but leaves its path in the log so that the
    // missing layout can be identified.
    LogCapture log;
    UiLayoutExporter loader;
    EXPECT_FALSE(loader.CreateMyLayout("no/such/layout.json", true));
    EXPECT_TRUE(log.contains("no/such/layout.json"));
}

TEST_F(UiLayoutExporterTest, DeepNestingIsCutNotFollowed) {
    // The text is built from the inside out: the leaf comes first and each round wraps it in one
    // more parent, leaving it 5000 levels below the root. The load must still succeed, with the
    // leaf beyond the depth that is kept.
    std::string widget = Widget("leaf", "ScrollView");
    for (int i = 0; i < 5000; ++i)
        widget = "{\"name\":\"n\",\"classname\":\"ScrollView\",\"children\":[" + widget + "]}";
    auto root = Load(Root(widget));
    ASSERT_TRUE(root);
    EXPECT_FALSE(UiLayoutExporter::GetNodeByName(root.get(), "leaf"));
}

TEST_F(UiLayoutExporterTest, CenterUIPutsTheBackgroundAtTheScreenCentre) {
    // Unshifted, the background would have its middle at (200, 100): position (100, 50) plus half
    // of 200 by 100. Centring has to bring that point to (568, 320), a shift of (368, 220).
    auto root = Load(Root(Widget("root", "Layout", "\"posX\":0,\"posY\":0,\"anchorX\":0,\"anchorY\":0",
                                 Widget("background", "ScrollView",
                                        "\"posX\":100,\"posY\":50,\"anchorX\":0,\"anchorY\":0,\"imageWidth\":200,"
                                        "\"imageHeight\":100"))),
                     true);
    ASSERT_TRUE(root);
    eng::Node* bg = UiLayoutExporter::GetNodeByName(root.get(), "background");
    // The argument is the middle of the background in its own coordinates, so the check holds
    // whichever node was moved to get it there.
    eng::Vec2 centre = bg->convertToWorldSpace(eng::Vec2(100, 50));
    EXPECT_FLOAT_EQ(centre.x, 568);
    EXPECT_FLOAT_EQ(centre.y, 320);
}

TEST_F(UiLayoutExporterTest, CenterUIWithARootNamedBackgroundMovesOnlyTheRoot) {
    auto root = Load(Root(Widget("background", "ScrollView",
                                 "\"posX\":0,\"posY\":0,\"anchorX\":0,\"anchorY\":0,\"imageWidth\":200,"
                                 "\"imageHeight\":100")),
                     true);
    ASSERT_TRUE(root);
    // With its anchor at the lower left corner, the root must sit half its size before the centre:
    // 568 - 100 = 468 and 320 - 50 = 270.
    EXPECT_EQ(root->getPosition(), eng::Vec2(468, 270));
    // Called again once the layout sits in a scene, it still leaves the scene where it is.
    eng::Scene* scene = RunPlainScene();
    scene->addChild(root.get());
    // The root now has a parent, which must not be shifted in its place. Repeating the call also
    // leaves the root where it was, so centring does not add up.
    UiLayoutExporter::CenterUI(root.get());
    EXPECT_EQ(scene->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(root->getPosition(), eng::Vec2(468, 270));
}

TEST_F(UiLayoutExporterTest, TheShippedLayoutsHoldTheirButtons) {
    // The frames go into the shared cache before any layout is loaded, so that sprites named in
    // the layouts can be looked up there.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui1.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui2.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("NewUi_vip/VIP0.plist");
    // Each path is paired with node names that must be found in it. Renaming such a node in a
    // layout file makes this test fail, naming the file and the node.
    struct File {
        const char* path;
        std::vector<const char*> nodes;
    } files[] = {
        {"quit/quit.json", {"YesBtn", "NoBtn", "CloseBtn", "GetBtn", "BitmapLabel_20_1"}},
        {"BestGiftDialog/BestGiftDialog.json", {"GetBtn", "CloseBtn", "PriceSprite"}},
        {"NewUi_vip/VIPDialog.json", {"GetBtn", "CloseBtn", "BitmapLabel_19_1"}},
        {"Item/Item.json", {"GetBtn", "CloseBtn", "item"}},
    };
    for (const File& f : files) {
        UiLayoutExporter loader;
        auto root = loader.CreateMyLayout(f.path, true);
        ASSERT_TRUE(root) << f.path;
        for (const char* n : f.nodes)
            EXPECT_TRUE(UiLayoutExporter::GetNodeByName(root.get(), n)) << f.path << " " << n;
    }
}

}  // namespace
