// The desktop window as a player handles it: resized to another shape, the picture still fills it and
// touches still land on their buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness/script_run.h"

namespace {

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
    std::stringstream recorded;
    recorded << std::ifstream(run.dir() / "recorded.script").rdbuf();
    const std::string text = recorded.str();
    ASSERT_NE(text.find("resize 600 500\n"), std::string::npos) << text;
    EXPECT_LT(text.find("resize 600 500\n"), text.find("down 107.0 285.6\n")) << text;
}

// The window the platform gives is not the one asked for (a phone's whole screen; here full screen on
// SDL's offscreen display of 1024 x 768 for an asked 600 x 800): the picture covers what was given and
// a tap where play is on it reaches play.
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
