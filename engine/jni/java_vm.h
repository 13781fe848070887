// The process's Java VM.
//
// On the desktop it is started in this process from libjvm, which is loaded with dlopen only when a VM
// is first asked for: the game needs no JDK otherwise. A process can start only one VM, so it stays
// until the process ends. On Android the VM is the app's own, which SDL holds.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine::jni {

// Starts the VM with `classPath` (directories or jars, ':' between them) and `extraOptions` ("-X..."),
// or answers the one already started with the same class path. Null, with the reason in `error`, when
// libjvm cannot be loaded, the VM does not start, or one was started with another class path.
JavaVM* startJavaVm(const std::string& classPath, const std::vector<std::string>& extraOptions,
                    std::string& error);

// The libjvm files tried, in order: the build's own JDK, Debian's default one, then the loader's search.
std::vector<std::string> libjvmCandidates();

#if defined(__ANDROID__)
JavaVM* appJavaVm(); // the app's VM, through SDL; null if SDL has none
#endif

} // namespace engine::jni
