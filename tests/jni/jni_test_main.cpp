// The entry point of the JNI test program: the harness's environment, plus what a JVM in the same
// process needs under AddressSanitizer, for this program and the game binaries it starts.
//
// HotSpot takes SIGSEGV on purpose (its null checks and safepoints fault and recover), so ASan must
// leave that signal to it (handle_segv=0); the VM also keeps allocations for the process's life, which
// LeakSanitizer is told to pass over inside libjvm only (tests/jni/lsan-jvm.supp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/harness/headless_environment.h"

#define ZIRVALO_OWN_ASAN_DEFAULTS
#include "app/sanitizer_defaults.h"

#if defined(ZIRVALO_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0:" ZIRVALO_JVM_ASAN_OPTIONS;
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}
#endif

int main(int argc, char** argv) {
    setHeadlessTestEnvironment();
#if defined(ZIRVALO_ADDRESS_SANITIZER)
    // The game binaries started by the tests run a JVM too: the same options, after the caller's.
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string asan =
        std::string(given && *given ? std::string(given) + ":" : "") + ZIRVALO_JVM_ASAN_OPTIONS;
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" ZIRVALO_LSAN_JVM_SUPPRESSIONS, 0);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
