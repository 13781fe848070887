// JniHost: the host activity reached through JNI, as on a phone: each call is a static method of one
// Java class, by its name, with the signature its arguments give: "()V" without arguments, one
// java/lang/String per argument otherwise (Share: five).
//
// The class is looked up once, when the host is made, and kept as a global reference: on Android a
// thread the app did not start from Java finds only the system's classes. Calls may come from any
// thread; one that is not attached to the VM is attached for the call and detached after it. A missing
// class or method makes the call do nothing (one warning each); an exception thrown on the Java side is
// cleared and logged once per method, and the next call goes through as usual. No exception is left
// pending and every local reference a call makes is released before it returns.
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/host.h"

namespace engine::jni {

class JniHost : public HostActivity {
  public:
    // Looks `classPath` ("org/example/Host") up on the calling thread, which must be able to see it.
    JniHost(JavaVM* vm, const std::string& classPath);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    bool hasClass() const { return class_ != nullptr; }
    const std::string& classPath() const { return classPath_; }

    // False when the class or method is missing or the method threw.
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& stringArgs) override;
    void openUrl(const std::string& url) override; // the platform's open-link operation (openWebLink)

  private:
    jmethodID methodFor(JNIEnv* env, const std::string& name, const std::string& signature);

    JavaVM* vm_;
    std::string classPath_;
    jclass class_ = nullptr; // global reference
    std::mutex mutex_;
    std::map<std::string, jmethodID> methods_; // by name and signature; null: not there
};

// The calling thread's JNIEnv, attaching the thread for the scope's life if it was not attached.
class AttachedThread {
  public:
    explicit AttachedThread(JavaVM* vm);
    ~AttachedThread();
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;
    JNIEnv* env() const { return env_; } // null when the thread cannot be attached

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attachedHere_ = false;
};

} // namespace engine::jni
