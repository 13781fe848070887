// The command line: read strictly in process, and the real binary's answers and exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "shell/scene_id.h"

namespace {

namespace fs = std::filesystem;

bool parse(const std::vector<std::string>& words, CommandLine& out, std::string& error) {
    std::vector<std::string> storage{"zirvalo"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& w : storage) argv.push_back(w.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
}

std::string slurp(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

struct BinaryRun {
    int status = -1;
    std::string out, err;
};

// The binary `exe` with `args`, run by the shell in a temporary directory, under `env` (a prefix such
// as "env -u DISPLAY").
BinaryRun runBinary(const std::string& args, const std::string& env = "",
                    const std::string& exe = std::string(ZIRVALO_BINARY_DIR) + "/zirvalo") {
    static int runs = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("zirvalo-cli-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd =
        "cd '" + dir.string() + "' && " + env + " '" + exe + "' " + args + " >out.txt 2>err.txt </dev/null";
    BinaryRun run;
    const int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(dir / "out.txt");
    run.err = slurp(dir / "err.txt");
    fs::remove_all(dir);
    return run;
}

} // namespace

TEST(CommandLine, ReadsWellFormedFlags) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--size", "600x800", "--seed", "4294967295", "--store-link",
                       "https://store.example/app", "--start-level", "7", "--verbose", "--assets", "pack"},
                      line, error))
        << error;
    EXPECT_TRUE(line.launch.window.headless);
    EXPECT_EQ(line.launch.window.width, 600);
    EXPECT_EQ(line.launch.window.height, 800);
    EXPECT_EQ(line.launch.seed, 4294967295u);
    EXPECT_TRUE(line.launch.verbose);
    EXPECT_EQ(line.launch.assetsDir, "pack");
    EXPECT_EQ(line.startLevel, 7);
    ASSERT_EQ(line.settings.size(), 1u);
    EXPECT_EQ(line.settings[0].first, "--store-link");
    EXPECT_EQ(line.settings[0].second, "https://store.example/app");
}

TEST(CommandLine, RefusesMalformedValuesAndMissingOnesWithAMessageNamingTheFlag) {
    const struct {
        std::vector<std::string> words;
        const char* message; // part of the error
    } cases[] = {
        {{"--size", "10x10junk"}, "--size"},
        {{"--size", "x10"}, "--size"},
        {{"--size", "10x"}, "--size"},
        {{"--size", "0x10"}, "--size"},
        {{"--size", "+10x10"}, "--size"},
        {{"--size", "10 x10"}, "--size"},
        {{"--size", "16385x100"}, "--size"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--start-level", std::to_string(kSceneCount)}, "--start-level"},
        {{"--start-level", "-0"}, "--start-level"},
        {{"--host-class", "--headless"}, "--host-class needs a value"},
        {{"--trace", "--headless"}, "--trace needs a value"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--store-link"}, "--store-link needs a value"},
        {{"--bogus"}, "unknown flag --bogus"},
        {{"headless"}, "unexpected argument headless: the game takes only flags"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& w : c.words) joined += "[" + w + "]";
        SCOPED_TRACE(joined);
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parse(c.words, line, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpAndVersionAnswerAtOnceAndExitZero) {
    const BinaryRun help = runBinary("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.err.empty()) << help.err;
    for (const char* flag :
         {"--headless", "--size", "--fixed-step", "--script", "--record", "--trace", "--writable-dir",
          "--assets", "--seed", "--verbose", "--start-level", "--store-link", "--more-games-link",
          "--host-class", "--promo-endpoint", "--probe-url", "--java-class-path", "--help", "--version"})
        EXPECT_NE(help.out.find(std::string("  ") + flag + " "), std::string::npos) << flag;

    // The version is the one the build file gives the project.
    const std::string build = slurp(fs::path(ZIRVALO_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(build, m, std::regex(R"(project\(zirvalo VERSION ([0-9.]+))")));
    const BinaryRun version = runBinary("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zirvalo " + m[1].str() + "\n");
}

TEST(CommandLine, EachFailureIsOneErrorLineSayingWhatToDoAndItsExitStatus) {
    // A copy of the game with no asset pack beside it and no install around it.
    const fs::path lone = fs::temp_directory_path() / ("zirvalo-lone-" + std::to_string(::getpid()));
    fs::remove_all(lone);
    fs::create_directories(lone / "bin");
    fs::copy_file(fs::path(ZIRVALO_BINARY_DIR) / "zirvalo", lone / "bin" / "zirvalo");
    // Displays nothing answers on. Without the check SDL falls back to its offscreen driver and the
    // game plays unseen until killed: the timeout ends such a run with status 124.
    int free = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    const std::string deadX = ":" + std::to_string(free);
    const fs::path runtime = fs::temp_directory_path() / ("zirvalo-xdg-" + std::to_string(::getpid()));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    auto withNoDriver = [&](const std::string& unset, const std::string& set) {
        // Under LeakSanitizer, libdbus's own leak in SDL's failed tries is held back.
        return "timeout 30 env -u SDL_VIDEODRIVER -u " + unset +
               " SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=" + runtime.string() +
               " LSAN_OPTIONS=suppressions=" + ZIRVALO_SOURCE_DIR +
               "/tests/app/lsan-sdl-dbus.supp:print_suppressions=0 " + set;
    };
    const struct {
        std::string args, env, exe;
        int status;
        std::vector<std::string> said; // every one of these in the one line on stderr
    } cases[] = {
        {"--size 10x10junk --headless", "", "", 2, {"--size", "10x10junk", "--help"}},
        {"--seed 4294967296 --headless", "", "", 2, {"--seed", "4294967296"}},
        {"--host-class --headless", "", "", 2, {"--host-class needs a value"}},
        {"--bogus", "", "", 2, {"unknown flag --bogus"}},
        {"--headless --assets /nonexistent/pack", "", "", 1, {"/nonexistent/pack", "--assets"}},
        {"--headless",
         "",
         (lone / "bin" / "zirvalo").string(),
         1,
         {(lone / "share" / "zirvalo" / "assets").string(), (lone / "bin" / "assets").string(), "--assets"}},
        {"--size 300x400", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", 1, {"--headless"}},
        {"--size 300x400",
         withNoDriver("WAYLAND_DISPLAY", "DISPLAY=" + deadX),
         "",
         1,
         {"no display", "DISPLAY=" + deadX, "--headless"}},
        {"--size 300x400",
         withNoDriver("DISPLAY", "WAYLAND_DISPLAY=zirvalo-no-compositor"),
         "",
         1,
         {"no display", "WAYLAND_DISPLAY=zirvalo-no-compositor", "--headless"}},
        {"--headless --script /nonexistent/play.script", "", "", 1, {"/nonexistent/play.script", "--script"}},
        {"--headless --trace /nonexistent/dir/trace.jsonl",
         "",
         "",
         1,
         {"/nonexistent/dir/trace.jsonl", "--trace"}},
        {"--headless extra-positional", "", "", 2, {"unexpected argument extra-positional", "--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args + " " + c.env + " " + c.exe);
        const BinaryRun run = c.exe.empty() ? runBinary(c.args, c.env) : runBinary(c.args, c.env, c.exe);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("zirvalo: error: ", 0), 0u) << run.err;
        for (const auto& s : c.said) EXPECT_NE(run.err.find(s), std::string::npos) << s << " in " << run.err;
    }
    fs::remove_all(lone);
    fs::remove_all(runtime);
}

TEST(CommandLine, WarningsOnlyByDefaultAndEverythingWithVerbose) {
    const fs::path script = fs::temp_directory_path() / ("zirvalo-quit-" + std::to_string(::getpid()));
    std::ofstream(script) << "wait 0.5\nquit\n";
    const std::string run = "--headless --fixed-step --size 300x400 --script '" + script.string() + "'";
    const BinaryRun plain = runBinary(run);
    const BinaryRun verbose = runBinary(run + " --verbose");
    fs::remove(script);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err.find("[debug]"), std::string::npos) << plain.err;
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("[debug] main: starting the game"), std::string::npos) << verbose.err;
}

TEST(CommandLine, OnlyARegularSettingsFileOfAFewLinesIsReadAnythingElseIsOneWarning) {
    const fs::path config = fs::temp_directory_path() / ("zirvalo-config-" + std::to_string(::getpid()));
    const fs::path file = config / "zirvalo" / "settings.conf";
    const fs::path script = config / "quit.script";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* said; // in the one line on stderr
    } cases[] = {
        {"a FIFO, which would block the game before its first frame",
         [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to /dev/zero, which would be read until memory runs out",
         [&] { fs::create_symlink("/dev/zero", file); }, "is not a regular file"},
        {"a directory", [&] { fs::create_directory(file); }, "is a directory"},
        {"a file of 100 KiB", [&] { std::ofstream(file) << std::string(100 * 1024, '#'); },
         "is larger than 64 KiB"},
        {"a bad value", [&] { std::ofstream(file) << "\npromo-endpoint = garbage\n"; },
         "settings.conf:2: promo-endpoint wants a scheme and host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::create_directories(file.parent_path());
        std::ofstream(script) << "wait 0.2\nquit\n";
        c.make();
        const BinaryRun run =
            runBinary("--headless --fixed-step --size 300x400 --script '" + script.string() + "'",
                      "timeout 30 env XDG_CONFIG_HOME='" + config.string() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("[warning] settings: " + file.string(), 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    fs::remove_all(config);
}
