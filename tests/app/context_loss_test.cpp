// A lost GL context, taken as a phone takes it: the app goes to the background, the context goes, the
// app comes back. Each level's own script is played with the loss put in where something was painted
// or shown: the frame after equals the frame before pixel for pixel, and the rest of the run, touches,
// fades and all, draws exactly what the same run with the same trip to the background but no loss
// draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/script_run.h"

namespace fs = std::filesystem;
using testing_support::ScriptRun;

namespace {

struct Case {
    const char* name;
    const char* script;
    int seed;
    const char* flags;
    const char* lossAfter;  // the loss goes after the first line holding this
    const char* laterAfter; // "later.png" is shot after the first line holding this, in both runs
};

const Case kCases[] = {
    // In the middle of rubbing on the paste, the bowl still held: the paste so far is a render texture.
    {"haldi", "tests/levels/haldi/play_to_level_3.script", 7, "", "# checkpoint 80 ", "# checkpoint 165 "},
    // After blusher, eye shadow and mascara are painted: three paint layers.
    {"makeup", "tests/levels/makeup/play_to_level_4.script", 5, "--start-level 3",
     "shot makeup_2_painted.png", "shot makeup_3_done_button.png"},
    // The photo shown in its frame, then shared and closed, and out through the go-home popup.
    {"final", "tests/levels/final/play_final_scene.script", 6, "--start-level 6",
     "shot final_6_photo_frame.png", "wait 0.8"},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// To the background and back, with or without the loss in between.
std::string backgroundTrip(bool loss) {
    return std::string("background\n"
                       "wait 0.1  # a few frames of the loop, standing still\n"
                       "shot before.png\n") +
           (loss ? "context-loss\n" : "") + "shot after.png\nforeground\n";
}

std::string readText(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The script with `lines` put in after the first line that holds `marker`; "" when none does.
std::string insertAfter(const std::string& script, const std::string& marker, const std::string& lines) {
    const size_t at = script.find(marker);
    if (at == std::string::npos) return "";
    const size_t end = script.find('\n', at);
    if (end == std::string::npos) return script + "\n" + lines;
    return script.substr(0, end + 1) + lines + script.substr(end + 1);
}

bool samePixels(const engine::Image& a, const engine::Image& b) {
    return !a.empty() && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace

class ContextLoss : public ::testing::TestWithParam<Case> {};

TEST_P(ContextLoss, WhatWasPaintedOrShownComesBackAndPlayGoesOnAsWithoutTheLoss) {
    const Case& c = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("zirvalo-context-loss-" + std::to_string(::getpid()) + "-" + c.name);
    fs::create_directories(dir);
    const std::string original = readText(fs::path(ZIRVALO_SOURCE_DIR) / c.script);
    const std::string withLater = insertAfter(original, c.laterAfter, "shot later.png\n");
    ASSERT_FALSE(withLater.empty()) << "no line holds " << c.laterAfter;
    const std::string plain = insertAfter(withLater, c.lossAfter, backgroundTrip(false));
    const std::string lossy = insertAfter(withLater, c.lossAfter, backgroundTrip(true));
    ASSERT_FALSE(lossy.empty()) << "no line holds " << c.lossAfter;
    std::ofstream(dir / "plain.script") << plain;
    std::ofstream(dir / "loss.script") << lossy;

    const ScriptRun reference((dir / "plain.script").string(), c.seed, c.flags);
    const ScriptRun run((dir / "loss.script").string(), c.seed, c.flags);
    fs::remove_all(dir);
    ASSERT_TRUE(reference.succeeded()) << reference.command();
    ASSERT_TRUE(run.succeeded()) << run.command() << "\n" << run.errors();
    EXPECT_NE(run.find("\"ev\":\"gl-context\",\"restored\":1"), std::string::npos)
        << "the context was not lost and made again\n"
        << run.errors();
    EXPECT_EQ(reference.find("\"ev\":\"gl-context\""), std::string::npos);
    EXPECT_EQ(run.errors().find("lost with the GL context"), std::string::npos) << run.errors();
    EXPECT_EQ(run.find("\"ev\":\"missing\""), std::string::npos) << "a picture did not come back";

    const engine::Image before = run.shot("before.png");
    EXPECT_TRUE(samePixels(before, run.shot("after.png"))) << "the frame after the loss differs";
    EXPECT_TRUE(samePixels(before, reference.shot("before.png")));
    EXPECT_TRUE(samePixels(reference.shot("later.png"), run.shot("later.png")))
        << "play after the loss draws otherwise than play without it";
    // Everything the game did is the same, at the same times, but for the loss's own line (and the
    // runs' directories in the paths of their files).
    std::string trace;
    std::istringstream in(run.trace());
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"ev\":\"gl-context\"") != std::string::npos) continue;
        for (size_t at; (at = line.find(run.dir().string())) != std::string::npos;)
            line.replace(at, run.dir().string().size(), reference.dir().string());
        trace += line + "\n";
    }
    EXPECT_EQ(trace, reference.trace());
}

INSTANTIATE_TEST_SUITE_P(Levels, ContextLoss, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
