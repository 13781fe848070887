// The desktop window as a player handles it: resized to another shape, the picture still fills it and
// touches still land on their buttons; a recording replayed in a window of another size as well.
#include <gtest/gtest.h>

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
    EXPECT_LT(text.find("resize 600 500\n"), text.find("down 107.0 285.6\n")) << text;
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
