// The desktop release as installed: `cmake --install` into a fresh prefix lays out the game, its asset
// pack, launcher, icons and metadata, and the installed game finds its pack from its own location when
// started from anywhere else, with no --assets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

class Installed : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (fs::path(ZIRVALO_INSTALL_BINDIR).is_absolute() || fs::path(ZIRVALO_INSTALL_DATADIR).is_absolute())
            return; // an absolute layout would install outside the prefix
        root = fs::temp_directory_path() / ("zirvalo-install-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "elsewhere");
        const std::string cmd = "cmake --install '" + std::string(ZIRVALO_BINARY_DIR) + "' --prefix '" +
                                (root / "prefix").string() + "' >'" + (root / "install.log").string() +
                                "' 2>&1";
        installed = std::system(cmd.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
    void SetUp() override {
        if (root.empty()) GTEST_SKIP() << "the install directories are absolute";
        ASSERT_TRUE(installed) << slurp(root / "install.log");
    }
    static fs::path prefix() { return root / "prefix"; }
    static inline fs::path root;
    static inline bool installed = false;
};

} // namespace

TEST_F(Installed, EveryPartIsWhereADistributionLooksForIt) {
    const fs::path share = prefix() / ZIRVALO_INSTALL_SHARE;
    EXPECT_TRUE(fs::is_regular_file(prefix() / ZIRVALO_INSTALL_BINDIR / "zirvalo"));
    EXPECT_TRUE(fs::is_regular_file(prefix() / ZIRVALO_INSTALL_DATADIR / "assets" / "loading.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix() / ZIRVALO_INSTALL_DATADIR / "assets" / "SouthIndianMusic.mp3"));
    EXPECT_TRUE(fs::is_regular_file(share / "applications" / "com.quellora.zirvalo.desktop"));
    const std::string metainfo = slurp(share / "metainfo" / "com.quellora.zirvalo.metainfo.xml");
    EXPECT_NE(metainfo.find("<metadata_license>CC0-1.0</metadata_license>"), std::string::npos);
    EXPECT_NE(metainfo.find("<project_license>LicenseRef-proprietary</project_license>"), std::string::npos);
    EXPECT_EQ(metainfo.find('@'), std::string::npos) << "a placeholder was left: " << metainfo;
    for (int size : {48, 64, 72, 96, 128, 192, 256, 512}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const engine::Image icon =
            engine::loadImageFile((share / "icons" / "hicolor" / dir / "apps" / "zirvalo.png").string());
        EXPECT_EQ(icon.width, size) << dir;
    }
    EXPECT_EQ(slurp(prefix() / ZIRVALO_INSTALL_DATADIR / "LICENSE"),
              slurp(fs::path(ZIRVALO_SOURCE_DIR) / "LICENSE"));
    EXPECT_EQ(slurp(prefix() / ZIRVALO_INSTALL_DATADIR / "THIRD-PARTY-NOTICES"),
              slurp(fs::path(ZIRVALO_SOURCE_DIR) / "THIRD-PARTY-NOTICES"));
    EXPECT_FALSE(fs::exists(prefix() / ZIRVALO_INSTALL_DATADIR / "assets" / "THIRD-PARTY-NOTICES"))
        << "one installed copy, beside the data";
    const std::string manual = slurp(prefix() / ZIRVALO_INSTALL_SHARE / "man" / "man6" / "zirvalo.6");
    EXPECT_EQ(manual.rfind(".TH ZIRVALO 6 ", 0), 0u) << manual;
    for (const char* flag : {"\\-\\-headless", "\\-\\-record", "\\-\\-java\\-class\\-path"})
        EXPECT_NE(manual.find(flag), std::string::npos) << "--help's flags are in the manual: " << flag;
}

TEST_F(Installed, IconsOnlyInSizesTheHicolorThemeLists) {
    // The theme's own list (hicolor-icon-theme): an icon in a directory it does not list is never found.
    const std::string theme = slurp("/usr/share/icons/hicolor/index.theme");
    if (theme.empty()) GTEST_SKIP() << "no hicolor theme on this machine";
    const fs::path hicolor = prefix() / ZIRVALO_INSTALL_SHARE / "icons" / "hicolor";
    int icons = 0;
    for (const auto& entry : fs::recursive_directory_iterator(hicolor)) {
        if (!entry.is_regular_file()) continue;
        const std::string dir = fs::relative(entry.path().parent_path(), hicolor).string();
        EXPECT_NE(theme.find("[" + dir + "]"), std::string::npos)
            << dir << " is not a directory of the theme";
        ++icons;
    }
    EXPECT_GT(icons, 0);
}

TEST_F(Installed, TheGameIsStrippedOfDebugInformationAndTheBuildTreesPaths) {
    const std::string binary = slurp(prefix() / ZIRVALO_INSTALL_BINDIR / "zirvalo");
    ASSERT_FALSE(binary.empty());
    EXPECT_EQ(binary.find(".debug_info"), std::string::npos) << "debug sections were installed";
#if !defined(__SANITIZE_ADDRESS__) // the sanitizers' own reports name source files, whatever the strip
    EXPECT_EQ(binary.find(ZIRVALO_BINARY_DIR), std::string::npos) << "the build directory's path is in it";
    EXPECT_EQ(binary.find(ZIRVALO_SOURCE_DIR "/engine"), std::string::npos) << "source paths are in it";
#endif
}

TEST_F(Installed, TheInstalledGamePlaysFromAnotherDirectoryWithNoMissingAsset) {
    const fs::path dir = root / "elsewhere";
    std::ofstream(dir / "play.script") << "wait 8.5\n"   // the loading screen, then home
                                          "tap 69 292\n" // play, at (137, 421) in design units
                                          "wait 2\n";
    const std::string cmd = "cd '" + dir.string() + "' && '" +
                            (prefix() / ZIRVALO_INSTALL_BINDIR / "zirvalo").string() +
                            "' --headless --fixed-step --size 384x512 --writable-dir data"
                            " --script play.script --trace trace.jsonl 2>stderr.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "stderr.txt");
    const std::string trace = slurp(dir / "trace.jsonl");
    EXPECT_NE(trace.find("\"ev\":\"scene\",\"name\":\"HelloWorld\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"ev\":\"scene\",\"name\":\"LevelScreen\""), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"ev\":\"missing\""), std::string::npos) << trace;
    EXPECT_EQ(slurp(dir / "stderr.txt"), "") << "no warning either";
}
