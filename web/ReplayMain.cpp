// Plays a session recorded by the desktop game (--record) in WebAssembly under Node, headless with exactly
// 1/60 s frames, and compares it as the desktop's --replay does: does the browser's build reach the same
// states? `node reefshot-replay.js FILE ASSET_DIR...`; prints the replay's report and "state-hash HEX".
// A measuring tool beside the page, not part of it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/ReplaySession.h"
#include "app/StateHash.h"
#include "economy/UserDataMgr.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "frontend/LoginScene.h"
#include "scene/GameScene.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: reefshot-replay FILE ASSET_DIR...\n");
        return 2;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (int i = 2; i < argc; ++i) files->addSearchPath(argv[i]);
    files->setSaveFolder(AppDelegate::SAVE_FOLDER, AppDelegate::SAVE_DIR_VARIABLE);
    eng::TextureCache::getInstance()->setWaitForAsyncLoads(true);

    ReplaySession session;
    std::string error;
    if (int rc = session.Replay(argv[1], error)) {
        std::fprintf(stderr, "reefshot-replay: %s\n", error.c_str());
        return rc;
    }
    // The options of a recording that shape the game.
    const ReplayFile& file = *session.GetReplay();
    GameSettings settings;
    settings.seed = file.seed;
    std::string scene;
    long location = 0;
    for (size_t i = 0; i < file.args.size(); ++i) {
        const std::string& a = file.args[i];
        const bool more = i + 1 < file.args.size();
        if (a == "--scene" && more) {
            scene = file.args[++i];
        } else if (a == "--location" && more) {
            location = std::strtol(file.args[++i].c_str(), nullptr, 10);
        } else if (a == "--channel" && more) {
            settings.channel = file.args[++i];
        } else if (a == "--sim" && more) {
            settings.sim = static_cast<int>(std::strtol(file.args[++i].c_str(), nullptr, 10));
        } else if (a == "--store" && more) {
            settings.storeApproves = file.args[++i] == "approve";
        } else {
            std::fprintf(stderr, "reefshot-replay: the recording's option %s is not replayed here\n", a.c_str());
            return 2;
        }
    }
    AppDelegate::SetFirstSceneFactory([scene, location]() -> eng::RefPtr<eng::Scene> {
        if (scene != "game") return eng::RefPtr<eng::Scene>(LoginScene::create());
        int number = static_cast<int>(location);
        if (number == 0) number = UserDataMgr::GetInstance()->getCurrentLevel();
        return eng::RefPtr<eng::Scene>(GameScene::createForLocation(number));
    });
    auto app = std::make_unique<AppDelegate>(settings);
    session.Attach(settings);
    int rc = app->runHeadless(-1);
    const uint64_t hash = StateHash::Compute();
    rc = session.Finish(rc, hash);
    std::printf("state-hash %s\n", StateHash::ToHex(hash).c_str());
    app.reset();
    eng::Director::destroyInstance();
    return rc;
}
