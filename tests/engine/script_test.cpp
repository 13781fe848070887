// Scripted runs: the command language, the frames each command takes, and a whole run of the binary.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
class ScriptTest : public EngineTest {};
} // namespace

TEST(ScriptParse, ReadsEveryCommandAndReportsBadLines) {
    std::vector<std::string> errors;
    const auto cmds = parseScript("# a comment\n"
                                  "wait 1.5\n"
                                  "tap 10 20   # trailing comment\n"
                                  "drag 1 2 3 4 0.5\n"
                                  "key back\n"
                                  "shot out.png\n"
                                  "jump 1 2\n"
                                  "tap 10\n"
                                  "key home\n"
                                  "wait -1\n"
                                  "resize 600 500\n"
                                  "resize 0 500\n"
                                  "\n"
                                  "quit\n",
                                  errors);
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(cmds[0].kind, ScriptCommand::Wait);
    EXPECT_DOUBLE_EQ(cmds[0].seconds, 1.5);
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Tap);
    EXPECT_EQ(cmds[1].a, (Vec2{10, 20}));
    EXPECT_EQ(cmds[2].kind, ScriptCommand::Drag);
    EXPECT_EQ(cmds[2].b, (Vec2{3, 4}));
    EXPECT_EQ(cmds[3].kind, ScriptCommand::KeyBack);
    EXPECT_EQ(cmds[4].file, "out.png");
    EXPECT_EQ(cmds[5].kind, ScriptCommand::Resize);
    EXPECT_EQ(cmds[5].a, (Vec2{600, 500}));
    EXPECT_EQ(cmds[6].kind, ScriptCommand::Quit);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("line 7"), std::string::npos);
}

TEST_F(ScriptTest, WaitTakesGameTimeAndDragMovesEveryFrame) {
    Layer* layer = show(std::make_unique<Layer>());
    std::vector<std::pair<std::string, double>> seen;
    TouchListener& l = layer->listenTouches();
    l.onBegan = [&](const Touch& t) { return seen.emplace_back("began", t.location.x), true; };
    l.onMoved = [&](const Touch& t) { seen.emplace_back("moved", t.location.x); };
    l.onEnded = [&](const Touch& t) { seen.emplace_back("ended", t.location.x); };
    std::vector<std::string> errors;
    ScriptRunner runner(parseScript("wait 0.5\ndrag 0 500 60 500 0.05\n", errors));
    int stepsRun = 0;
    while (!runner.finished()) {
        runner.beforeStep(director(), testing_support::kFrame);
        director().step(testing_support::kFrame);
        ++stepsRun;
    }
    EXPECT_NEAR(now(), stepsRun * testing_support::kFrame, 1e-9);
    // 30 frames of waiting, one frame down, three frames of moves, one frame up.
    EXPECT_EQ(stepsRun, 30 + 1 + 3 + 1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].first, "began");
    EXPECT_NEAR(seen[1].second, 20, 1e-3);
    EXPECT_NEAR(seen[3].second, 60, 1e-3);
    EXPECT_EQ(seen[4].first, "ended");
}

TEST_F(ScriptTest, RecordedInputReplaysFrameForFrame) {
    // A layer that logs each event with the frame it came in, counted from when the layer was shown.
    struct Run {
        std::vector<std::string> seen;
        double start = 0;
    };
    const auto showLogger = [this](Run& run) {
        director().endAllScenes();
        Layer* layer = show(std::make_unique<Layer>());
        run.start = director().totalTime();
        const auto stamp = [this, &run](const char* what, float x) {
            const long frame = std::lround((director().totalTime() - run.start) * 60);
            run.seen.push_back(std::string(what) + " @" + std::to_string(frame) + " x" +
                               std::to_string(int(x)));
        };
        TouchListener& l = layer->listenTouches();
        l.onBegan = [stamp](const Touch& t) { return stamp("began", t.location.x), true; };
        l.onMoved = [stamp](const Touch& t) { stamp("moved", t.location.x); };
        l.onEnded = [stamp](const Touch& t) { stamp("ended", t.location.x); };
    };

    Run original, replayed;
    ScriptRecorder recorder;
    showLogger(original);
    director().setInputRecorder(&recorder);
    frames(10);
    touchDown({100, 500});
    frames(3);
    touchMove({120, 500});
    frames(1);
    touchMove({140, 500});
    frames(20);
    touchUp({140, 500});
    frames(1);
    director().setInputRecorder(nullptr);

    showLogger(replayed);
    std::vector<std::string> errors;
    ScriptRunner runner(parseScript(recorder.text(), errors));
    EXPECT_TRUE(errors.empty());
    while (!runner.finished()) {
        runner.beforeStep(director(), testing_support::kFrame);
        director().step(testing_support::kFrame);
    }
    ASSERT_EQ(original.seen.size(), 4u);
    EXPECT_EQ(original.seen[1], "moved @13 x120");
    EXPECT_EQ(replayed.seen, original.seen) << recorder.text();
}

TEST(ScriptRun, HeadlessBinaryRunsAScriptWritesItsShotAndTrace) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zirvalo-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "run.txt", shot = dir / "shot.png", traceFile = dir / "trace.jsonl";
    std::ofstream(script) << "wait 0.5\ntap 100 100\nshot " << shot.string() << "\nwait 0.2\nquit\n";
    const std::string cmd = std::string(ZIRVALO_BINARY_DIR) +
                            "/zirvalo --headless --fixed-step --size 300x400" + " --writable-dir " +
                            (dir / "data").string() + " --script " + script.string() + " --trace " +
                            traceFile.string() + " 2>" + (dir / "stderr.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const Image img = loadImageFile(shot.string());
    EXPECT_EQ(img.width, 300);
    EXPECT_EQ(img.height, 400);
    std::ifstream in(traceFile);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("\"ev\":\"scene\""), std::string::npos) << all.str();
    EXPECT_EQ(all.str().find("\"t\":"), 1u) << "every line starts with the game time";
    fs::remove_all(dir);
}
