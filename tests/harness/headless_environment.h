// The environment every test program settles before its tests run, so that a test program behaves the
// same run by ctest or by hand, and the game binaries the end-to-end tests start inherit it. Header-only:
// test programs that link neither the game nor the harness library use it too.
#pragma once

#include <cstdlib>

// Headless video and silent audio; llvmpipe rasterising on the calling thread (a test process then ends
// with no driver threads alive, and two test programs running side by side do not fight over the cores)
// and no shader cache on disk, so that nothing is written outside the test's temporary directory. A value
// already set by the caller wins.
inline void setHeadlessTestEnvironment() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("LP_NUM_THREADS", "0", 0);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}
