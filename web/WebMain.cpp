// Reefshot in the browser: the game on the page's canvas, one frame per animation frame. The saves live in
// a folder that reefshot-pre.js mounts on IndexedDB before main() runs; every save is copied there at once.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/AppDelegate.h"
#include "base/GameSettings.h"
#include "base/NoticeBoard.h"
#include "economy/ChanceMgr.h"
#include "economy/GameSaves.h"
#include "economy/SaveFile.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/web/WebPlatform.h"
#include "frontend/LoginScene.h"
#include "frontend/SaveTransfer.h"
#include "frontend/ScreenNotice.h"
#include "frontend/VisibleDialogs.h"
#include "scene/GameScene.h"

namespace {

constexpr const char* kDataDir = "/reefshot";
// Where the page puts uploaded files before they are checked.
constexpr const char* kImportDir = "/tmp/import";

// Once imported saves are in place nothing of this run may be saved over them.
bool gImported = false;

void syncSaves() { EM_ASM(Module.reefshotSyncSaves()); }

void save() {
    if (gImported) return;
    GameSaves::SaveAll();
}

// The page is hidden or going away: everything is saved now, and journalled, since the copy to IndexedDB
// may not finish before the page is gone.
void saveAll() {
    if (gImported) return;
    save();
    EM_ASM(Module.reefshotJournalSaves());
}

class BrowserSaveTransfer : public SaveTransfer {
public:
    void ExportSaves() override {
        save();
        EM_ASM(Module.reefshotExportSaves());
    }
    void ImportSaves() override { EM_ASM(Module.reefshotImportSaves()); }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" {

// What the page (and its test) reads of the game: the scene, the coins, the frames and their cost.
EMSCRIPTEN_KEEPALIVE const char* reefshot_state() {
    static std::string out;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    bool transition = false;
    if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) {
        transition = true;
        scene = fade->getInScene();
    }
    char numbers[512];
    std::snprintf(numbers, sizeof numbers,
                  "\"transition\":%s,\"frames\":%ld,\"workMs\":%.3f,\"longestFrameMs\":%.3f,\"coins\":%lld,"
                  "\"level\":%d,\"signInCount\":%d,\"visibleWidth\":%.1f",
                  transition ? "true" : "false", eng::WebApplication::framesRun(),
                  eng::WebApplication::workMilliseconds(), eng::WebApplication::longestFrameMilliseconds(),
                  UserDataMgr::HasInstance() ? static_cast<long long>(UserDataMgr::GetInstance()->getGold()) : 0LL,
                  UserDataMgr::HasInstance() ? UserDataMgr::GetInstance()->getLevel() : 0,
                  UserDataMgr::HasInstance() ? UserDataMgr::GetInstance()->getDailySignInCount() : 0,
                  eng::Director::getInstance()->getVisibleSize().width);
    out = "{\"scene\":" + jsonString(scene ? scene->getName() : "") + "," + numbers;
    if (auto* game = dynamic_cast<GameScene*>(scene)) {
        out += ",\"shots\":" + std::to_string(game->getLedger().shots) +
               ",\"catches\":" + std::to_string(game->getLedger().catches);
    }
    if (ScreenNotice* notice = ScreenNotice::GetInstance()) out += ",\"notice\":" + jsonString(notice->getText());
    out += ",\"dialogs\":[";
    bool first = true;
    for (const std::string& name : VisibleDialogs::List(scene)) {
        out += (first ? "" : ",") + jsonString(name);
        first = false;
    }
    return (out += "]}").c_str();
}

// A notice over the game (a save the browser could not store, an import refused).
EMSCRIPTEN_KEEPALIVE void reefshot_notice(const char* text) { NoticeBoard::Post(text ? text : ""); }

// Forgets the longest frame so far (the page measures one stretch of play at a time).
EMSCRIPTEN_KEEPALIVE void reefshot_reset_longest_frame() { eng::WebApplication::resetLongestFrame(); }

// A design point as CSS pixels of the canvas, "x,y" (the test taps where the game draws).
EMSCRIPTEN_KEEPALIVE const char* reefshot_design_to_css(double x, double y) {
    static char out[64];
    eng::WebPlatform* p = eng::WebPlatform::getInstance();
    eng::Vec2 css = p ? p->cssPoint(eng::Vec2(static_cast<float>(x), static_cast<float>(y))) : eng::Vec2();
    std::snprintf(out, sizeof out, "%.2f,%.2f", css.x, css.y);
    return out;
}

// Puts the uploaded saves (kImportDir/_0, kImportDir/_1, either or both) in place of the current ones when
// every one of them reads as a save; the game stops so that nothing saves over them before the reload.
// Returns an empty text on success, else what is wrong.
EMSCRIPTEN_KEEPALIVE const char* reefshot_import_saves() {
    static std::string why;
    why.clear();
    int found = 0;
    for (const char* name : {UserDataMgr::kSaveFileName, ChanceMgr::kSaveFileName}) {
        const std::string path = std::string(kImportDir) + "/" + name;
        if (!std::filesystem::exists(path)) continue;
        ++found;
        rapidjson::Document doc;
        std::string reason;
        if (SaveFile::ReadFile(path, doc, reason) != SaveFile::ReadResult::Loaded)
            return (why = std::string("the file ") + name + " is not a Reefshot save (" + reason + ")").c_str();
    }
    if (!found) return (why = "choose the save files _0 and _1").c_str();
    gImported = true;
    emscripten_pause_main_loop();
    for (const char* name : {UserDataMgr::kSaveFileName, ChanceMgr::kSaveFileName}) {
        const std::string path = std::string(kImportDir) + "/" + name;
        if (!std::filesystem::exists(path)) continue;
        const std::string target = SaveFile::PathFor(name);
        std::error_code ec;
        if (std::filesystem::exists(target))
            std::filesystem::copy_file(target, SaveFile::BackupPathFor(name),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        if (!SaveFile::Write(target, readAll(path)))
            return (why = std::string("the save ") + name + " could not be written").c_str();
    }
    eng::log("saves imported");
    return why.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    GameSettings settings;
    eng::WebApplication::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--uncapped") {
            options.uncapped = true;
        } else if (a == "--seed" && i + 1 < argc) {
            settings.seed = std::strtol(argv[++i], nullptr, 10);
        } else {
            eng::log("reefshot: unknown option %s", a.c_str());
        }
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->addSearchPath(REEFSHOT_BUILD_ASSET_DIR);
    files->addSearchPath(REEFSHOT_SOURCE_ASSET_DIR);
    files->setWritablePath(kDataDir);
    files->setSaveFolder(AppDelegate::SAVE_FOLDER, AppDelegate::SAVE_DIR_VARIABLE);
    SaveFile::SetSavedListener([](const std::string&) { syncSaves(); });
    static BrowserSaveTransfer transfer;
    SaveTransfer::Install(&transfer);

    AppDelegate::SetFirstSceneFactory([] { return eng::RefPtr<eng::Scene>(LoginScene::create()); });
    static AppDelegate app(settings);
    options.onBackground = saveAll;
    options.onEnd = [] {
        saveAll();
        EM_ASM(Module.reefshotEnded());
    };
    if (eng::WebApplication::run(app, options) != 0) {
        EM_ASM(Module.reefshotFailed("This browser gave the game no WebGL."));
        return 1;
    }
    return 0;
}
