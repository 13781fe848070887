#include "engine/jni/jni_host.h"

#include "engine/jni/java_string.h"
#include "engine/log.h"

namespace engine::jni {

namespace {
constexpr const char* kModule = "jni";

// Clears a pending exception and says what it was ("java.lang.IllegalStateException: why").
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    env->ExceptionClear();
    std::string text = "an exception";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    auto description = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear(); // toString itself threw: keep the plain words
    } else if (description) {
        if (const char* chars = env->GetStringUTFChars(description, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(description, chars);
        }
    }
    if (description) env->DeleteLocalRef(description);
    if (type) env->DeleteLocalRef(type);
    env->DeleteLocalRef(thrown);
    return text;
}

std::string signatureFor(size_t stringArgs) {
    std::string s = "(";
    for (size_t i = 0; i < stringArgs; ++i) s += "Ljava/lang/String;";
    return s + ")V";
}

jstring javaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string text = utf16FromUtf8(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}
} // namespace

AttachedThread::AttachedThread(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
    } else if (state == JNI_EDETACHED) {
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("zirvalo host call"), nullptr};
#if defined(__ANDROID__) // the NDK's jni.h types the out parameter as JNIEnv**, the JDK's as void**
        JNIEnv* attached = nullptr;
#else
        void* attached = nullptr;
#endif
        if (vm_->AttachCurrentThread(&attached, &args) == JNI_OK) {
            env_ = static_cast<JNIEnv*>(attached);
            attachedHere_ = true;
        }
    }
}

AttachedThread::~AttachedThread() {
    if (attachedHere_) vm_->DetachCurrentThread();
}

JniHost::JniHost(JavaVM* vm, const std::string& classPath) : vm_(vm), classPath_(classPath) {
    AttachedThread thread(vm_);
    JNIEnv* env = thread.env();
    if (!env) {
        logWarning(kModule, "cannot attach to the Java VM; host calls do nothing");
        return;
    }
    jclass local = env->FindClass(classPath.c_str());
    const std::string why = takeException(env);
    if (!local) {
        logWarning(kModule, "host class " + classPath + " not found" + (why.empty() ? "" : " (" + why + ")") +
                                "; host calls do nothing");
        return;
    }
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

JniHost::~JniHost() {
    if (!class_) return;
    AttachedThread thread(vm_);
    if (thread.env()) thread.env()->DeleteGlobalRef(class_);
}

jmethodID JniHost::methodFor(JNIEnv* env, const std::string& name, const std::string& signature) {
    const std::string key = name + signature;
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    jmethodID id = env->GetStaticMethodID(class_, name.c_str(), signature.c_str());
    if (!id) {
        takeException(env); // NoSuchMethodError
        logWarning(kModule, "host class " + classPath_ + " has no static void " + name + signature);
    }
    methods_[key] = id;
    return id;
}

bool JniHost::callStaticMethod(const std::string& classPath, const std::string& method,
                               const std::vector<std::string>& stringArgs) {
    if (!class_) return false;
    if (classPath != classPath_) {
        logWarningOnce(kModule, classPath, "the host is class " + classPath_ + ", not " + classPath);
        return false;
    }
    AttachedThread thread(vm_);
    JNIEnv* env = thread.env();
    if (!env) return false;
    jmethodID id = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = methodFor(env, method, signatureFor(stringArgs.size()));
    }
    if (!id) return false;
    // Every local reference of the call lives in this frame and goes with it.
    if (env->PushLocalFrame(static_cast<jint>(stringArgs.size()) + 4) != 0) {
        takeException(env);
        return false;
    }
    std::vector<jvalue> args(stringArgs.size());
    bool made = true;
    for (size_t i = 0; i < stringArgs.size() && made; ++i) {
        args[i].l = javaString(env, stringArgs[i]);
        made = args[i].l != nullptr;
    }
    if (made) env->CallStaticVoidMethodA(class_, id, args.data());
    const std::string thrown = takeException(env);
    env->PopLocalFrame(nullptr);
    if (!thrown.empty())
        logWarningOnce(kModule, classPath_ + "." + method, classPath_ + "." + method + " threw " + thrown);
    return made && thrown.empty();
}

void JniHost::openUrl(const std::string& url) {
    openWebLink(url);
}

} // namespace engine::jni
