// The app's background and foreground events (SDL's, as Android sends them) stop and restart the frame
// loop of the real binary: nothing moves while it is in the background, and it resumes where it was.
#include <gtest/gtest.h>

#include "harness/script_run.h"

TEST(LifecycleScript, BackgroundStopsTheGameAndForegroundResumesItWhereItWas) {
    testing_support::ScriptRun run("tests/app/background.script", 1);
    ASSERT_TRUE(run.succeeded()) << run.command();
    const engine::Image before = run.shot("before.png"), during = run.shot("during.png"),
                        after = run.shot("after.png");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(during.pixels == before.pixels) << "five seconds in the background moved nothing";
    EXPECT_FALSE(after.pixels == before.pixels) << "the loading screen counts on after coming back";
    // 4 + 2 s of game time: the seven-second count has not ended; the music was started once.
    EXPECT_EQ(run.scene("HelloWorld"), std::string::npos);
    EXPECT_EQ(run.count("\"ev\":\"music\""), 1u);
}
