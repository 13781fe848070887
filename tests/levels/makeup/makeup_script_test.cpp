// The makeup level played end to end by the real binary, headless, from a script kept beside this test:
// opened with --start-level 3, all eleven steps (the three painted ones rubbed on with their brushes, the
// earrings recoloured with the hue slider), the done button, the loading screen towards level 4 and the
// bride's dress-up it opens; the test reads the run's trace and its three shots.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/image.h"
#include "harness/frame_costs.h"
#include "harness/script_run.h"

using testing_support::ScriptRun;

namespace {

const char* const kBare = "makeup_1_bare_face.png";
const char* const kPainted = "makeup_2_painted.png";
const char* const kDone = "makeup_3_done_button.png";

std::string field(const std::string& line, const std::string& key) {
    const std::string open = "\"" + key + "\":\"";
    const size_t from = line.find(open);
    if (from == std::string::npos) return "";
    const size_t start = from + open.size();
    return line.substr(start, line.find('"', start) - start);
}

// Trace line indices: the scene changes, in order.
std::vector<size_t> sceneLines(const std::vector<std::string>& lines) {
    std::vector<size_t> at;
    for (size_t i = 0; i < lines.size(); ++i)
        if (field(lines[i], "ev") == "scene") at.push_back(i);
    return at;
}

// Sounds played in lines [from, to) whose file starts with `prefix`.
int soundsBetween(const std::vector<std::string>& lines, size_t from, size_t to, const std::string& prefix) {
    int n = 0;
    for (size_t i = from; i < to && i < lines.size(); ++i)
        n += field(lines[i], "ev") == "sound" && field(lines[i], "file").rfind(prefix, 0) == 0;
    return n;
}

// The mean colour of the 5 x 5 window pixels about (x, y), y down, as r + g + b distance to another.
int colourDistance(const engine::Image& a, const engine::Image& b, int x, int y) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
        int sa = 0, sb = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const size_t at = (size_t(y + dy) * a.width + size_t(x + dx)) * 4 + c;
                sa += a.pixels[at];
                sb += b.pixels[at];
            }
        d += std::abs(sa - sb) / 25;
    }
    return d;
}

} // namespace

// One run, checked in turn: the scenes, the steps of the level, the loading screen, and the shots.
TEST(MakeupScript, PlaysAllElevenStepsAndGoesOnToTheBridesDressUp) {
    const ScriptRun run("tests/levels/makeup/play_to_level_4.script", 5, "--start-level 3 --trace-frames");
    ASSERT_TRUE(run.succeeded()) << run.command();
    testing_support::expectDrawCallsWithinCaps(run);
    std::vector<std::string> lines;
    std::istringstream trace(run.trace());
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    const engine::Image bare = run.shot(kBare), painted = run.shot(kPainted), done = run.shot(kDone);

    // The scenes: the home and level screens are skipped, and the done button routes on to level 4.
    const std::vector<size_t> at = sceneLines(lines);
    std::vector<std::string> names;
    for (size_t i : at) names.push_back(field(lines[i], "name"));
    const std::vector<std::string> expected{"LoadingScreen", "MakeupView", "LoadingScreen", "DressupView"};
    ASSERT_EQ(names, expected);
    const size_t makeup = at[1], loading = at[2], dressup = at[3];
    for (const std::string& line : lines) EXPECT_NE(field(line, "ev"), "missing") << line;

    // Eleven step tools opened their catalogues, and the next arrow was taken ten times.
    EXPECT_EQ(soundsBetween(lines, makeup, loading, "dressupclick.mp3"), 11);
    EXPECT_EQ(soundsBetween(lines, makeup, loading, "menuitemclick.mp3"), 10);
    // Eight items put on at once, with a voice on the first of every three; three painted colours chosen.
    EXPECT_EQ(soundsBetween(lines, makeup, loading, "UseDress.mp3"), 8);
    int voices = 0;
    for (int v = 1; v <= 5; ++v)
        voices += soundsBetween(lines, makeup, loading, "rating_welldone_sound" + std::to_string(v));
    EXPECT_EQ(voices, 3);
    EXPECT_EQ(soundsBetween(lines, makeup, loading, "panelitemselect.mp3"), 3);

    // The done button: its tap sound and the level's cheer, once, after the last item.
    size_t lastItem = 0, cheer = 0;
    for (size_t i = makeup; i < loading; ++i) {
        if (field(lines[i], "file") == "UseDress.mp3") lastItem = i;
        if (field(lines[i], "file") == "rating_welldone_sound6.mp3") cheer = i;
    }
    ASSERT_NE(cheer, 0u) << "the done button was not reached";
    EXPECT_GT(cheer, lastItem);
    EXPECT_EQ(soundsBetween(lines, cheer - 1, cheer, "tapbutton.mp3"), 1);
    EXPECT_EQ(soundsBetween(lines, makeup, loading, "rating_welldone_sound6.mp3"), 1)
        << "the level ends once";

    // The loading screen towards level 4 asks for one interstitial and shows no pop-up ad.
    int interstitials = 0, popups = 0;
    for (size_t i = loading; i < dressup; ++i) {
        interstitials += field(lines[i], "call") == "showInterstitial";
        popups += field(lines[i], "call") == "showPopupAds";
    }
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(popups, 0);

    // The shots. Window points: a scene point (x, y) is at (x, 921.6 - 0.8 y).
    for (const engine::Image* img : {&bare, &painted, &done}) {
        ASSERT_EQ(img->width, 768);
        ASSERT_EQ(img->height, 1024);
    }
    struct Spot {
        const char* what;
        int x, y;
    };
    // Rubbed on between the first two shots; the chin below the lips is left as it was.
    for (const Spot& s : {Spot{"left cheek", 290, 582}, Spot{"right cheek", 492, 582},
                          Spot{"left eyelid", 291, 455}, Spot{"right eyelid", 491, 455}})
        EXPECT_GT(colourDistance(bare, painted, s.x, s.y), 60) << s.what;
    EXPECT_LT(colourDistance(bare, painted, 391, 682), 10) << "the chin";
    // Put on after the painted shot: the lips; and the done button has come down at the top right.
    EXPECT_GT(colourDistance(painted, done, 391, 622), 60) << "the lips";
    EXPECT_GT(colourDistance(painted, done, 710, 178), 60) << "the done button";
}
