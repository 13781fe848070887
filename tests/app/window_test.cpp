// The desktop window as a player handles it: resized to another shape, the picture still fills it and
// touches still land on their buttons; a recording replayed in a window of another size as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/script_run.h"

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

bool isBlack(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

} // namespace

TEST(Window, AfterAResizeThePictureFillsItAndTouchesLandOnTheirButtons) {
    const testing_support::ScriptRun run("tests/app/resize_window.script", 1, "--record recorded.script");
    ASSERT_TRUE(run.succeeded()) << run.command();
    const engine::Image shot = run.shot("resized.png");
    ASSERT_EQ(shot.width, 600);
    ASSERT_EQ(shot.height, 500);
    const int w = shot.width, h = shot.height;
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}, {w / 2, 1}, {w / 2, h - 2}})
        EXPECT_FALSE(isBlack(shot, x, y)) << "the home screen does not reach " << x << "," << y;
    EXPECT_NE(run.scene("LevelScreen", run.scene("HelloWorld")), std::string::npos)
        << "the tap at play's new place missed it\n"
        << run.trace();

    // A recording replays the resize before the touches made at the new size.
    const std::string text = slurp(run.dir() / "recorded.script");
    ASSERT_NE(text.find("resize 600 500\n"), std::string::npos) << text;
    EXPECT_LT(text.find("resize 600 500\n"), text.find("down 178.9 285.6\n")) << text;
}

// The window the platform gives is not the one asked for (a phone's whole screen; here full screen on
// SDL's offscreen display of 1024 x 768 for an asked 600 x 800): the picture takes what was given (on
// this landscape display, a 3:4 part of it) and a tap where play is on it reaches play.
TEST(Window, AWindowSizedByThePlatformIsFilledAndTouchesLandOnTheirButtons) {
    const testing_support::ScriptRun run("tests/app/platform_sized_window.script", 1,
                                         "--fullscreen --size 600x800");
    ASSERT_TRUE(run.succeeded()) << run.command();
    const engine::Image shot = run.shot("given.png");
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    const int w = shot.width, h = shot.height;
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}, {w / 2, 1}, {w / 2, h - 2}})
        EXPECT_FALSE(isBlack(shot, x, y)) << "the home screen does not reach " << x << "," << y;
    EXPECT_NE(run.scene("LevelScreen", run.scene("HelloWorld")), std::string::npos)
        << "the tap at play's place in the given window missed it\n"
        << run.trace();
}

// In full screen Escape leaves full screen, as players expect; in a window it is the back key again,
// which on the home screen ends the game.
TEST(Window, InFullScreenEscapeLeavesFullScreenAndOnlyThenIsTheBackKey) {
    const testing_support::ScriptRun run("tests/app/escape_full_screen.script", 1, "--fullscreen");
    ASSERT_TRUE(run.succeeded()) << run.command();
    ASSERT_NE(run.scene("HelloWorld"), std::string::npos) << run.trace();
    const size_t exit = run.find("\"call\":\"exitByBackKey\"");
    ASSERT_NE(exit, std::string::npos) << "the second Escape was not the back key\n" << run.trace();
    EXPECT_EQ(run.count("\"call\":\"exitByBackKey\""), 1u);
    // The line's time: after the second Escape (at 9 s), not the first (at 8.5 s).
    const size_t t = run.trace().rfind("{\"t\":", exit);
    EXPECT_GE(std::stod(run.trace().substr(t + 5)), 8.9) << run.trace();
}

namespace {

const uint8_t* pixel(const engine::Image& img, int x, int y) {
    return &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
}

bool samePixel(const engine::Image& a, int ax, int ay, const engine::Image& b, int bx, int by) {
    return std::equal(pixel(a, ax, ay), pixel(a, ax, ay) + 4, pixel(b, bx, by));
}

// Within the rasteriser's rounding: a picture drawn at another place in the frame may land a few
// pixels a step of colour off.
bool nearPixel(const engine::Image& a, int ax, int ay, const engine::Image& b, int bx, int by) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(pixel(a, ax, ay)[c]) - int(pixel(b, bx, by)[c])) > 2) return false;
    return true;
}

} // namespace

// A landscape window (1200 x 600) shows the portrait picture at 3:4 in its middle, undistorted: the
// same pixels as a 450 x 600 window shows, with bars that carry on the picture's edge colours, and taps
// mapped through the same rectangle.
TEST(Window, ALandscapeWindowKeepsThePictureUprightWithBarsOfItsEdgeColours) {
    const testing_support::ScriptRun wide("tests/app/landscape_window.script", 1, "--size 1200x600");
    const testing_support::ScriptRun portrait("tests/app/portrait_window.script", 1, "--size 450x600");
    ASSERT_TRUE(wide.succeeded()) << wide.command();
    ASSERT_TRUE(portrait.succeeded()) << portrait.command();
    const engine::Image shot = wide.shot("home.png"), alone = portrait.shot("home.png");
    ASSERT_EQ(shot.width, 1200);
    ASSERT_EQ(alone.width, 450);
    ASSERT_EQ(shot.height, alone.height);
    const int left = (1200 - 450) / 2, right = left + 450;
    size_t differing = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < alone.width; ++x) differing += !nearPixel(shot, left + x, y, alone, x, y);
    EXPECT_EQ(differing, 0u) << "the picture between the bars is not the 3:4 picture";
    for (int y = 0; y < shot.height; y += 37) {
        for (int x : {0, left / 2, left - 1})
            EXPECT_TRUE(samePixel(shot, x, y, shot, left, y)) << "left bar at " << x << "," << y;
        for (int x : {right, right + left / 2, 1199})
            EXPECT_TRUE(samePixel(shot, x, y, shot, right - 1, y)) << "right bar at " << x << "," << y;
    }
    EXPECT_NE(wide.scene("LevelScreen", wide.scene("HelloWorld")), std::string::npos)
        << "the tap at play's place between the bars missed it\n"
        << wide.trace();
}

TEST(Window, ARecordingReplayedInAWindowOfAnotherSizeTapsWhereTheRecordingDid) {
    const testing_support::ScriptRun recording("tests/app/tap_play.script", 1, "--record recorded.script");
    ASSERT_TRUE(recording.succeeded()) << recording.command();
    ASSERT_NE(recording.scene("LevelScreen"), std::string::npos) << recording.trace();
    const std::string text = slurp(recording.dir() / "recorded.script");
    ASSERT_EQ(text.rfind("resize 768 1024\n", 0), 0u) << "the window's size comes first\n" << text;

    // Replayed at 360 x 800 the recorded tap at window (137, 584.8) would be design (292, 275), far from
    // play; the size the script starts with brings the window back to where the tap was made.
    const std::filesystem::path replay = recording.dir() / "recorded.script";
    const testing_support::ScriptRun replayed(replay.string(), 1, "--size 360x800");
    ASSERT_TRUE(replayed.succeeded()) << replayed.command();
    EXPECT_NE(replayed.scene("LevelScreen"), std::string::npos) << text << replayed.trace();

    // The same script without its first command misses: the replay depends on the size it names.
    const std::filesystem::path headless = recording.dir() / "without-size.script";
    std::ofstream(headless) << text.substr(text.find('\n') + 1);
    const testing_support::ScriptRun sizeless(headless.string(), 1, "--size 360x800");
    ASSERT_TRUE(sizeless.succeeded()) << sizeless.command();
    EXPECT_EQ(sizeless.scene("LevelScreen"), std::string::npos) << sizeless.trace();
}
