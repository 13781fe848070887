// Peak memory of the real binary run headless, each figure against the same run in a setting known to
// keep it down. A headless fixed-step run is paced by nothing but the CPU: with Mesa's rasteriser on
// threads of its own, frames handed over faster than they are drawn used to queue without bound (about
// a gigabyte over a minute of the spa scene). Figures of whole runs: tools/peak-memory.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "harness/script_run.h"

namespace {

using testing_support::Launch;
using testing_support::ScriptRun;

// 60 s of game time with the rasteriser's threads on stays near the figure with it on the calling thread.
TEST(HeadlessRun, PeakMemoryWithRasteriserThreadsStaysNearTheSingleThreadFigure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer the peak is mostly the sanitizer's own memory";
#endif
    const Launch singleThread{{{"LP_NUM_THREADS", "0"}}};
    const Launch fourThreads{{{"LP_NUM_THREADS", "4"}}};
    const char* script = "tests/app/wait_a_minute.script";
    const char* spa = "--start-level 1";
    // Both at once: the figures are each run's own, and the test takes one run's time.
    long singleKiB = 0;
    bool singleOk = false;
    std::thread reference([&] {
        const ScriptRun run(script, 2, spa, singleThread);
        singleOk = run.succeeded();
        singleKiB = run.peakMemoryKiB();
    });
    const ScriptRun threaded(script, 2, spa, fourThreads);
    reference.join();
    ASSERT_TRUE(singleOk);
    ASSERT_TRUE(threaded.succeeded()) << threaded.command();
    std::printf("peak memory: %ld KiB with LP_NUM_THREADS=0, %ld KiB with 4\n", singleKiB,
                threaded.peakMemoryKiB());
    ASSERT_GT(singleKiB, 0);
    EXPECT_LE(threaded.peakMemoryKiB(), singleKiB * 3 / 2);
}

// The makeup scene's 157 pictures are decoded by the preparation workers during the loading screen and
// freed on the main thread once uploaded. An allocator arena per worker used to keep megabytes of them
// resident for the rest of the game (about 7 MiB more than with one arena); the run must stay at the
// figure of the same run with the C library told to use one arena.
TEST(HeadlessRun, PicturesFreedAfterUploadDoNotStayInTheWorkersMemory) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "measures the C library's own allocator";
#endif
    const Launch asItIs{{{"LP_NUM_THREADS", "0"}}};
    const Launch oneArena{{{"LP_NUM_THREADS", "0"}, {"GLIBC_TUNABLES", "glibc.malloc.arena_max=1"}}};
    const char* script = "tests/app/into_the_makeup_scene.script";
    const char* makeup = "--start-level 3";
    long oneArenaKiB = 0;
    bool oneArenaOk = false;
    std::thread reference([&] {
        const ScriptRun run(script, 2, makeup, oneArena);
        oneArenaOk = run.succeeded();
        oneArenaKiB = run.peakMemoryKiB();
    });
    const ScriptRun run(script, 2, makeup, asItIs);
    reference.join();
    ASSERT_TRUE(oneArenaOk);
    ASSERT_TRUE(run.succeeded()) << run.command();
    ASSERT_NE(run.scene("MakeupView"), std::string::npos);
    std::printf("peak memory: %ld KiB, %ld KiB with one arena\n", run.peakMemoryKiB(), oneArenaKiB);
    ASSERT_GT(oneArenaKiB, 0);
    EXPECT_LE(run.peakMemoryKiB(), oneArenaKiB + 4 * 1024);
}

} // namespace
