#include "engine/jni/java_vm.h"

#include <dlfcn.h>

#include <mutex>

#if defined(__ANDROID__)
#include <SDL2/SDL_system.h>
#endif

namespace engine::jni {

namespace {
std::mutex vmMutex;
JavaVM* startedVm = nullptr;
std::string startedClassPath;
} // namespace

std::vector<std::string> libjvmCandidates() {
    std::vector<std::string> paths;
#if defined(ZIRVALO_LIBJVM_PATH)
    paths.push_back(ZIRVALO_LIBJVM_PATH);
#endif
    paths.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    paths.push_back("libjvm.so");
    return paths;
}

JavaVM* startJavaVm(const std::string& classPath, const std::vector<std::string>& extraOptions,
                    std::string& error) {
    std::lock_guard<std::mutex> lock(vmMutex);
    if (startedVm) {
        if (classPath == startedClassPath) return startedVm;
        error = "a Java VM already runs with the class path " + startedClassPath;
        return nullptr;
    }
    void* libjvm = nullptr;
    std::string tried;
    for (const std::string& path : libjvmCandidates()) {
        // Kept loaded for the process: the VM cannot be unloaded.
        if ((libjvm = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL))) break;
        const char* why = dlerror();
        tried += "\n  " + path + ": " + (why ? why : "cannot load");
    }
    if (!libjvm) {
        error = "no libjvm could be loaded (install default-jdk-headless):" + tried;
        return nullptr;
    }
    using CreateVm = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateVm>(dlsym(libjvm, "JNI_CreateJavaVM"));
    if (!create) {
        error = "libjvm has no JNI_CreateJavaVM";
        return nullptr;
    }
    std::vector<std::string> texts{"-Djava.class.path=" + classPath,
                                   "-Xrs"}; // the VM leaves SIGINT, SIGTERM and SIGQUIT to the game
    texts.insert(texts.end(), extraOptions.begin(), extraOptions.end());
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) options[i] = {const_cast<char*>(texts[i].c_str()), nullptr};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint status = create(&vm, &env, &args);
    if (status != JNI_OK || !vm) {
        error = "the Java VM did not start (JNI error " + std::to_string(status) + ")";
        return nullptr;
    }
    startedVm = vm;
    startedClassPath = classPath;
    return vm;
}

#if defined(__ANDROID__)
JavaVM* appJavaVm() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) return nullptr;
    return vm;
}
#endif

} // namespace engine::jni
