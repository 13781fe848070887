// The picture preparer's workers: a file asked for twice while two workers hold it is waited for until
// both are done, and where no worker thread can start the pictures are still decoded, between frames.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/sanitizer_build.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/texture_preparer.h"

using namespace engine;

namespace {

std::vector<uint8_t> smallPng() {
    Image image;
    image.width = image.height = 4;
    image.pixels.assign(4 * 4 * 4, 200);
    std::vector<uint8_t> png;
    EXPECT_TRUE(encodePng(image, png));
    return png;
}

// A stream whose first read waits until the test opens it, so a worker can be held mid-decode.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, open = false;
    std::vector<uint8_t> bytes;
    size_t at = 0;

    void letThrough() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void waitEntered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
};

RWopsPtr gatedStream(Gate& gate) {
    SDL_RWops* rw = SDL_AllocRW();
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &gate;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops* rw, void* into, size_t size, size_t count) -> size_t {
        Gate& g = *static_cast<Gate*>(rw->hidden.unknown.data1);
        std::unique_lock lock(g.mutex);
        g.entered = true;
        g.changed.notify_all();
        g.changed.wait(lock, [&] { return g.open; });
        const size_t n = std::min(count, (g.bytes.size() - g.at) / size);
        std::memcpy(into, g.bytes.data() + g.at, n * size);
        g.at += n * size;
        return n;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    return RWopsPtr(rw);
}

std::optional<TexturePreparer::Result> waitForResult(TexturePreparer& preparer) {
    for (int i = 0; i < 2000; ++i) {
        if (auto r = preparer.nextDone()) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

TEST(TexturePreparer, AFileTwoWorkersHoldIsWaitedForUntilBothAreDone) {
    TexturePreparer preparer(2);
    Gate first, second;
    first.bytes = second.bytes = smallPng();
    std::vector<std::pair<std::string, RWopsPtr>> a, b;
    a.emplace_back("same.png", gatedStream(first));
    b.emplace_back("same.png", gatedStream(second));
    preparer.prepare(std::move(a));
    preparer.prepare(std::move(b));
    first.waitEntered();
    second.waitEntered(); // each worker now holds the file

    first.letThrough();
    const auto uploaded = waitForResult(preparer); // the first decode, taken as the cache takes it
    ASSERT_TRUE(uploaded);
    EXPECT_FALSE(uploaded->picture.pixels.empty());

    // The second worker still holds the file: take() waits for it rather than leaving the caller to
    // decode the file again on the main thread.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        second.letThrough();
    });
    const auto taken = preparer.take("same.png");
    opener.join();
    ASSERT_TRUE(taken) << "answered before the second worker was done";
    EXPECT_TRUE(taken->readable);
    EXPECT_FALSE(taken->picture.pixels.empty());
    EXPECT_FALSE(preparer.busy());
}

// In a child process whose address space has no room for a thread's stack: no worker starts, one
// warning says so, and the queued picture is decoded by runSlice() as a build without threads does.
TEST(TexturePreparer, WhereNoWorkerThreadStartsThePicturesAreDecodedBetweenFrames) {
#if defined(ZIRVALO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer's own reservations do not bear a limit on the address space";
#else
    const std::vector<uint8_t> png = smallPng();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // A few megabytes more than now: enough for a small picture, not for a thread's 8 MB stack.
        const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(4) << 20);
        const rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(3);
        TexturePreparer preparer(2);
        const int warningsBefore = warningCount();
        std::vector<std::pair<std::string, RWopsPtr>> files;
        files.emplace_back("small.png", RWopsPtr(SDL_RWFromConstMem(png.data(), int(png.size()))));
        preparer.prepare(std::move(files));
        if (warningCount() - warningsBefore != 1) _exit(4);
        if (preparer.nextDone()) _exit(5); // nothing is decoded until the main thread's slice
        preparer.runSlice(1);
        const auto r = preparer.nextDone();
        _exit(r && !r->picture.pixels.empty() ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no limit set, 4: not one warning, 5: decoded before the "
                                         "slice, 6: not decoded in the slice";
#endif
}

} // namespace
