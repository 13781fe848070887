// The game built as a shared library with an SDL_main entry, as SDL's Java activity loads it on Android:
// dlopen finds the entry, and calling it plays the game (headless) from launch to the end of a script.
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

TEST(GameLibrary, LoadsWithDlopenAndPlaysThroughItsSdlMain) {
    const fs::path dir = fs::temp_directory_path() / ("zirvalo-library-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "run.script") << "wait 1\nquit\n";

    void* library = dlopen(ZIRVALO_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "SDL_main"));
    ASSERT_NE(entry, nullptr) << "the library has no SDL_main";

    std::vector<std::string> args{"libmain.so",
                                  "--headless",
                                  "--fixed-step",
                                  "--size",
                                  "384x512",
                                  "--assets",
                                  ZIRVALO_ASSET_DIR,
                                  "--writable-dir",
                                  (dir / "data").string(),
                                  "--script",
                                  (dir / "run.script").string(),
                                  "--trace",
                                  (dir / "trace.jsonl").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(entry(static_cast<int>(args.size()), argv.data()), 0);
    // Kept loaded: the game's globals live until the process ends, as they do in the app.

    std::stringstream trace;
    trace << std::ifstream(dir / "trace.jsonl").rdbuf();
    EXPECT_NE(trace.str().find("\"ev\":\"scene\",\"name\":\"LoadingScreen\""), std::string::npos)
        << trace.str();
    EXPECT_NE(trace.str().find("\"ev\":\"music\",\"file\":\"SouthIndianMusic.mp3\""), std::string::npos);
    fs::remove_all(dir);
}
