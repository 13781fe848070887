// The groom's dress-up played end to end by the real binary, headless, from a script kept beside this
// test: from the loading screen towards level 5, an outfit and a turban, then the next button (which
// comes to the outfit's height, the catalogue used first) and the loading screen that opens the final
// scene. The script writes three shots along the way.
#include <gtest/gtest.h>

#include <string>

#include "engine/image.h"
#include "harness/frame_costs.h"
#include "harness/script_run.h"

using testing_support::ScriptRun;

namespace {

const char* const kShots[] = {"groom_1_outfit.png", "groom_2_turban.png", "groom_3_final_scene.png"};

// The mean colour of the 5 x 5 window pixels about (x, y), y down.
struct Rgb {
    int r, g, b;
};
Rgb meanAt(const engine::Image& img, int x, int y) {
    int sum[3] = {0, 0, 0};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            for (int c = 0; c < 3; ++c)
                sum[c] += img.pixels[(size_t(y + dy) * img.width + size_t(x + dx)) * 4 + c];
    return {sum[0] / 25, sum[1] / 25, sum[2] / 25};
}
// Outfit 2 and turban 2 are blue; outfit 1 and turban 1, what the groom starts in, are red.
bool blue(Rgb c) {
    return c.b > c.r + 100 && c.b > c.g + 60;
}
bool red(Rgb c) {
    return c.r > c.g + 100 && c.r > c.b + 100;
}

} // namespace

TEST(GroomScript, DressesTheGroomAndGoesOnToTheFinalScene) {
    const ScriptRun run("tests/levels/groom/play_to_level_6.script", 5, "--start-level 5 --trace-frames");
    ASSERT_TRUE(run.succeeded()) << run.command();
    testing_support::expectDrawCallsWithinCaps(run);
    const std::string& trace = run.trace();

    const size_t groom = run.scene("GroomDressupView", run.scene("LoadingScreen"));
    ASSERT_NE(groom, std::string::npos) << trace;
    const size_t loading = run.scene("LoadingScreen", groom);
    ASSERT_NE(loading, std::string::npos) << "the next button was not reached\n" << trace;
    EXPECT_NE(run.scene("ReadyView", loading), std::string::npos) << "LevelNo 6 routes on to the final scene";
    EXPECT_EQ(run.scene("LevelScreen", groom), std::string::npos);
    EXPECT_EQ(run.scene("Ad_Popup", groom), std::string::npos);

    // Both category buttons click; the outfit is worn, then the turban, each tap clicking first.
    const size_t outfitButton = run.sound("dressupclick.mp3", groom);
    const size_t outfit = run.sound("UseDress.mp3", outfitButton);
    const size_t turbanButton = run.sound("dressupclick.mp3", outfit);
    const size_t turban = run.sound("earringclick.mp3", turbanButton);
    ASSERT_NE(turban, std::string::npos) << "outfit button, outfit, turban button, turban in turn\n" << trace;
    EXPECT_LT(run.sound("panelitemselect.mp3", groom), outfit);
    EXPECT_LT(run.sound("panelitemselect.mp3", turbanButton), turban);

    // The next button: its flower shower, and, unlike the bride's, no interstitial of its own; the
    // loading screen asks for one at 85 %.
    const size_t shower = run.sound("rating_welldone_sound6.mp3", turban);
    ASSERT_NE(shower, std::string::npos) << trace;
    EXPECT_GT(run.find("\"call\":\"showInterstitial\"", groom), loading);
    EXPECT_NE(run.find("\"call\":\"showInterstitial\"", loading), std::string::npos);
    EXPECT_EQ(run.find("\"call\":\"showPopupAds\""), std::string::npos);

    EXPECT_EQ(run.find("\"ev\":\"missing\""), std::string::npos) << "every asset was found";
    for (const char* shot : kShots) {
        const engine::Image img = run.shot(shot);
        ASSERT_EQ(img.width, 768) << shot;
        ASSERT_EQ(img.height, 1024) << shot;
    }
    // What the shots show (window points): the groom at (374, 402) in his dress-up, at (527, 409) next to
    // the bride in the final scene.
    const engine::Image outfitShot = run.shot(kShots[0]), turbanOn = run.shot(kShots[1]),
                        final = run.shot(kShots[2]);
    EXPECT_TRUE(blue(meanAt(outfitShot, 440, 500))) << "outfit 2 is worn";
    EXPECT_TRUE(red(meanAt(outfitShot, 386, 225))) << "still turban 1";
    EXPECT_TRUE(blue(meanAt(turbanOn, 440, 500))) << "the outfit stays";
    EXPECT_TRUE(blue(meanAt(turbanOn, 386, 225))) << "turban 2 is worn";
    EXPECT_TRUE(blue(meanAt(final, 600, 500))) << "the final scene shows outfit 2";
    EXPECT_TRUE(blue(meanAt(final, 540, 222))) << "... and turban 2";
}
