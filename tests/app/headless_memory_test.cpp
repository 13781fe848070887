// Peak memory of the real binary run headless, each figure against the same run in a setting known to
// keep it down. A headless fixed-step run is paced by nothing but the CPU: with Mesa's rasteriser on
// threads of its own, frames handed over faster than they are drawn used to queue without bound (about
// a gigabyte over a minute of the spa scene). Figures of whole runs: tools/peak-memory.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "app/sanitizer_build.h"
#include "harness/script_run.h"

namespace {

using testing_support::Launch;
using testing_support::ScriptRun;

// The same script run twice at once, as it is and in the reference setting: the figures are each run's
// own, and the test takes one run's time.
struct SideBySide {
    std::unique_ptr<ScriptRun> run, reference;
};
SideBySide runSideBySide(const char* script, const char* flags, const Launch& launch,
                         const Launch& reference) {
    SideBySide runs;
    std::thread other([&] { runs.reference = std::make_unique<ScriptRun>(script, 2, flags, reference); });
    runs.run = std::make_unique<ScriptRun>(script, 2, flags, launch);
    other.join();
    return runs;
}

// 60 s of game time with the rasteriser's threads on stays near the figure with it on the calling thread.
TEST(HeadlessRun, PeakMemoryWithRasteriserThreadsStaysNearTheSingleThreadFigure) {
#if defined(ZIRVALO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "under AddressSanitizer the peak is mostly the sanitizer's own memory";
#endif
    const Launch singleThread{{{"LP_NUM_THREADS", "0"}}};
    const Launch fourThreads{{{"LP_NUM_THREADS", "4"}}};
    const SideBySide runs =
        runSideBySide("tests/app/wait_a_minute.script", "--start-level 1", fourThreads, singleThread);
    const ScriptRun &threaded = *runs.run, &single = *runs.reference;
    ASSERT_TRUE(single.succeeded()) << single.command();
    ASSERT_TRUE(threaded.succeeded()) << threaded.command();
    std::printf("peak memory: %ld KiB with LP_NUM_THREADS=0, %ld KiB with 4\n", single.peakMemoryKiB(),
                threaded.peakMemoryKiB());
    ASSERT_GT(single.peakMemoryKiB(), 0);
    EXPECT_LE(threaded.peakMemoryKiB(), single.peakMemoryKiB() * 3 / 2);
}

// The makeup scene's 157 pictures are decoded by the preparation workers during the loading screen and
// freed on the main thread once uploaded. An allocator arena per worker used to keep megabytes of them
// resident for the rest of the game (about 7 MiB more than with one arena); the run must stay at the
// figure of the same run with the C library told to use one arena.
TEST(HeadlessRun, PicturesFreedAfterUploadDoNotStayInTheWorkersMemory) {
#if defined(ZIRVALO_ADDRESS_SANITIZER) || !defined(__GLIBC__)
    GTEST_SKIP() << "measures the C library's own allocator";
#endif
    const Launch asItIs{{{"LP_NUM_THREADS", "0"}}};
    const Launch oneArena{{{"LP_NUM_THREADS", "0"}, {"GLIBC_TUNABLES", "glibc.malloc.arena_max=1"}}};
    const SideBySide runs =
        runSideBySide("tests/app/into_the_makeup_scene.script", "--start-level 3", asItIs, oneArena);
    const ScriptRun &run = *runs.run, &reference = *runs.reference;
    ASSERT_TRUE(reference.succeeded()) << reference.command();
    ASSERT_TRUE(run.succeeded()) << run.command();
    ASSERT_NE(run.scene("MakeupView"), std::string::npos);
    std::printf("peak memory: %ld KiB, %ld KiB with one arena\n", run.peakMemoryKiB(),
                reference.peakMemoryKiB());
    ASSERT_GT(reference.peakMemoryKiB(), 0);
    EXPECT_LE(run.peakMemoryKiB(), reference.peakMemoryKiB() + 4 * 1024);
}

} // namespace
