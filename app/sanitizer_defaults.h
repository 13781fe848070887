// Default options of AddressSanitizer builds, which its runtime asks for at start-up (ASAN_OPTIONS can
// still override them). Include in exactly one source file of each program.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
// GCC 12's runtime can take a block of dynamic thread-local storage for the header an old glibc put
// there, when its address happens to fall on a certain offset, and then hands LeakSanitizer's exit-time
// scan a range that does not exist: the scan crashes ("Tracer caught signal 11") after a program has
// done all its work. Not intercepting __tls_get_addr avoids that, at the cost of not scanning dynamic
// thread-local storage of shared libraries for pointers.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
