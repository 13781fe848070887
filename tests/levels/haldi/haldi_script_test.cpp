// The haldi level played end to end by the real binary, headless, from a script kept beside this test:
// launch, home, level screen, level 2, the whole paste, the basket, the next button, and the loading
// screen that routes on to level 3.
#include <gtest/gtest.h>

#include <string>

#include "harness/frame_costs.h"
#include "harness/script_run.h"

using testing_support::ScriptRun;

TEST(HaldiScript, PlaysFromTheLevelScreenThroughTheLevelOnToTheMakeupLevel) {
    const ScriptRun run("tests/levels/haldi/play_to_level_3.script", 7, "--trace-frames");
    ASSERT_TRUE(run.succeeded()) << run.command();
    testing_support::expectDrawCallsWithinCaps(run);
    const std::string& trace = run.trace();
    const size_t levels = run.scene("LevelScreen");
    ASSERT_NE(levels, std::string::npos) << trace;
    const size_t haldi = run.scene("HaldiView", levels);
    ASSERT_NE(haldi, std::string::npos) << trace;
    const size_t loading = run.scene("LoadingScreen", haldi);
    ASSERT_NE(loading, std::string::npos) << "the next button was not reached\n" << trace;

    // Between them: the scrub of the bowl, the completion and the flower shower.
    const size_t scrub = run.find("\"file\":\"Scrubber.mp3\",\"loop\":true", haldi);
    const size_t completion = run.find("\"file\":\"fix_success.mp3\"", haldi);
    ASSERT_NE(completion, std::string::npos) << trace;
    // The basket's success sound comes second; its rating follows it (the completion's own rating is
    // drawn from 1 to 6 and may be a 6 too).
    const size_t basket = run.find("\"file\":\"fix_success.mp3\"", completion + 1);
    ASSERT_NE(basket, std::string::npos) << "the basket was not tapped\n" << trace;
    const size_t shower = run.find("\"file\":\"rating_welldone_sound6.mp3\"", basket);
    EXPECT_LT(scrub, completion);
    EXPECT_LT(shower, loading);
    EXPECT_EQ(run.find("\"ev\":\"missing\"", haldi), std::string::npos) << "every haldi asset was found";

    // The loading screen routes on (LevelNo is not 0): its interstitial at 85 %, and no pop-up ad.
    const size_t interstitial = run.find("\"call\":\"showInterstitial\"", loading);
    EXPECT_NE(interstitial, std::string::npos) << trace;
    EXPECT_EQ(run.find("\"call\":\"showPopupAds\"", loading), std::string::npos);
    EXPECT_NE(run.scene("MakeupView", loading), std::string::npos)
        << "LevelNo 3 routes on to the makeup level";
    EXPECT_EQ(run.scene("LevelScreen", loading), std::string::npos);
    EXPECT_EQ(run.scene("HelloWorld", loading), std::string::npos);
}
