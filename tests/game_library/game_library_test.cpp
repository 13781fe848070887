// The game built as a shared library with an SDL_main entry, as SDL's Java activity loads it on Android:
// dlopen finds the entry, and calling it plays the game (headless) from launch to the end of a script.
// Android keeps the library loaded after the player leaves with the back key and calls the entry again
// on the next launch, in the same process: that launch starts from the launch state too.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Entry = int (*)(int, char**);

class GameLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zirvalo-library-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Kept loaded to the end of the process: the game's globals live as long, as they do in the app.
        void* library = dlopen(ZIRVALO_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        entry_ = reinterpret_cast<Entry>(dlsym(library, "SDL_main"));
        ASSERT_NE(entry_, nullptr) << "the library has no SDL_main";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One launch through the entry, playing `script`; the trace it wrote.
    std::string launch(const std::string& name, const std::string& script) {
        std::ofstream(dir_ / (name + ".script")) << script;
        std::vector<std::string> args{"libmain.so",
                                      "--headless",
                                      "--fixed-step",
                                      "--size",
                                      "768x1024",
                                      "--seed",
                                      "3",
                                      "--assets",
                                      ZIRVALO_ASSET_DIR,
                                      "--writable-dir",
                                      (dir_ / "data").string(),
                                      "--script",
                                      (dir_ / (name + ".script")).string(),
                                      "--trace",
                                      (dir_ / (name + ".jsonl")).string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(entry_(static_cast<int>(args.size()), argv.data()), 0) << name;
        std::stringstream trace;
        trace << std::ifstream(dir_ / (name + ".jsonl")).rdbuf();
        return trace.str();
    }

    fs::path dir_;
    Entry entry_ = nullptr;
};

const std::string kHomeScene = "\"ev\":\"scene\",\"name\":\"HelloWorld\"";

// The trace up to the end of the line that holds `text`; "" when none does.
std::string upToLineWith(const std::string& trace, const std::string& text) {
    const size_t at = trace.find(text);
    if (at == std::string::npos) return "";
    return trace.substr(0, trace.find('\n', at) + 1);
}

} // namespace

TEST_F(GameLibrary, LoadsWithDlopenAndPlaysThroughItsSdlMain) {
    const std::string trace = launch("once", "wait 1\nquit\n");
    EXPECT_NE(trace.find("\"ev\":\"scene\",\"name\":\"LoadingScreen\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"ev\":\"music\",\"file\":\"SouthIndianMusic.mp3\""), std::string::npos);
}

// The first launch leaves the process changed: a level chosen (LevelNo), its scene's pictures cached,
// music and effects played. The second starts as the first did and reaches the home screen, not the
// level the first one left for.
TEST_F(GameLibrary, ASecondLaunchInTheSameProcessStartsFromTheLaunchState) {
    const std::string first = launch("first", "wait 8.5  # the loading screen, then the home screen\n"
                                              "tap 137 584.8  # play\n"
                                              "wait 2\n"
                                              "tap 384 556.8  # level button 1\n"
                                              "wait 2.5\n"
                                              "quit\n");
    ASSERT_NE(first.find("\"ev\":\"scene\",\"name\":\"SpaView\""), std::string::npos)
        << "the first launch did not reach the level\n"
        << first;
    const std::string second = launch("second", "wait 9\nquit\n");
    const std::string start = upToLineWith(first, kHomeScene);
    ASSERT_FALSE(start.empty()) << first;
    EXPECT_EQ(upToLineWith(second, kHomeScene), start) << "the second launch began otherwise:\n" << second;
    EXPECT_EQ(second.find("SpaView"), std::string::npos) << second;
}
