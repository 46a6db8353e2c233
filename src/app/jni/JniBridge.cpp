/*
 * Carries calls from the game to the Java activity and its plug-in class, converting text between
 * UTF-8 and UTF-16 on the way. InitActivityObj must succeed before SendMessageToJava or OnQ7_Event
 * can deliver anything, since both need the stored activity; the two plug-in queries look up a
 * class by name instead. Each call gets the thread's environment, finds the method, calls it and
 * clears a Java exception before going on. Failures end in a log line and a fallback value, not in
 * an error to the caller.
 */
#include "app/jni/JniBridge.h"

#include "engine/base/Log.h"

namespace {

JavaVM* gVm = nullptr;

// Deletes a local reference when the call that made it returns.
class LocalRef {
public:
    // Takes over `ref`, which may be null. The reference belongs to the thread of `env`, so the
    // object must stay on that thread and inside the native call.
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    // A copy would delete the same reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    jobject ref_;
};

// Expects a code point up to 0x10FFFF that is no surrogate; ToUtf8 sees to that. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point from `s` at `i` (advanced past it); U+FFFD for a malformed sequence.
uint32_t decodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A stray
    // continuation byte (10...) or F8 and above gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves the lead byte's payload: 0x1F for one extra byte, 0x0F for two, 0x07 for
    // three.
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // Covers text that ends early as well as a wrong byte. Only the lead byte is skipped, so
        // the rest is read afresh: E2 41 gives U+FFFD and then "A".
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value that needs each length. An overlong form such as C0 80 decodes to 0, below
    // 0x80, and is rejected.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    i += extra + 1;
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

}  // namespace

JavaVM* JniBridge::GetJavaVM() { return gVm; }
void JniBridge::SetJavaVM(JavaVM* vm) { gVm = vm; }

JniBridge::JniBridge(JavaVM* vm) : vm_(vm) {}

JniBridge::~JniBridge() {
    if (!activity_) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(activity_);
    activity_ = nullptr;
}

// A thread the VM does not know yet is attached on its first call here; later calls on it find the
// environment through GetEnv.
JNIEnv* JniBridge::env() const {
    if (!vm_) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
    } else if (rc != JNI_OK) {
        return nullptr;
    }
    return e;
}

// JNI allows hardly any call while an exception is pending, so this must run before the next
// lookup or call.
bool JniBridge::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The caller owns the local reference that comes back; the methods below hand it to a LocalRef.
jstring JniBridge::NewJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = decodeUtf8(utf8, i);
        if (c >= 0x10000) {
            // Characters above U+FFFF need two units: U+1F600 leaves 0xF600, whose upper bits give
            // D83D and lower ten DE00.
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    // The length is passed along, so a zero character inside the text does not end it.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JniBridge::ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    jsize n = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearException(env);
        return std::string();
    }
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        uint32_t c = units[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and the extra step skips the second unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    // Pairs with GetStringChars; without it the VM would keep the characters pinned or copied.
    env->ReleaseStringChars(text, units);
    return out;
}

bool JniBridge::InitActivityObj() {
    JNIEnv* e = env();
    if (!e) {
        eng::log("no mActivity");
        return false;
    }
    // A failed FindClass leaves an exception pending and skips the method lookup; the `!get`
    // branch clears it for both cases.
    LocalRef cls(e, e->FindClass(kActivityClass));
    jmethodID get =
        cls ? e->GetStaticMethodID(static_cast<jclass>(cls.get()), "GetActivityObj", "()Ljava/lang/Object;")
            : nullptr;
    if (!get) {
        clearException(e);
        eng::log("no mActivity");
        return false;
    }
    LocalRef obj(e, e->CallStaticObjectMethod(static_cast<jclass>(cls.get()), get));
    if (clearException(e) || !obj) {
        eng::log("no mActivity");
        return false;
    }
    // A repeated call replaces the activity, so the old global reference is dropped first or it
    // would leak.
    if (activity_) e->DeleteGlobalRef(activity_);
    // `obj` dies with this call; a global reference is what lets later calls use the activity.
    activity_ = e->NewGlobalRef(obj.get());
    return activity_ != nullptr;
}

void JniBridge::SendMessageToJava(int event, const std::string& text) {
    JNIEnv* e = env();
    if (!e || !activity_) {
        eng::log("no mActivity");
        return;
    }
    // The method is looked up in the object's own class, so no class name is needed here.
    LocalRef cls(e, e->GetObjectClass(activity_));
    jmethodID send = e->GetMethodID(static_cast<jclass>(cls.get()), "SendMessageToJava", "(ILjava/lang/String;)V");
    if (!send) {
        clearException(e);
        eng::log("SendMessageToJava: the activity has no SendMessageToJava(int, String); message %d dropped",
                 event);
        return;
    }
    LocalRef jtext(e, NewJavaString(e, text));
    e->CallVoidMethod(activity_, send, static_cast<jint>(event), static_cast<jstring>(jtext.get()));
    if (clearException(e)) eng::log("SendMessageToJava: the activity threw on message %d", event);
}

void JniBridge::OnQ7_Event(const std::string& name, int value) {
    eng::log("event id = %s", name.c_str());
    JNIEnv* e = env();
    if (!e || !activity_) {
        eng::log("no mActivity");
        return;
    }
    LocalRef cls(e, e->GetObjectClass(activity_));
    jmethodID report = e->GetMethodID(static_cast<jclass>(cls.get()), "OnQ7_Event", "(Ljava/lang/String;I)V");
    if (!report) {
        clearException(e);
        eng::log("OnQ7_Event: the activity has no OnQ7_Event(String, int); event dropped");
        return;
    }
    LocalRef jname(e, NewJavaString(e, name));
    e->CallVoidMethod(activity_, report, static_cast<jstring>(jname.get()), static_cast<jint>(value));
    if (clearException(e)) eng::log("OnQ7_Event: the activity threw on %s", name.c_str());
}

std::string JniBridge::GetChannelID() {
    JNIEnv* e = env();
    if (!e) {
        eng::log("cant find ChannelID");
        return "null";
    }
    LocalRef cls(e, e->FindClass(kPlugInClass));
    jmethodID get = cls ? e->GetStaticMethodID(static_cast<jclass>(cls.get()), "GetMetaData",
                                               "(Landroid/app/Activity;Ljava/lang/String;)Ljava/lang/String;")
                        : nullptr;
    if (!get) {
        clearException(e);
        eng::log("cant find ChannelID");
        return "null";
    }
    LocalRef key(e, NewJavaString(e, "ChannelID"));
    // Needs no successful InitActivityObj: without one, activity_ goes to the plug-in as null.
    LocalRef id(e, e->CallStaticObjectMethod(static_cast<jclass>(cls.get()), get, activity_, key.get()));
    if (clearException(e)) {
        eng::log("cant find ChannelID");
        return "null";
    }
    // A channel without the setting answers null: the same text as a missing method.
    std::string channel = id ? ToUtf8(e, static_cast<jstring>(id.get())) : "null";
    eng::log("id = %s", channel.c_str());
    return channel;
}

int JniBridge::GetCN_SimServiceType() {
    JNIEnv* e = env();
    if (!e) {
        eng::log("cant find ChannelID");
        return 4;
    }
    LocalRef cls(e, e->FindClass(kPlugInClass));
    jmethodID get = cls ? e->GetStaticMethodID(static_cast<jclass>(cls.get()), "GetCN_SimServiceType",
                                               "(Landroid/app/Activity;)I")
                        : nullptr;
    if (!get) {
        clearException(e);
        eng::log("cant find ChannelID");
        return 4;
    }
    jint type = e->CallStaticIntMethod(static_cast<jclass>(cls.get()), get, activity_);
    // After an exception the returned number means nothing, so the fallback 4 is used, as when the
    // method is not found.
    if (clearException(e)) {
        eng::log("cant find ChannelID");
        return 4;
    }
    return static_cast<int>(type);
}
