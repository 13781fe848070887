// Default options of sanitizer builds, which the runtimes ask for at start-up (ASAN_OPTIONS and
// UBSAN_OPTIONS can still override them). Include in exactly one source file of each program.
#pragma once

#include "app/sanitizer_build.h"

// A program with options of its own (the JNI tests' JVM) defines ZIRVALO_OWN_ASAN_DEFAULTS first.
#if defined(ZIRVALO_ADDRESS_SANITIZER) && !defined(ZIRVALO_OWN_ASAN_DEFAULTS)
// GCC 12's runtime can take a block of dynamic thread-local storage for the header an old glibc put
// there, when its address happens to fall on a certain offset, and then hands LeakSanitizer's exit-time
// scan a range that does not exist: the scan crashes ("Tracer caught signal 11") after a program has
// done all its work. Not intercepting __tls_get_addr avoids that, at the cost of not scanning dynamic
// thread-local storage of shared libraries for pointers.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

#if defined(ZIRVALO_UBSAN_SUPPRESSIONS)
// Every UBSan report ends the program, but the one third-party report the file names (RapidJSON 1.1.0's
// null-pointer offset), which only that check's recoverable build lets it hold back.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" ZIRVALO_UBSAN_SUPPRESSIONS;
}
#endif
