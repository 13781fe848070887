#include "engine/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {

namespace {
std::atomic<std::thread::id> mainThread{};
}

void setMainThread() {
    mainThread = std::this_thread::get_id();
}

bool isMainThread() {
    const std::thread::id id = mainThread.load();
    return id == std::thread::id() || id == std::this_thread::get_id();
}

#if !defined(NDEBUG)
void assertMainThread(const char* where) {
    if (isMainThread()) return;
    std::fprintf(stderr, "[error] threads: %s called off the main thread\n", where);
    std::abort();
}
#endif

} // namespace engine
