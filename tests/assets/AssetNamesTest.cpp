// Every asset the game names must exist in the built asset tree: files by path, sprite frames through the
// sheets that hold them. Also loads every sheet, bitmap font, particle file and layout file the way the game
// does and fails on any logged error.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/cache/BitmapFont.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::SpriteFrameCache;
using eng::ValueMap;

namespace {

// Checks two trees against each other: the built asset tree, where names must resolve, and the
// source tree, which is scanned for the names that code and hand-written assets mention. Frame
// names are answered by FrameIndex, which reads the sheet plists itself, so the engine's caches
// are tested against an independent reading. The AssetTree fixture points the engine's file lookup
// at the built tree and drops the caches after each test. Play art may be absent from a tree;
// tests that depend on it skip or narrow their checks then.
const fs::path kAssetDir = REEFSHOT_BUILD_ASSET_DIR;
// The parent of the source asset folder, so that "src" and "assets" can be appended to it and file
// paths made relative to it start with "assets/", which resolves() depends on. The macro must
// carry no trailing slash, because parent_path() of "x/assets/" is "x/assets" and not "x".
const fs::path kSourceRoot = fs::path(REEFSHOT_SOURCE_ASSET_DIR).parent_path();

// The interface sheets (drawn with the UI) and the play sheets (fish, cannons, bullets and effects).
const std::vector<std::string> kUiSheets = {"image/common_ui.plist", "image/common_ui1.plist",
                                            "image/common_ui2.plist", "NewUi_vip/VIP0.plist",
                                            "dragon/bonus.plist"};
// Unlike the interface sheets, these may be missing from a built tree. A sheet added here is
// indexed by FrameIndex, counted by playArtPresent() and loaded by the frame cache test when its
// file exists.
const std::vector<std::string> kPlaySheets = {"image/bullet.plist", "image/cannon.plist", "image/cute.plist",
                                              "image/cute_big.plist"};

// Reads in binary so that sizes and signatures such as the Ogg header stay exact. A file that
// cannot be opened gives an empty string and no error, so a caller has to notice that through its
// own check: a failed JSON parse, a size limit or a text that is not found.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tells a bare sprite frame name from a path. "a_0001.png" is a frame name, "image/logo_font.png"
// is not because of its slash, and the length test rejects a lone ".png". Callers use the answer
// to choose between a sheet lookup and a file lookup.
bool isFrameName(const std::string& name) {
    return name.find('/') == std::string::npos && name.size() > 4 &&
           (name.ends_with(".png") || name.ends_with(".jpg"));
}

// frame name -> sheets holding it, read straight from the plists in the asset tree.
class FrameIndex {
public:
    // Built on the first call and shared by the tests that follow, which spares parsing the plists
    // again for each one. It sits outside the engine's caches, so the fixture's teardown does not
    // touch it, and sheets written to the tree after that first call are not seen.
    static const FrameIndex& get() {
        static FrameIndex index;
        return index;
    }
    bool sheetExists(const std::string& plist) const { return fs::exists(kAssetDir / plist); }
    // Uses find() and not operator[], as the method is const and an unknown name must not become
    // an entry. An unknown frame and a frame held by other sheets both give false.
    bool inSheet(const std::string& frame, const std::string& plist) const {
        auto it = frames_.find(frame);
        return it != frames_.end() && it->second.count(plist);
    }
    bool inAnySheet(const std::string& frame) const { return frames_.count(frame) > 0; }
    // Inverts the index by walking each frame and keeping those whose set holds the sheet. The
    // names come out in sorted order, and a sheet that was not read gives an empty list.
    std::vector<std::string> sheetFrames(const std::string& plist) const {
        std::vector<std::string> out;
        for (const auto& [f, sheets] : frames_)
            if (sheets.count(plist)) out.push_back(f);
        return out;
    }
    // Size of a frame in its sheet (original size); {0, 0} when unknown.
    std::pair<int, int> size(const std::string& frame) const {
        auto it = sizes_.find(frame);
        return it == sizes_.end() ? std::pair<int, int>{0, 0} : it->second;
    }

private:
    // Reads the interface sheets first and the play sheets after them. A name found in two sheets
    // keeps both in frames_, but its entry in sizes_ is overwritten by the later sheet.
    FrameIndex() {
        std::vector<std::string> sheets = kUiSheets;
        sheets.insert(sheets.end(), kPlaySheets.begin(), kPlaySheets.end());
        for (const auto& plist : sheets) {
            // A missing sheet adds nothing and raises no failure here. The gap shows up later,
            // when a test asks for one of its frames or tries to load it.
            if (!fs::exists(kAssetDir / plist)) continue;
            ValueMap dict = FileUtils::parsePlistDictionary(readFile(kAssetDir / plist), plist);
            auto frames = dict.find("frames");
            if (frames == dict.end()) continue;
            for (const auto& [name, value] : frames->second.asValueMap()) {
                frames_[name].insert(plist);
                const ValueMap& f = value.asValueMap();
                // Takes the size from text such as "{64,32}", which gives w = 64 and h = 32. Both
                // numbers have to be read for an entry to be stored: "{64.5,32}" stops at the
                // point with one number read, so the frame stays in frames_ while size() answers
                // {0, 0}.
                auto src = f.find("sourceSize");
                int w = 0, h = 0;
                if (src != f.end() && std::sscanf(src->second.asString().c_str(), "{%d,%d}", &w, &h) == 2)
                    sizes_[name] = {w, h};
            }
        }
    }
    // A set for each frame, since the same name can stand in more than one sheet and the tests ask
    // about a particular one.
    std::map<std::string, std::set<std::string>> frames_;
    // May lack a frame that frames_ holds, when its sourceSize is missing or unreadable.
    std::map<std::string, std::pair<int, int>> sizes_;
};

// Googletest makes a new fixture object for each TEST_F, so each test starts with the search path
// set to the built tree alone. Dropping the singletons afterwards keeps a sheet, texture or font
// loaded by one test from hiding a load error in the next.
class AssetTree : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({kAssetDir.string()}); }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::BitmapFont::purgeCache();
        FileUtils::destroyInstance();
    }
};

// Where a name fixed by the game's design must be found.
enum class Where { File, CommonUi, CommonUi1, CommonUi2, Vip, Bonus, Play, Sea };

// The meaning of name depends on where: for File and Sea it is a path under the asset tree, for
// the single sheets a bare frame name, and for Play either of the two, told apart by
// isFrameName().
struct Fixed {
    const char* name;
    Where where;
};

// Every asset name the game's design fixes, with the sheet the screen that uses it loads.
const std::vector<Fixed> kFixedNames = {
    // Files.
    {"BestGiftDialog/BestGiftDialog.json", Where::File},
    {"Item/Item.json", Where::File},
    {"NewUi_vip/VIPDialog.json", Where::File},
    {"quit/quit.json", Where::File},
    {"Data/StringTable.xml", Where::File},
    {"NewUi_vip/VIP0.plist", Where::File},
    {"dragon/bonus.plist", Where::File},
    {"dragon/bonus.xml", Where::File},
    {"dragon/levelup.xml", Where::File},
    {"dragon/unlock.xml", Where::File},
    {"effect/Coin01.plist", Where::File},
    {"effect/ard4_bomb04.plist", Where::File},
    {"effect/ard4_bomb05.plist", Where::File},
    {"fonts/Marker Felt.ttf", Where::File},
    {"fonts/money_text.fnt", Where::File},
    {"fonts/number_1_0.fnt", Where::File},
    {"fonts/number_2_0.fnt", Where::File},
    {"fonts/number_4_0.fnt", Where::File},
    {"fonts/score_right_top.png", Where::File},
    {"image/bubble_1.png", Where::File},
    {"image/logo_font.png", Where::File},
    {"image/common_ui.plist", Where::File},
    {"image/common_ui1.plist", Where::File},
    {"image/common_ui2.plist", Where::File},
    {"image/common_ui2.pvr.ccz", Where::File},
    {"shader/ThunderChain.fsh", Where::File},
    {"shader/ThunderChain.vsh", Where::File},
    {"shader/Water.fsh", Where::File},
    {"shader/Water.vsh", Where::File},
    {"shader/WaterSuper.fsh", Where::File},
    {"shader/WaterSuper.vsh", Where::File},
    {"shader/WaterWave.fsh", Where::File},
    {"shader/WaterWave.vsh", Where::File},
    {"shader/WaterWaveWar.fsh", Where::File},
    {"shader/WaterWaveWar.vsh", Where::File},
    {"shader/fish.fsh", Where::File},
    {"shader/fish.vsh", Where::File},
    {"shader/fishgold.fsh", Where::File},
    {"shader/fishshadow.fsh", Where::File},
    {"shader/gray.fsh", Where::File},
    {"shader/gray.vsh", Where::File},
    {"music/01_Lobbymusic.ogg", Where::File},
    {"music/02_Backgroundmusic1.ogg", Where::File},
    {"music/03_Bottoncomfirm.ogg", Where::File},
    {"music/04_Bottoncancel.ogg", Where::File},
    {"music/05_Canonchange.ogg", Where::File},
    {"music/06_Ratiochange.ogg", Where::File},
    {"music/07_Nonbullet.ogg", Where::File},
    {"music/08_Coindrop.ogg", Where::File},
    {"music/09_Levelup.ogg", Where::File},
    {"music/10_Rewardsmall.ogg", Where::File},
    {"music/11_Rewardmiddle.ogg", Where::File},
    {"music/12_Rewardbig.ogg", Where::File},
    {"music/13_Flashchain.ogg", Where::File},
    {"music/14_Flashline.ogg", Where::File},
    {"music/15_Phasershot_01.ogg", Where::File},
    {"music/16_BounceSmall_01.ogg", Where::File},
    {"music/17_Normalshot_01.ogg", Where::File},
    {"music/18_Shark.ogg", Where::File},
    {"music/19_Login.ogg", Where::File},
    // Loaded at launch and kept: the location screen, the sign-in panel and shared pieces.
    {"Common_Bg.png", Where::CommonUi},
    {"buttn_3.png", Where::CommonUi},
    {"tool_bg.png", Where::CommonUi},
    {"card_1.png", Where::CommonUi},
    {"card_2.png", Where::CommonUi},
    {"card_3.png", Where::CommonUi},
    {"moneyHD_005.png", Where::CommonUi},
    {"progress_bg.png", Where::CommonUi},
    {"progress_bar.png", Where::CommonUi},
    {"rudder.png", Where::CommonUi},
    {"sail_bg.png", Where::CommonUi},
    {"sail.png", Where::CommonUi},
    {"loginlock.png", Where::CommonUi},
    {"lv.png", Where::CommonUi},
    {"scene_bg.png", Where::CommonUi},
    {"LoginTitle_1.png", Where::CommonUi},
    {"LoginTitle_2.png", Where::CommonUi},
    {"LoginTitle_3.png", Where::CommonUi},
    {"LoginTitle_4.png", Where::CommonUi},
    {"arrow.png", Where::CommonUi},
    {"tool_1_2.png", Where::CommonUi},
    {"more game.png", Where::CommonUi},
    {"question mark.png", Where::CommonUi},
    {"bang.png", Where::CommonUi},
    {"title_daily attendance.png", Where::CommonUi},
    {"backgruond_3.png", Where::CommonUi},
    {"backgruond_3_black.png", Where::CommonUi},
    {"Sign2.png", Where::CommonUi},
    {"day_1th.png", Where::CommonUi},
    {"day_2th.png", Where::CommonUi},
    {"day_3th.png", Where::CommonUi},
    {"day_4th.png", Where::CommonUi},
    {"day_5th.png", Where::CommonUi},
    {"day_6th.png", Where::CommonUi},
    {"day_7th.png", Where::CommonUi},
    {"image_7.png", Where::CommonUi},
    {"fixme_SpriteName.png", Where::CommonUi},
    // The fishing scene's HUD, on the always-loaded sheet with the cards it is drawn with.
    {"tool.png", Where::CommonUi},
    {"tool_bg_1.png", Where::CommonUi},
    {"uiback.png", Where::CommonUi},
    {"ba_01.png", Where::CommonUi},
    {"uiback_1.png", Where::CommonUi},
    {"uiback_2.png", Where::CommonUi},
    {"shop.png", Where::CommonUi},
    {"information.png", Where::CommonUi},
    {"word_31.png", Where::CommonUi},
    {"word_32.png", Where::CommonUi},
    {"word_33.png", Where::CommonUi},
    {"word_35.png", Where::CommonUi},
    {"information_1.png", Where::CommonUi},
    {"information_1_2.png", Where::CommonUi},
    {"pause.png", Where::CommonUi},
    {"lock.png", Where::CommonUi},
    {"speed.png", Where::CommonUi},
    {"shadow.png", Where::CommonUi},
    {"finger_01.png", Where::CommonUi},
    {"card_4.png", Where::CommonUi},
    {"card_5.png", Where::CommonUi},
    {"card_6.png", Where::CommonUi},
    {"word_08.png", Where::CommonUi},
    {"gold shortage.png", Where::CommonUi},
    {"GiftIcon.png", Where::CommonUi},
    {"image_4.png", Where::CommonUi},
    {"VIPIcon.png", Where::CommonUi},
    {"VIPIcon_black.png", Where::CommonUi},
    // The fishing scene's announcements, shop and settings.
    {"title_unlock.png", Where::CommonUi2},
    {"backgruond_6.png", Where::CommonUi2},
    {"button.png", Where::CommonUi2},
    {"button_sail.png", Where::CommonUi2},
    {"gift_light.png", Where::CommonUi2},
    {"font_01.png", Where::CommonUi2},
    {"font_02.png", Where::CommonUi2},
    {"font_03.png", Where::CommonUi2},
    {"font_04.png", Where::CommonUi2},
    {"font_23.png", Where::CommonUi2},
    {"button_Confirm.png", Where::CommonUi2},
    {"button_Confirm_01.png", Where::CommonUi2},
    {"image_3.png", Where::CommonUi2},
    {"title_stored value.png", Where::CommonUi2},
    {"phone.png", Where::CommonUi2},
    {"backgruond_4.png", Where::CommonUi2},
    {"backgruond_7.png", Where::CommonUi2},
    {"line.png", Where::CommonUi2},
    {"text_1.png", Where::CommonUi2},
    {"backgruond_10.png", Where::CommonUi2},
    {"Common_Bg_03.png", Where::CommonUi2},
    {"backgruond_8.png", Where::CommonUi2},
    {"backgruond_8_1.png", Where::CommonUi2},
    {"title_systenset.png", Where::CommonUi2},
    {"backgruond_11.png", Where::CommonUi2},
    {"text_3.png", Where::CommonUi2},
    {"text_4.png", Where::CommonUi2},
    {"on.png", Where::CommonUi2},
    {"off.png", Where::CommonUi2},
    {"backgruond_2.png", Where::CommonUi2},
    {"button_returns.png", Where::CommonUi2},
    {"button_customer service.png", Where::CommonUi2},
    // Play art: sea backgrounds, sheets of fish, cannons, bullets and effects.
    {"image/Background_001.jpg", Where::Sea},
    {"image/Background_002.jpg", Where::Sea},
    {"image/Background_003.jpg", Where::Sea},
    {"image/LoginBackup.jpg", Where::Sea},
    {"image/bullet.plist", Where::Play},
    {"image/bullet.pvr.ccz", Where::Play},
    {"image/cannon.plist", Where::Play},
    {"image/cannon.pvr.ccz", Where::Play},
    {"image/cute.plist", Where::Play},
    {"image/cute.pvr.ccz", Where::Play},
    {"image/cute_big.plist", Where::Play},
    {"image/cute_big.pvr.ccz", Where::Play},
    {"a_0001.png", Where::Play},
    {"bf_0001.png", Where::Play},
    {"c_0001.png", Where::Play},
    {"f_0001.png", Where::Play},
    {"g_0001.png", Where::Play},
    {"h_0001.png", Where::Play},
    {"ha_0001.png", Where::Play},
    {"j_0001.png", Where::Play},
    {"l_0001.png", Where::Play},
    {"li_0001.png", Where::Play},
    {"m_0001.png", Where::Play},
    {"me_0001.png", Where::Play},
    {"p_0001.png", Where::Play},
    {"r_0001.png", Where::Play},
    {"s_0001.png", Where::Play},
    {"sh_0001.png", Where::Play},
    {"sh_s_0001.png", Where::Play},
    {"t_0001.png", Where::Play},
    {"tb_0001.png", Where::Play},
    {"y_0001.png", Where::Play},
    {"cn_01.png", Where::Play},
    {"cn_03.png", Where::Play},
    {"cn_05.png", Where::Play},
    {"cn_07.png", Where::Play},
    {"cn_09.png", Where::Play},
    {"cn_10.png", Where::Play},
    {"cn_s01.png", Where::Play},
    {"cn_s02.png", Where::Play},
    {"cn_s03.png", Where::Play},
    {"no_05.png", Where::Play},
    {"no_10.png", Where::Play},
    {"no_100.png", Where::Play},
    {"no_1000.png", Where::Play},
    {"no_150.png", Where::Play},
    {"no_20.png", Where::Play},
    {"no_200.png", Where::Play},
    {"no_300.png", Where::Play},
    {"no_40.png", Where::Play},
    {"no_500.png", Where::Play},
    {"no_60.png", Where::Play},
    {"no_750.png", Where::Play},
    {"ef_b3_02.png", Where::Play},
    {"ef_b4_02.png", Where::Play},
    {"ef_c_0001.png", Where::Play},
    {"ef_c_0002.png", Where::Play},
    {"ef_c_0003.png", Where::Play},
    {"ef_c_0004.png", Where::Play},
    {"ef_f01.png", Where::Play},
    {"ef_f1_04.png", Where::Play},
    {"ef_n_s_01.png", Where::Play},
    {"ef_r_s_01.png", Where::Play},
    {"ef_s_s_01.png", Where::Play},
    {"ef_s_s_02.png", Where::Play},
    {"ef_s_s_03.png", Where::Play},
    {"ef_s_s_04.png", Where::Play},
    {"ef_s_s_05.png", Where::Play},
    {"ef_s_s_06.png", Where::Play},
    {"ef_s_s_08.png", Where::Play},
    {"ef_s_s_11.png", Where::Play},
    {"ef_s_s_13.png", Where::Play},
    {"ef_s_s_16.png", Where::Play},
    {"ef_s_s_17.png", Where::Play},
    {"ef_s_s_19.png", Where::Play},
    {"ef_s_s_20.png", Where::Play},
    {"ef_s_s_22.png", Where::Play},
    {"ef_s_s_27.png", Where::Play},
    {"ef_s_s_29.png", Where::Play},
    {"ef_t04_01.png", Where::Play},
    {"ef_t04_03.png", Where::Play},
    {"ef_t04_05.png", Where::Play},
    {"ef_t5_01.png", Where::Play},
    {"ef_t5_03.png", Where::Play},
    {"ef_t7_03.png", Where::Play},
    {"ef_w_s_02.png", Where::Play},
    {"focus.png", Where::Play},
};

// Gives the one sheet in which a frame must be found. File, Play and Sea have no single sheet and
// fall into the default, so callers must deal with them first. A new value of Where that stands
// for a sheet needs its own case, or it lands in the default without a warning.
std::string whereSheet(Where w) {
    switch (w) {
        case Where::CommonUi: return "image/common_ui.plist";
        case Where::CommonUi1: return "image/common_ui1.plist";
        case Where::CommonUi2: return "image/common_ui2.plist";
        case Where::Vip: return "NewUi_vip/VIP0.plist";
        case Where::Bonus: return "dragon/bonus.plist";
        default: return "";
    }
}

// One play sheet is enough for a yes. A tree with only some of them therefore counts as having
// play art, and names from the missing sheets are reported as failures instead of being skipped.
bool playArtPresent() {
    for (const auto& s : kPlaySheets)
        if (fs::exists(kAssetDir / s)) return true;
    return false;
}

// Asks for the exact sheet and not just any, because a frame is of use to a screen only if that
// screen has loaded its sheet. A frame moved from common_ui to common_ui2 still exists in the tree
// but fails here until its row in kFixedNames is changed.
TEST_F(AssetTree, FixedInterfaceNamesResolveInTheSheetTheirScreenLoads) {
    const FrameIndex& index = FrameIndex::get();
    for (const Fixed& f : kFixedNames) {
        // Play and sea art have tests of their own that can skip when the art is not in the tree.
        // Interface art has no such excuse, so a missing file fails.
        if (f.where == Where::Play || f.where == Where::Sea) continue;
        if (f.where == Where::File) {
            EXPECT_TRUE(fs::exists(kAssetDir / f.name)) << f.name;
        } else {
            EXPECT_TRUE(index.inSheet(f.name, whereSheet(f.where))) << f.name << " not in " << whereSheet(f.where);
        }
    }
}

TEST_F(AssetTree, FixedPlayArtNamesResolve) {
    if (!playArtPresent())
        GTEST_SKIP() << "the play sheets (fish, cannons, bullets) are not generated in this tree";
    const FrameIndex& index = FrameIndex::get();
    for (const Fixed& f : kFixedNames) {
        if (f.where != Where::Play) continue;
        // The Play rows mix both kinds: "image/bullet.plist" has a slash and is looked up as a
        // file, while "a_0001.png" is looked up in the sheets. The lookup spans the interface
        // sheets too, so it proves that the frame exists and not which sheet holds it.
        if (isFrameName(f.name))
            EXPECT_TRUE(index.inAnySheet(f.name)) << f.name;
        else
            EXPECT_TRUE(fs::exists(kAssetDir / f.name)) << f.name;
    }
}

// The backgrounds count as a set: none present means they were not generated and the test skips,
// but one to three present means a broken set. With three of the four in the tree, the second loop
// reports the missing one by name.
TEST_F(AssetTree, TheFourSeaBackgroundsExist) {
    int present = 0;
    for (const Fixed& f : kFixedNames)
        if (f.where == Where::Sea) present += fs::exists(kAssetDir / f.name) ? 1 : 0;
    if (present == 0) GTEST_SKIP() << "the sea backgrounds are not generated in this tree";
    for (const Fixed& f : kFixedNames)
        if (f.where == Where::Sea) {
            EXPECT_TRUE(fs::exists(kAssetDir / f.name)) << f.name;
        }
}

// Fish swim with frames found by the game's rule: the digit before the '.' of the first frame is replaced by
// 2, 3, ... (so frame 10 of "g_0001.png" is "g_00010.png"). A sheet that numbers its frames otherwise would
// leave the fish with fewer frames than were drawn.
TEST_F(AssetTree, FishFrameFamiliesFollowTheGamesNamingRule) {
    if (!playArtPresent()) GTEST_SKIP() << "the play sheets are not generated in this tree";
    const FrameIndex& index = FrameIndex::get();
    for (const Fixed& f : kFixedNames) {
        const std::string first = f.name;
        // Keeps the first frames of the swim families. Effects whose names also end in
        // "_0001.png", such as "ef_c_0001.png", are left out by their prefix, as the swim rule is
        // not meant for them.
        if (f.where != Where::Play || !first.ends_with("_0001.png") || first.starts_with("ef_")) continue;
        ASSERT_TRUE(index.inAnySheet(first)) << first;
        // Index of the last digit before the point. For "g_0001.png" the point is at 6, so the
        // digit to replace is at 5.
        const size_t numberPos = first.find('.') - 1;
        std::string working = first;
        int count = 1;
        for (int n = 2; n <= 19; ++n) {
            // Each step edits the name made by the step before and replaces exactly one character
            // at numberPos. From "g_0001.png" this gives "g_0002.png" up to "g_0009.png", then
            // "g_00010.png". As that name is one character longer, its last 0 stays behind and
            // step 11 gives "g_000110.png". Starting again from the first name in each step would
            // test other names from 11 on.
            working = working.substr(0, numberPos) + std::to_string(n) + working.substr(numberPos + 1);
            // The first gap ends the family, so frames after a missing number do not add to the
            // count.
            if (!index.inAnySheet(working)) break;
            ++count;
        }
        EXPECT_GE(count, 2) << first << " has no swim frames";
        // A frame numbered the ordinary way past the rule's reach is a frame the game never shows.
        const std::string prefix = first.substr(0, first.size() - std::string("0001.png").size());
        // Builds the next frame's name with ordinary four-digit numbering. After nine frames the
        // rule above looks for "g_00010.png", while ordinary numbering gives "g_0010.png"; if the
        // sheet holds the latter, it was drawn but cannot be reached. For shorter families both
        // ways give the same name, which the loop has just failed to find.
        char natural[64];
        std::snprintf(natural, sizeof natural, "%s%04d.png", prefix.c_str(), count + 1);
        EXPECT_FALSE(index.inAnySheet(natural)) << natural << " is drawn but out of the game's reach";
    }
}

// printf-style families ("ef_c_000%d.png") are checked with their first member.
std::string expandPattern(const std::string& name) {
    // Matches a whole integer conversion, so "ef_c_000%d.png" becomes "ef_c_0001.png". A name
    // without a conversion comes back unchanged. The regex is static because this runs for each
    // name checked and compiling a regex is slow.
    static const std::regex conversion("%0?([0-9]?)d");
    return std::regex_replace(name, conversion, "1");
}

// Collects quoted text that ends in an asset extension directly before the closing quote. Names
// between tags, as in a plist's string elements, are not found, since the quotes are part of the
// pattern. A name used several times is returned once for each use, so a failure can name each
// file that refers to it.
std::vector<std::pair<std::string, std::string>> scanLiterals(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> found;  // (name, file)
    // Iterating a folder that does not exist would throw, so it yields an empty list. The check on
    // the number of names at the end of the calling test keeps that from passing unnoticed.
    if (!fs::exists(dir)) return found;
    static const std::regex literal("\"([^\"\\n]+\\.(png|jpg|plist|pvr\\.ccz|xml|json|fnt|ttf|ogg|vsh|fsh))\"");
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        // Limits the scan to text formats that can name assets, which also keeps large binary
        // files such as sounds and textures from being read.
        if (ext != ".cpp" && ext != ".h" && ext != ".json" && ext != ".xml" && ext != ".plist") continue;
        const std::string text = readFile(entry.path());
        // Group 1 is the name without its quotes; group 2, the extension alone, is not used. The
        // file is stored relative to the source root, as in "assets/quit/quit.json", the form that
        // resolves() takes as its referrer.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            found.push_back({(*it)[1].str(), entry.path().lexically_relative(kSourceRoot).string()});
    }
    return found;
}

// A name resolves as a file under the asset tree, a file beside the referring asset, or a sheet frame.
bool resolves(const std::string& rawName, const std::string& referrer) {
    // The pattern is expanded before any lookup, because no file or frame has a conversion in its
    // name. The lookups then go from the plain path to the more lenient rules, and the first hit
    // wins.
    const std::string name = expandPattern(rawName);
    if (fs::exists(kAssetDir / name)) return true;
    if (fs::exists(kAssetDir / "fonts" / name)) return true;  // layout files name fonts without the folder
    if (name.ends_with(".ogg") && fs::exists(kAssetDir / "music" / name)) return true;  // sounds played by name
    // Lets an asset name a neighbour without its folder. With the referrer
    // "assets/NewUi_vip/VIP0.plist" the parent is "assets/NewUi_vip", which relative to "assets"
    // is "NewUi_vip", so the name is tried in that folder of the built tree. Names found in source
    // code do not get this rule, as the built tree has no folder beside them.
    const fs::path beside = fs::path(referrer).parent_path();
    if (referrer.starts_with("assets/") && fs::exists(kAssetDir / beside.lexically_relative("assets") / name))
        return true;
    // The last resort, and only for bare picture names; a path that matched nothing above does not
    // resolve.
    return isFrameName(name) && FrameIndex::get().inAnySheet(name);
}

TEST_F(AssetTree, EveryNameInTheSourcesAndHandWrittenAssetsResolves) {
    auto names = scanLiterals(kSourceRoot / "src");
    auto assetNames = scanLiterals(kSourceRoot / "assets");
    names.insert(names.end(), assetNames.begin(), assetNames.end());
    const bool play = playArtPresent();
    int checked = 0;
    for (const auto& [name, file] : names) {
        // The plist header's DTD and similar URLs are not assets, nor what the game writes in its data directory.
        if (name.find("://") != std::string::npos) continue;
        if (name == "desktop-settings.json") continue;
        // Without the play sheets a frame name that does not resolve cannot be told from play art
        // that was not generated, so it is passed over. Names with a folder, and files such as
        // sounds or layouts, must resolve in either case.
        if (!play && isFrameName(name) && !resolves(name, file)) continue;  // may be play art, not drawn here
        ++checked;
        EXPECT_TRUE(resolves(name, file)) << name << " (named in " << file << ")";
    }
    // Guards against an empty success: with a wrong source root the scan would find nothing and
    // the loop would have no chance to fail.
    EXPECT_GT(checked, 0);
}

TEST_F(AssetTree, SheetsLoadThroughTheFrameCacheWithoutErrors) {
    // The interface sheets are loaded whether or not their files exist, so a missing one is a
    // failure. Play sheets join the list only when present.
    std::vector<std::string> sheets = kUiSheets;
    for (const auto& s : kPlaySheets)
        if (fs::exists(kAssetDir / s)) sheets.push_back(s);
    for (const auto& plist : sheets) {
        // A new capture for each sheet, so that a logged error is charged to the sheet that caused
        // it.
        LogCapture log;
        EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) << plist;
        EXPECT_TRUE(log.lines.empty()) << plist << ": " << (log.lines.empty() ? "" : log.lines.front());
        // Compares the cache with the test's own reading of the plist: each frame the file names
        // must be in the cache after the load. The check for an empty list keeps a sheet without
        // frames from passing the loop below untested.
        const auto frames = FrameIndex::get().sheetFrames(plist);
        EXPECT_FALSE(frames.empty()) << plist;
        for (const auto& f : frames) {
            eng::SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(f);
            ASSERT_NE(frame, nullptr) << f;
            ASSERT_NE(frame->getTexture(), nullptr) << f;
            const auto& r = frame->getRect();
            // The right and bottom edges must lie inside the texture. A frame at x = 1000 that is
            // 30 wide needs a texture at least 1030 pixels wide; a smaller one means that plist
            // and picture do not belong together.
            EXPECT_LE(r.origin.x + r.size.width, frame->getTexture()->getPixelsWide()) << f;
            EXPECT_LE(r.origin.y + r.size.height, frame->getTexture()->getPixelsHigh()) << f;
        }
    }
}

// The picture must be 253 by 28 pixels. The label test below cuts it into cells of 23 by 28, so a
// picture of another size would shift or crop the digits. Change both tests together if the atlas
// is redrawn.
TEST_F(AssetTree, DigitAtlasHasElevenCellsOf23By28) {
    eng::Image image;
    ASSERT_TRUE(image.initWithFile((kAssetDir / "fonts/score_right_top.png").string()));
    EXPECT_EQ(image.getWidth(), 23 * 11);
    EXPECT_EQ(image.getHeight(), 28);
}

// The labels the HUD and the dialogs make, through the engine's own label nodes.
TEST_F(AssetTree, LabelsOfTheGameBuildWithoutErrors) {
    LogCapture log;
    // The first cell stands for '0', and ':' directly follows '9' in ASCII, so the characters '0'
    // to ':' fill eleven cells. The text uses each of them once, and at 23 pixels a cell the label
    // must be 253 wide.
    auto counter = eng::LabelAtlas::create(":1234567890", "fonts/score_right_top.png", 23, 28, "0");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->getContentSize().width, 23 * 11);
    EXPECT_EQ(counter->getContentSize().height, 28);
    const std::vector<std::pair<const char*, const char*>> labels = {{"5,000,000", "fonts/money_text.fnt"},
                                                                     {"x125,000", "fonts/number_1_0.fnt"},
                                                                     {"R60 > R30", "fonts/number_2_0.fnt"},
                                                                     {"A75,000", "fonts/number_4_0.fnt"}};
    for (const auto& [text, font] : labels) {
        auto label = eng::LabelBMFont::create(text, font);
        ASSERT_TRUE(label) << font;
        EXPECT_GT(label->getContentSize().width, 0) << font;
    }
    // Googletest evaluates the streamed message only when the check fails, and then there is at
    // least one line, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(AssetTree, BitmapFontsLoadAndCarryTheGlyphsTheLabelsPrint) {
    for (const char* font :
         {"fonts/money_text.fnt", "fonts/number_1_0.fnt", "fonts/number_2_0.fnt", "fonts/number_4_0.fnt"}) {
        // One capture for each font, so that an error logged while loading is reported under the
        // font that caused it.
        LogCapture log;
        eng::BitmapFont* f = eng::BitmapFont::load(font);
        ASSERT_NE(f, nullptr) << font;
        EXPECT_TRUE(log.lines.empty()) << font << ": " << (log.lines.empty() ? "" : log.lines.front());
        ASSERT_NE(f->getTexture(0), nullptr) << font;
        // Amounts with commas, "x" (times), "A" (plus), "R" (currency), ">" (arrow) and spaces.
        for (char c : std::string("0123456789,xAR> :")) {
            // The cast gives the right code point because the characters tested are plain ASCII. A
            // character outside ASCII would arrive here as separate UTF-8 bytes, so it would need
            // decoding first.
            const eng::BitmapGlyph* g = f->getGlyph(static_cast<uint32_t>(c));
            ASSERT_NE(g, nullptr) << font << " lacks '" << c << "'";
            EXPECT_GT(g->xAdvance, 0) << font << " '" << c << "'";
            // A space has no visible picture, so its advance is checked but not its width.
            if (c != ' ') {
                EXPECT_GT(g->rect.size.width, 0) << font << " '" << c << "'";
            }
        }
    }
}

// Measures the text without rendering it. The limits are loose lower bounds for five characters at
// size 24: they catch a font that opens but has no usable digits, without tying the test to exact
// metrics. The font is closed before TTF_Quit(), because a font must not outlive the library that
// made it.
TEST_F(AssetTree, CountdownFontOpensAndDrawsDigits) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont((kAssetDir / "fonts/Marker Felt.ttf").c_str(), 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "04:59", &w, &h), 0);
    EXPECT_GT(w, 20);
    EXPECT_GT(h, 10);
    TTF_CloseFont(font);
    TTF_Quit();
}

// A texture that cannot be loaded need not make create() fail, so the log is checked as well as
// the returned system. The particle count has to be above zero, or the effect would load and show
// nothing.
TEST_F(AssetTree, ParticleFilesLoadWithTheirTextures) {
    for (const char* plist : {"effect/Coin01.plist", "effect/ard4_bomb04.plist", "effect/ard4_bomb05.plist"}) {
        LogCapture log;
        auto system = eng::ParticleSystem::create(plist);
        ASSERT_TRUE(system) << plist;
        EXPECT_TRUE(log.lines.empty()) << plist << ": " << (log.lines.empty() ? "" : log.lines.front());
        EXPECT_GT(system->getTotalParticles(), 0) << plist;
    }
}

TEST_F(AssetTree, StringTableHoldsEveryKeyWithTheRightPlaceholders) {
    // Goes through the engine's file lookup and the fixture's search path, so the short path is
    // enough. The count() check before each use of table[key] matters, as operator[] would add a
    // missing key with an empty value.
    ValueMap table = FileUtils::getInstance()->getValueMapFromFile("Data/StringTable.xml");
    for (int i = 1; i <= 16; ++i) {
        const std::string key = "String_" + std::to_string(i);
        ASSERT_TRUE(table.count(key)) << key;
        const std::string text = table[key].asString();
        EXPECT_FALSE(text.empty()) << key;
        // Counts every percent sign and not just "%d", since a stray one would be read as a
        // conversion when the text is formatted. "100% of %d" has two and fails as a coin text.
        // String_1 to String_6 are checked only for being present and not empty.
        size_t percents = std::count(text.begin(), text.end(), '%');
        // Coin texts take one integer; product names are formatted with the coins too, so they hold none.
        if (i == 7 || i == 13) {
            EXPECT_EQ(percents, 1u) << key;
            EXPECT_NE(text.find("%d"), std::string::npos) << key;
        } else if (i >= 8) {
            EXPECT_EQ(percents, 0u) << key;
        }
    }
}

// An Ogg stream starts with the bytes "OggS", and a Vorbis stream names its codec in its header
// packets. Testing both catches another codec in an Ogg container as well as a renamed file. The
// size check comes first and also stops the test for a missing file, which reads as empty.
TEST_F(AssetTree, SoundsAreOggVorbis) {
    for (const Fixed& f : kFixedNames) {
        std::string name = f.name;
        if (!name.ends_with(".ogg")) continue;
        const std::string data = readFile(kAssetDir / name);
        ASSERT_GT(data.size(), 1000u) << name;
        EXPECT_EQ(data.substr(0, 4), "OggS") << name;
        EXPECT_NE(data.find("vorbis"), std::string::npos) << name;
    }
}

TEST_F(AssetTree, FragmentShadersGuardTheirPrecision) {
    // Walks the source shaders and not the built ones, without entering subfolders. A shader added
    // to the folder is covered without being listed here.
    for (const auto& entry : fs::directory_iterator(kSourceRoot / "assets/shader")) {
        const std::string text = readFile(entry.path());
        EXPECT_NE(text.find("void main()"), std::string::npos) << entry.path();
        // GLSL ES gives fragment shaders no default precision for floats, while older desktop GLSL
        // does not know precision statements, so such a statement has to stand inside a GL_ES
        // block. Vertex shaders have a default and are not held to this. The test looks for the
        // block, not for what it contains.
        if (entry.path().extension() == ".fsh") {
            EXPECT_NE(text.find("#ifdef GL_ES"), std::string::npos) << entry.path();
        }
    }
}

// ------------------------------------------------------------------ layout files

struct LayoutExpectation {
    const char* file;
    std::vector<std::string> sheets;  // the sheets the dialog loads before the file
    std::vector<std::string> nodes;   // the nodes the dialog looks up
};

// The sheet lists are part of the check: VIP0 is listed for VIPDialog.json alone, so another
// layout that shows one of its frames fails although the frame exists in the tree.
const std::vector<LayoutExpectation> kLayouts = {
    {"quit/quit.json",
     {"image/common_ui.plist", "image/common_ui1.plist", "image/common_ui2.plist"},
     {"background", "YesBtn", "NoBtn", "CloseBtn", "GetBtn", "BitmapLabel_20_1"}},
    {"BestGiftDialog/BestGiftDialog.json",
     {"image/common_ui.plist", "image/common_ui1.plist", "image/common_ui2.plist"},
     {"background", "GetBtn", "CloseBtn", "PriceSprite"}},
    {"NewUi_vip/VIPDialog.json",
     {"image/common_ui.plist", "image/common_ui1.plist", "image/common_ui2.plist", "NewUi_vip/VIP0.plist"},
     {"background", "GetBtn", "CloseBtn", "BitmapLabel_19_1"}},
    {"Item/Item.json",
     {"image/common_ui.plist", "image/common_ui1.plist", "image/common_ui2.plist"},
     {"background", "GetBtn", "CloseBtn", "item"}},
};

// Visits a widget and then its children, adding each name to names for the caller's lookup. It
// returns void because the ASSERT macros need that, and a failed ASSERT leaves just the current
// call: the rest of that widget and its children go unchecked while its siblings are still
// visited. Names below a broken widget can therefore be reported as missing too.
void checkWidget(const rapidjson::Value& w, const LayoutExpectation& layout, std::set<std::string>& names) {
    ASSERT_TRUE(w.IsObject());
    for (const char* key : {"name", "sprite", "classname"}) {
        // HasMember() comes before each access by key, since rapidjson does not allow operator[]
        // with a key that is absent.
        ASSERT_TRUE(w.HasMember(key) && w[key].IsString()) << layout.file << ": widget without string " << key;
    }
    const std::string name = w["name"].GetString(), cls = w["classname"].GetString(),
                      sprite = w["sprite"].GetString();
    names.insert(name);
    for (const char* key : {"posX", "posY", "anchorX", "anchorY", "imageWidth", "imageHeight"})
        ASSERT_TRUE(w.HasMember(key) && w[key].IsNumber()) << layout.file << ": " << name << " lacks " << key;
    ASSERT_TRUE(w.HasMember("tag") && w["tag"].IsInt()) << name;
    static const std::set<std::string> known = {"Button",     "ImageView", "TextAtlas",
                                                "TextBMFont", "Layout",    "ScrollView"};
    EXPECT_TRUE(known.count(cls)) << layout.file << ": " << name << " has class " << cls;
    // A missing flag, or one that is not a boolean, counts as a plain picture.
    const bool scale9 = w.HasMember("isScale9") && w["isScale9"].IsBool() && w["isScale9"].GetBool();
    // A stretched picture needs its four cap insets. In return it is exempt from the size
    // comparison below, because it may be drawn at any size.
    if (scale9) {
        for (const char* key : {"ImageCapInsetsX", "ImageCapInsetsY", "ImageCapInsetsW", "ImageCapInsetsH"}) {
            EXPECT_TRUE(w.HasMember(key) && w[key].IsNumber()) << name << " lacks " << key;
        }
    }
    // Buttons and image views must show a picture. A Layout may be a mere container, so its sprite
    // is checked only when the name has two characters or more.
    if (cls == "Button" || cls == "ImageView" || (cls == "Layout" && sprite.size() >= 2)) {
        bool found = false;
        // Searches the sheets this dialog loads and not the whole index, since a frame in some
        // other sheet would not be loaded when the dialog opens.
        for (const auto& sheet : layout.sheets) found = found || FrameIndex::get().inSheet(sprite, sheet);
        EXPECT_TRUE(found) << layout.file << ": " << name << " shows " << sprite
                           << ", which no sheet of the dialog holds";
        // The loader gives the node the file's size: for a plain picture it must be the picture's own.
        if (found && !scale9) {
            // The sizes must match exactly: a frame of 64 by 32 needs imageWidth 64 and
            // imageHeight 32, and 64.5 fails. A frame whose sourceSize could not be read counts as
            // 0 by 0 and fails here as well.
            auto [fw, fh] = FrameIndex::get().size(sprite);
            EXPECT_EQ(w["imageWidth"].GetDouble(), fw) << layout.file << ": " << name;
            EXPECT_EQ(w["imageHeight"].GetDouble(), fh) << layout.file << ": " << name;
        }
    }
    if (cls == "TextBMFont") {
        ASSERT_TRUE(w.HasMember("fontName") && w["fontName"].IsString()) << name;
        // Layout files give the font's bare name, so the folder is added here, in line with the
        // fonts rule in resolves().
        const std::string font = std::string("fonts/") + w["fontName"].GetString();
        EXPECT_TRUE(fs::exists(kAssetDir / font)) << layout.file << ": " << name << " uses " << font;
    }
    // Required of leaf widgets too, where the array may be empty, because the recursion below
    // reads it without a further test.
    ASSERT_TRUE(w.HasMember("children") && w["children"].IsArray()) << name;
    for (const auto& child : w["children"].GetArray()) checkWidget(child, layout, names);
}

TEST_F(AssetTree, LayoutFilesHoldTheNodesTheirDialogsLookUp) {
    for (const auto& layout : kLayouts) {
        const std::string text = readFile(kAssetDir / layout.file);
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        // The parse result has to be checked before the document is used. A missing layout file
        // also ends up here, as its empty text is a parse error.
        ASSERT_FALSE(doc.HasParseError()) << layout.file;
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("root")) << layout.file;
        ASSERT_TRUE(doc["root"].HasMember("name")) << layout.file;
        // Filled by the walk over the whole tree, so a node is found at any depth. The names are
        // looked up only after the walk is finished.
        std::set<std::string> names;
        checkWidget(doc["root"], layout, names);
        for (const auto& node : layout.nodes) EXPECT_TRUE(names.count(node)) << layout.file << " lacks " << node;
    }
}

// ------------------------------------------------------------------ armatures

struct ArmatureExpectation {
    const char* file;
    const char* armature;
    std::vector<std::string> animations;
    int frameEvents;  // frame events of the first animation listed (-1: not checked)
};

// The event count belongs to the first animation in each list, so the order matters: "levelup"
// must hold exactly one event and "unlock" none, while "bonus" is not counted. Putting another
// animation first would move the check to it.
const std::vector<ArmatureExpectation> kArmatures = {
    {"dragon/bonus.xml", "Bonus_Start2", {"bonus", "small", "mid", "big"}, -1},
    {"dragon/levelup.xml", "Level_up", {"levelup"}, 1},
    {"dragon/unlock.xml", "Unlock", {"unlock", "unlock1", "unlock2", "unlock4", "unlock5", "unlock6"}, 0},
};

// Checks the skeleton files against the kit's format: bones parents-first with frames from the bone sheet,
// tracks of known bones with keys in order inside the animation, and the animations the game plays.
TEST_F(AssetTree, ArmatureFilesHoldTheAnimationsTheGamePlays) {
    const FrameIndex& index = FrameIndex::get();
    for (const auto& expected : kArmatures) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kAssetDir / expected.file).c_str())) << expected.file;
        pugi::xml_node skeleton = doc.child("skeleton");
        ASSERT_TRUE(skeleton) << expected.file;
        // A file without a version attribute counts as version 1 and passes; a higher version
        // fails.
        EXPECT_LE(skeleton.attribute("version").as_int(1), 1);
        pugi::xml_node armature = skeleton.find_child_by_attribute("armature", "name", expected.armature);
        ASSERT_TRUE(armature) << expected.file << " lacks armature " << expected.armature;
        // Filled in file order, which is what makes the parent check below prove the order: a
        // parent is known only if it was declared earlier. A bone that names itself as its parent
        // fails too, since it is inserted after that check.
        std::set<std::string> bones;
        for (pugi::xml_node bone : armature.children("bone")) {
            const std::string name = bone.attribute("name").as_string();
            ASSERT_FALSE(name.empty()) << expected.file;
            if (bone.attribute("parent")) {
                EXPECT_TRUE(bones.count(bone.attribute("parent").as_string())) << name;
            }
            // insert() reports false for a name already in the set, so a repeated bone is caught.
            // Tracks refer to bones by name, and a second one would make that ambiguous.
            EXPECT_TRUE(bones.insert(name).second) << expected.file << ": bone " << name << " twice";
            for (pugi::xml_node display : bone.children("display"))
                EXPECT_TRUE(index.inSheet(display.attribute("frame").as_string(), "dragon/bonus.plist"))
                    << expected.file << ": " << display.attribute("frame").as_string();
        }
        const std::string defaultName = armature.attribute("default").as_string();
        // The default animation is optional, but if one is named it must exist in this armature.
        if (!defaultName.empty()) {
            EXPECT_TRUE(armature.find_child_by_attribute("animation", "name", defaultName.c_str())) << defaultName;
        }
        for (size_t i = 0; i < expected.animations.size(); ++i) {
            const std::string& animName = expected.animations[i];
            pugi::xml_node anim = armature.find_child_by_attribute("animation", "name", animName.c_str());
            ASSERT_TRUE(anim) << expected.file << " lacks animation " << animName;
            // A missing duration reads as 0 and so fails the lower bound of 1.
            const int duration = anim.attribute("duration").as_int(0);
            EXPECT_GE(duration, 1) << animName;
            for (pugi::xml_node track : anim.children("track")) {
                EXPECT_TRUE(bones.count(track.attribute("bone").as_string())) << animName;
                // Starting at -1 allows a first key at frame 0, while a key without a frame
                // attribute reads as -1 and fails. The order is strict: keys at 0, 5, 5 fail at
                // the third. The last key may lie on the duration itself, so 30 is allowed in an
                // animation of 30.
                int last = -1;
                for (pugi::xml_node k : track.children("key")) {
                    const int frame = k.attribute("frame").as_int(-1);
                    EXPECT_GT(frame, last) << expected.file << " " << animName << ": keys out of order";
                    EXPECT_LE(frame, duration) << animName;
                    last = frame;
                }
            }
            for (pugi::xml_node ev : anim.children("event")) EXPECT_LE(ev.attribute("frame").as_int(), duration);
            // Sound names are taken with their extension and looked up directly in the music
            // folder of the built tree.
            for (pugi::xml_node snd : anim.children("sound"))
                EXPECT_TRUE(fs::exists(kAssetDir / "music" / snd.attribute("name").as_string()))
                    << snd.attribute("name").as_string();
            // Runs for the first listed animation only, and a negative count turns it off.
            if (i == 0 && expected.frameEvents >= 0) {
                int events =
                    static_cast<int>(std::distance(anim.children("event").begin(), anim.children("event").end()));
                EXPECT_EQ(events, expected.frameEvents) << expected.file << " " << animName;
            }
        }
    }
}

// The announcements end on their own: the tiers and the unlock words complete; the idle poses of the unlock
// armature never do (its completion ends the whole announcement).
TEST_F(AssetTree, ArmaturePlayCountsLetTheAnnouncementsEnd) {
    // The number is the loop attribute: 1 plays once and completes, 0 repeats without end. Were a
    // tier or an unlock word set to 0, its completion would never come and the announcement would
    // hang.
    const std::map<std::pair<std::string, std::string>, int> loops = {
        {{"dragon/bonus.xml", "small"}, 1},    {{"dragon/bonus.xml", "mid"}, 1},
        {{"dragon/bonus.xml", "big"}, 1},      {{"dragon/levelup.xml", "levelup"}, 1},
        {{"dragon/unlock.xml", "unlock"}, 0},  {{"dragon/unlock.xml", "unlock1"}, 1},
        {{"dragon/unlock.xml", "unlock2"}, 1}, {{"dragon/unlock.xml", "unlock4"}, 1},
        {{"dragon/unlock.xml", "unlock5"}, 1}, {{"dragon/unlock.xml", "unlock6"}, 1}};
    for (const auto& [where, expectedLoop] : loops) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kAssetDir / where.first).c_str())) << where.first;
        // Takes the first armature in the file, while the test above finds it by name, so the
        // played armature has to come first. The chained lookups need no checks in between, as
        // pugixml returns an empty node from a search on an empty node and the ASSERT below
        // catches it.
        pugi::xml_node anim = doc.child("skeleton")
                                  .child("armature")
                                  .find_child_by_attribute("animation", "name", where.second.c_str());
        ASSERT_TRUE(anim) << where.second;
        // An animation without a loop attribute counts as playing once.
        EXPECT_EQ(anim.attribute("loop").as_int(1), expectedLoop) << where.first << " " << where.second;
    }
}

}  // namespace
