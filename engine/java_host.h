// The Java host: the game's host calls routed through JNI to static methods of a Java class
// (engine/jni/jni_host.h), as they reach the host activity on a phone.
#pragma once

#include <string>

namespace engine {

// Makes the host activity the class `hostClass` ("org/example/Host"): on Android in the app's own VM
// (`javaClassPath` is not used there), on the desktop in a VM started in this process with
// `javaClassPath` as its class path; an empty `javaClassPath` there leaves the desktop host. When no VM
// can be had, one warning and the host stays as it was. A class that cannot be found gives one warning,
// and host calls then do nothing. Answers whether the Java host is now in use. Call it on the thread
// that will run the game (on Android, the one SDL calls the game's main on).
bool useJavaHost(const std::string& hostClass, const std::string& javaClassPath);

} // namespace engine
