// The desktop game's host: rate, more games and share open their pages and the photo through the
// desktop's open operation. SDL_OpenURL really runs `xdg-open` from PATH; here that is a small script
// that writes down what it was handed, standing in for the user's desktop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop_host.h"
#include "app/globals.h"
#include "app/platform_bridge.h"
#include "app/settings.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedSettings = settings();
        resetGlobals();
        dir = fs::temp_directory_path() / ("zirvalo-desktop-host-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        writable = dir / "my photos";
        fs::create_directories(writable);
        const fs::path opener = dir / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir / "opened.txt").string()
                              << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        keep("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
        keep("DISPLAY", ":77");
        keep("SDL_VIDEODRIVER", std::nullopt);
        engine::FileUtils::instance().setWritablePath(writable.string());
        engine::setHostActivity(&host);
    }
    void TearDown() override {
        engine::setHostActivity(nullptr);
        for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it)
            it->second ? (void)::setenv(it->first.c_str(), it->second->c_str(), 1)
                       : (void)::unsetenv(it->first.c_str());
        overrideSettingsForTesting(savedSettings);
        resetGlobals();
        fs::remove_all(dir);
    }
    // Sets (or, with null, unsets) a variable for this test only.
    void keep(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? (void)::setenv(name.c_str(), value->c_str(), 1) : (void)::unsetenv(name.c_str());
    }
    void savePhoto(const fs::path& path) {
        engine::Image img;
        img.width = img.height = 2;
        img.pixels.assign(16, 200);
        ASSERT_TRUE(engine::savePng(path.string(), img));
    }
    // What the desktop was handed, once `expected` links have arrived (the opener runs on its own).
    std::vector<std::string> opened(size_t expected) {
        std::vector<std::string> lines;
        for (int i = 0; i < 100; ++i) {
            lines.clear();
            std::ifstream in(dir / "opened.txt");
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // nothing more comes
        lines.clear();
        std::ifstream in(dir / "opened.txt");
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    DesktopHostActivity host;
    Settings savedSettings;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
    fs::path dir, writable;
};

} // namespace

TEST_F(DesktopHostTest, RateMoreGamesAndShareOpenTheirPagesAndThePhoto) {
    Settings s = settings();
    s.storeLink = "https://store.example/zirvalo";
    overrideSettingsForTesting(s);
    openLink(settings().storeLink); // rate
    kivShowMoreGames();             // no more-games page set: the store page
    s.moreGamesLink = "https://games.example/more?from=zirvalo";
    overrideSettingsForTesting(s);
    kivShowMoreGames();
    SNAP = 1;
    savePhoto(writable / "screenshot1.png");
    kivShowShare();
    kivShowInterstitialAds(); // no desktop counterpart: nothing opens
    const std::string photo = "file://" + fs::canonical(writable).string() + "/screenshot1.png";
    std::string encoded;
    for (char c : photo) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    std::vector<std::string> expected{"https://games.example/more?from=zirvalo",
                                      "https://store.example/zirvalo", "https://store.example/zirvalo",
                                      encoded};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened(expected.size()), expected);
}

TEST_F(DesktopHostTest, NothingButWebLinksAndTheGamesOwnPhotoIsOpened) {
    SNAP = 2;
    savePhoto(dir / "elsewhere.png");
    fs::create_symlink(dir / "elsewhere.png", writable / "screenshot2.png"); // the photo's name, pointing out
    savePhoto(writable / "notes.png");
    const int warnings = engine::warningCount();
    openLink("javascript:alert(1)");
    openLink("file:///etc/passwd");
    openLink("-a https://example.org"); // would be an option of the opener
    engine::callHostStaticMethod("host", "Share", {"Zirvalo", "", "", "", (writable / "notes.png").string()});
    engine::callHostStaticMethod("host", "Share", {"Zirvalo", "", "", "", "/etc/passwd"});
    engine::callHostStaticMethod("host", "Share", {"Zirvalo"});
    kivShowShare(); // the photo's name, but the file is somewhere else
    SNAP = 3;
    kivShowShare(); // no such photo
    EXPECT_EQ(engine::warningCount() - warnings, 8) << "one warning for each refusal";
    openLink("https://example.org/after");
    EXPECT_EQ(opened(1), std::vector<std::string>{"https://example.org/after"});
}

TEST_F(DesktopHostTest, AHeadlessRunOpensNothing) {
    for (const char* video : {static_cast<const char*>("offscreen"), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(video ? video : "no display");
        keep("SDL_VIDEODRIVER", video ? std::optional<std::string>(video) : std::nullopt);
        if (!video) keep("DISPLAY", std::nullopt), keep("WAYLAND_DISPLAY", std::nullopt);
        SNAP = 1;
        savePhoto(writable / "screenshot1.png");
        openLink("https://example.org");
        kivShowMoreGames();
        kivShowShare();
        EXPECT_TRUE(opened(0).empty());
    }
}
