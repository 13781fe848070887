// A headless fixed-step run is paced by nothing but the CPU. With Mesa's rasteriser on threads of its
// own, frames handed over faster than they are drawn used to queue without bound (about a gigabyte over
// a minute of the spa scene). The real binary for 60 s of game time with the rasteriser's threads on
// must stay near the figure of the same run with the rasteriser on the calling thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "harness/script_run.h"

namespace {

using testing_support::Launch;
using testing_support::ScriptRun;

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

} // namespace
