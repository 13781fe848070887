/*
 * Keeps one process-wide work mode, preset at compile time and replaceable at run time.
 */
#include "engine/work_mode.h"

namespace engine {

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
WorkMode mode = WorkMode::MainThreadSlices;
#else
WorkMode mode = WorkMode::Threads;
#endif
} // namespace

WorkMode workMode() {
    return mode;
}

// Writes a plain variable, so call it while no other thread reads the mode.
void setWorkMode(WorkMode m) {
    mode = m;
}

} // namespace engine
