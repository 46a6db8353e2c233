// The native side of the activity class com.reefshot.game.ReefshotActivity: the message entry the
// activity calls, and the life-cycle calls by which the activity runs the game (create, one frame
// after another on its game thread, finish).
#include <jni.h>

#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/jni/JniBridge.h"
#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"

namespace {
std::unique_ptr<AppDelegate> gApp;
}

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JniBridge::SetJavaVM(vm);
    return JNI_VERSION_1_6;
}

// Called by the activity from any thread; the message is raised on the game thread at its next frame.
JNIEXPORT void JNICALL Java_com_reefshot_game_ReefshotActivity_nativeSendMessageToCPP(JNIEnv* env, jclass,
                                                                                      jint type, jstring text) {
    std::string message = JniBridge::ToUtf8(env, text);
    int messageType = static_cast<int>(type);
    eng::Director::getInstance()->performInMainThread(
        [messageType, message] { AndroidEventMgr::OnNativeMessage(messageType, message); });
}

// Creates and launches the game on the calling thread, which becomes its main thread. `dataDir` holds
// the saves, `assetDir` the assets; `seed` < 0 seeds from the clock.
JNIEXPORT jboolean JNICALL Java_com_reefshot_game_ReefshotActivity_nativeInit(JNIEnv* env, jclass, jstring dataDir,
                                                                              jstring assetDir, jlong seed) {
    eng::log("main: native game created");
    if (gApp) {
        eng::log("nativeInit: the game is running already");
        return JNI_FALSE;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(JniBridge::ToUtf8(env, dataDir));
    files->setSearchPaths({JniBridge::ToUtf8(env, assetDir)});
    AndroidEventMgr::SetBridge(std::make_unique<JniBridge>(JniBridge::GetJavaVM()));
    GameSettings settings;
    if (seed >= 0) settings.seed = static_cast<long>(seed);
    gApp = std::make_unique<AppDelegate>(settings);
    // runHeadless(0) launches without running a frame.
    return gApp->runHeadless(0) == 0 ? JNI_TRUE : JNI_FALSE;
}

// Runs up to `frames` frames of 1/60 s; returns how many ran (fewer when the game ended).
JNIEXPORT jint JNICALL Java_com_reefshot_game_ReefshotActivity_nativeStep(JNIEnv*, jclass, jint frames) {
    if (!gApp) return 0;
    long before = gApp->getFramesRun();
    gApp->runHeadless(frames);
    return static_cast<jint>(gApp->getFramesRun() - before);
}

JNIEXPORT jboolean JNICALL Java_com_reefshot_game_ReefshotActivity_nativeIsEnding(JNIEnv*, jclass) {
    return eng::Director::getInstance()->isEnding() ? JNI_TRUE : JNI_FALSE;
}

// Ends the game: Finish (a no-op after the quit message ran it), then the engine and the bridge go.
JNIEXPORT void JNICALL Java_com_reefshot_game_ReefshotActivity_nativeFinish(JNIEnv*, jclass) {
    gApp.reset();
    eng::Director::destroyInstance();
    AndroidEventMgr::SetBridge(nullptr);
    AndroidEventMgr::SetQuitHandler(nullptr);
}

}  // extern "C"
