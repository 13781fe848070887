// Desktop entry point, in the place of the host loading the game library: the command line, one log
// line, the delegate in its process-wide owner, then the engine's frame loop.
//
// Exit status: 0 after play (or --help, --version), 1 when the game cannot start (no asset pack, no
// display), 2 for a command line it cannot read.
// SDL's header renames main to SDL_main where SDL calls the game (Android: libmain.so).
#include <SDL2/SDL_main.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/asset_folder.h"
#include "app/command_line.h"
#include "app/desktop_host.h"
#include "app/globals.h"
#include "app/settings.h"
#if defined(__EMSCRIPTEN__)
#include "app/web_host.h"
#endif
#include "engine/application.h"
#include "engine/java_host.h"
#include "engine/log.h"
#include "shell/hello_world.h"
#include "tools/sanitizer_defaults.h"

#ifndef ZIRVALO_VERSION
#define ZIRVALO_VERSION "unknown"
#endif

namespace {

std::unique_ptr<AppDelegate> appOwner; // one delegate per process
#if defined(__EMSCRIPTEN__)
WebHostActivity webHost; // more games, share and exit with the browser's means
#else
DesktopHostActivity desktopHost; // more games, share and exit with the desktop's means
#endif

// Without --headless the window needs a display, unless the user picked a video driver themselves.
#if defined(__EMSCRIPTEN__)
constexpr bool kBrowser = true; // the page's canvas is the window
#else
constexpr bool kBrowser = false;
#endif
[[maybe_unused]] bool displayAvailable() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// The asset folder to use, or "" after saying which folders were tried.
[[maybe_unused]] std::string findAssets(const std::string& given) {
    if (!given.empty()) {
        if (holdsAssetPack(given)) return given;
        std::fprintf(stderr, "zirvalo: no asset pack in %s (the folder --assets names)\n", given.c_str());
        return "";
    }
    const std::vector<std::string> tried = defaultAssetFolders(engine::executableDir());
    for (const auto& dir : tried)
        if (holdsAssetPack(dir)) return dir;
    std::string list;
    for (const auto& dir : tried) list += (list.empty() ? "" : " or ") + dir;
    std::fprintf(stderr, "zirvalo: no asset pack in %s; name the folder that holds it with --assets DIR\n",
                 list.c_str());
    return "";
}

} // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "zirvalo: %s (see zirvalo --help)\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(commandLineUsage().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("zirvalo %s\n", ZIRVALO_VERSION);
        return 0;
    }
    engine::setMinimumLogLevel(line.launch.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    // The settings file, then the flags over it.
    loadSettingsFile(defaultSettingsFile());
    for (const auto& [flag, value] : line.settings) applySettingFlag(flag, value);
    rate_link = settings().storeLink; // the link as the settings finally say
    if (line.startLevel) {
        LevelNo = *line.startLevel;
        // The home screen, which sets the top-row offset for every later scene, is skipped: leave the
        // offset it would have left, so the scene is laid out as in play.
        if (LevelNo != 0) I5Height = HelloWorld::kTopRowOffset;
    }
#if !defined(__ANDROID__) // there the app has its window, and its pack inside the package
    if (!line.launch.window.headless && !displayAvailable() && !kBrowser) {
        std::fprintf(stderr, "zirvalo: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                             "unset); run with --headless to play without a window\n");
        return 1;
    }
    line.launch.assetsDir = findAssets(line.launch.assetsDir);
    if (line.launch.assetsDir.empty()) return 1;
#endif

    engine::logDebug("main", "starting the game");
#if defined(__EMSCRIPTEN__)
    engine::setHostActivity(&webHost);
#else
    if (!engine::useJavaHost(settings().hostClassPath, settings().javaClassPath))
        engine::setHostActivity(&desktopHost);
#endif
    appOwner = std::make_unique<AppDelegate>(); // replaces (and destroys) any earlier delegate
    const int code = engine::runApplication(*appOwner, line.launch);
#if !defined(__EMSCRIPTEN__) // there the browser runs the frame loop after main has returned
    appOwner.reset();
#endif
    return code;
}
