// The spa level played end to end by the real binary, headless, from a script kept beside this test:
// launch, home, level screen, level 1, all fifteen steps, the next button, and the loading screen that
// opens the haldi level. The script writes three shots along the way.
#include <gtest/gtest.h>

#include <string>

#include "engine/image.h"
#include "harness/frame_costs.h"
#include "harness/script_run.h"

using testing_support::ScriptRun;

namespace {

const char* const kShots[] = {"spa_1_after_the_masks.png", "spa_2_after_the_eyes.png",
                              "spa_3_next_button.png"};

} // namespace

TEST(SpaScript, PlaysAllFifteenStepsAndGoesOnToTheHaldiLevel) {
    const ScriptRun run("tests/levels/spa/play_to_level_2.script", 3, "--trace-frames");
    ASSERT_TRUE(run.succeeded()) << run.command();
    testing_support::expectDrawCallsWithinCaps(run);
    const std::string& trace = run.trace();
    const size_t spa = run.scene("SpaView", run.scene("LevelScreen"));
    ASSERT_NE(spa, std::string::npos) << trace;
    const size_t loading = run.scene("LoadingScreen", spa);
    ASSERT_NE(loading, std::string::npos) << "the next button was not reached\n" << trace;
    EXPECT_NE(run.scene("HaldiView", loading), std::string::npos) << "LevelNo 2 routes on to the haldi level";
    EXPECT_NE(trace.find("\"call\":\"showInterstitial\"", loading), std::string::npos);
    EXPECT_EQ(trace.find("\"ev\":\"missing\""), std::string::npos) << "every asset was found";
    // Every one of the fifteen steps was finished: each plays the step-completion sound once, but the two
    // dark circles share one, when the second is done (the last strip page alone would bring the next
    // button too).
    const std::string success = "\"ev\":\"sound\",\"file\":\"fix_success.mp3\"";
    EXPECT_EQ(run.count(success, spa) - run.count(success, loading), 14u);
    // The four looping sounds of the tools all played along the way.
    for (const char* loop : {"Scrubber.mp3", "Shower.mp3", "towel_rub.mp3", "Steam.mp3"})
        EXPECT_NE(trace.find(std::string("\"file\":\"") + loop + "\",\"loop\":true", spa), std::string::npos)
            << loop;
    for (const char* shot : kShots) {
        const engine::Image img = run.shot(shot);
        EXPECT_EQ(img.width, 768) << shot;
        EXPECT_EQ(img.height, 1024) << shot;
    }
}
