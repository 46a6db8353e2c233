// What the Java harness asks of the game beyond the activity's own calls: it listens to the bridge's
// events, reads coins and volumes, and starts purchases as a shop would. Built into a library of its
// own beside the game library, so the shipped library carries no test code.
#include <jni.h>
#include <rapidjson/document.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/jni/JniBridge.h"
#include "base/AndroidEventMgr.h"
#include "base/Observer.h"
#include "economy/UserDataMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "shop/PaymentMgr.h"

namespace {

std::thread::id gMainThread;
std::mutex gLogMutex;
std::vector<std::string> gLogs;

// Every event of the bridge's notifier, and whether it arrived on the game's main thread.
struct BridgeListener : Observer {
    std::vector<std::string> heard;
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        bool onMain = std::this_thread::get_id() == gMainThread;
        heard.push_back(name + ":" + std::to_string(event) + ":" + text + (onMain ? "@main" : "@other"));
    }
};
BridgeListener gListener;

// Stands in for the scene that applies purchase results (the shop's scenes do this in the game):
// a paid coin pack adds its amount once.
struct CreditingScene : PayFinishScene, Observer {
    void PayFinish(const std::string& text) override {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        if (doc.IsObject() && doc.HasMember("PayMode") && doc["PayMode"].IsInt() && doc["PayMode"].GetInt() == 1 &&
            doc.HasMember("Amount") && doc["Amount"].IsInt())
            UserDataMgr::GetInstance()->AddGold(doc["Amount"].GetInt());
    }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        if (name == "AndroidEventMgr" && event == 0) PaymentMgr::GetInstance()->PayFinish(text);
    }
};
CreditingScene gScene;

jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& lines) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring s = JniBridge::NewJavaString(env, lines[i]);
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

}  // namespace

extern "C" {

// Collects every log line from now on; the calling thread is the game's main thread.
JNIEXPORT void JNICALL Java_com_reefshot_harness_HarnessHooks_captureLogs(JNIEnv*, jclass) {
    gMainThread = std::this_thread::get_id();
    eng::setLogSink([](eng::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLogs.push_back(line);
    });
}

JNIEXPORT jobjectArray JNICALL Java_com_reefshot_harness_HarnessHooks_takeLogs(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        lines.swap(gLogs);
    }
    return toJava(env, lines);
}

JNIEXPORT void JNICALL Java_com_reefshot_harness_HarnessHooks_listen(JNIEnv*, jclass) {
    gListener.RegediterNotifier(AndroidEventMgr::GetInstance());
}

JNIEXPORT jobjectArray JNICALL Java_com_reefshot_harness_HarnessHooks_takeHeard(JNIEnv* env, jclass) {
    std::vector<std::string> heard;
    heard.swap(gListener.heard);
    return toJava(env, heard);
}

JNIEXPORT void JNICALL Java_com_reefshot_harness_HarnessHooks_sendToJava(JNIEnv* env, jclass, jint event,
                                                                         jstring text) {
    AndroidEventMgr::GetInstance()->SendMessageToJava(event, JniBridge::ToUtf8(env, text));
}

// Many calls inside one native frame: local references that a call leaves behind pile up here, and the
// VM's reference check (-Xcheck:jni) reports them.
JNIEXPORT void JNICALL Java_com_reefshot_harness_HarnessHooks_callsInOneFrame(JNIEnv*, jclass, jint n) {
    AndroidEventMgr* mgr = AndroidEventMgr::GetInstance();
    for (int i = 0; i < n; ++i) {
        mgr->SendMessageToJava(4, "");
        mgr->OnQ7_Event("PayFinishTimes", i);
        mgr->GetChannelID();
        mgr->GetCN_SimServiceType();
    }
}

JNIEXPORT void JNICALL Java_com_reefshot_harness_HarnessHooks_analytics(JNIEnv* env, jclass, jstring name,
                                                                        jint value) {
    AndroidEventMgr::GetInstance()->OnQ7_Event(JniBridge::ToUtf8(env, name), value);
}

JNIEXPORT jstring JNICALL Java_com_reefshot_harness_HarnessHooks_channelID(JNIEnv* env, jclass) {
    return JniBridge::NewJavaString(env, AndroidEventMgr::GetInstance()->GetChannelID());
}

JNIEXPORT jint JNICALL Java_com_reefshot_harness_HarnessHooks_simType(JNIEnv*, jclass) {
    return AndroidEventMgr::GetInstance()->GetCN_SimServiceType();
}

JNIEXPORT jint JNICALL Java_com_reefshot_harness_HarnessHooks_coins(JNIEnv*, jclass) {
    return UserDataMgr::GetInstance()->getGold();
}

JNIEXPORT jfloat JNICALL Java_com_reefshot_harness_HarnessHooks_musicVolume(JNIEnv*, jclass) {
    return eng::AudioEngine::getInstance()->getBackgroundMusicVolume();
}

JNIEXPORT jfloat JNICALL Java_com_reefshot_harness_HarnessHooks_effectsVolume(JNIEnv*, jclass) {
    return eng::AudioEngine::getInstance()->getEffectsVolume();
}

// Starts a purchase with a scene in place that applies its result.
JNIEXPORT void JNICALL Java_com_reefshot_harness_HarnessHooks_buy(JNIEnv*, jclass, jint mode, jint item,
                                                                  jint amount) {
    PaymentMgr* pay = PaymentMgr::GetInstance();
    if (pay->GetPayFinishScene() != &gScene) {
        pay->SetPayFinishScene(PAYFINISH_GAME, &gScene);
        gScene.RegediterNotifier(AndroidEventMgr::GetInstance());
    }
    pay->internalPay(static_cast<PayMode>(mode), item, amount);
}

JNIEXPORT jint JNICALL Java_com_reefshot_harness_HarnessHooks_openPurchases(JNIEnv*, jclass) {
    return static_cast<jint>(UserDataMgr::GetInstance()->GetOpenPurchases().size());
}

}  // extern "C"
