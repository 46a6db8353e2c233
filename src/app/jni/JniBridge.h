#pragma once
// The activity reached through the Java native interface, as an Android build ships it. The activity
// object is kept as a global reference; every Java method is looked up at the moment of its call, and
// the local references a call makes are deleted after it. All calls come from the main thread.
#include <jni.h>

#include <string>

#include "base/AndroidBridge.h"

class JniBridge : public AndroidBridge {
public:
    // The activity class, as JNI names it ("com/reefshot/game/ReefshotActivity").
    static constexpr const char* kActivityClass = "com/reefshot/game/ReefshotActivity";
    // The distribution channel's plug-in class.
    static constexpr const char* kPlugInClass = "com/oru/normalplugin/NormalPlugIn";

    explicit JniBridge(JavaVM* vm);
    // Releases the activity's global reference.
    ~JniBridge() override;

    bool InitActivityObj() override;
    void SendMessageToJava(int event, const std::string& text) override;
    void OnQ7_Event(const std::string& name, int value) override;
    std::string GetChannelID() override;
    int GetCN_SimServiceType() override;

    bool HasActivity() const { return activity_ != nullptr; }

    // The virtual machine the library was loaded into (set by JNI_OnLoad); null outside a JVM.
    static JavaVM* GetJavaVM();
    static void SetJavaVM(JavaVM* vm);

    // UTF-8 to a new Java string and back. Java strings are UTF-16: bytes that are not UTF-8 become
    // U+FFFD, and characters outside the basic plane survive both ways (JNI's own "UTF" is not UTF-8).
    static jstring NewJavaString(JNIEnv* env, const std::string& utf8);
    static std::string ToUtf8(JNIEnv* env, jstring text);

private:
    // The calling thread's environment, attaching it to the VM when needed; null without a VM.
    JNIEnv* env() const;
    // Clears a pending Java exception (a failed lookup raises one); true when there was one.
    static bool clearException(JNIEnv* env);

    JavaVM* vm_;
    jobject activity_ = nullptr;  // global reference
};
