#include "engine/java_host.h"

#include <memory>

#include "engine/host.h"
#include "engine/log.h"

#if ZIRVALO_HAVE_JNI
#include "engine/jni/java_vm.h"
#include "engine/jni/jni_host.h"
#endif

namespace engine {

bool useJavaHost(const std::string& hostClass, const std::string& javaClassPath) {
#if ZIRVALO_HAVE_JNI
#if defined(__ANDROID__)
    (void)javaClassPath;
    JavaVM* vm = jni::appJavaVm();
    if (!vm) {
        logWarning("jni", "SDL gives no Java VM; the host calls stay on the default host");
        return false;
    }
#else
    if (javaClassPath.empty()) return false;
    std::string error;
    JavaVM* vm = jni::startJavaVm(javaClassPath, {}, error);
    if (!vm) {
        logWarning("jni", error + "; the host calls stay on the desktop host");
        return false;
    }
#endif
    static std::unique_ptr<jni::JniHost> host; // lives as long as the process, as the VM does
    setHostActivity(nullptr);
    host = std::make_unique<jni::JniHost>(vm, hostClass);
    setHostActivity(host.get());
    return true;
#else
    if (!javaClassPath.empty())
        logWarning("jni", "this build has no Java host (no JDK was found when it was built); the host calls "
                          "stay on the desktop host");
    (void)hostClass;
    return false;
#endif
}

} // namespace engine
