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
#include "app/sanitizer_defaults.h"
#include "engine/application.h"
#include "engine/display_check.h"
#include "engine/java_host.h"
#include "engine/log.h"
#include "shell/hello_world.h"
#include "shell/scene_id.h"

#ifndef ZIRVALO_VERSION
#define ZIRVALO_VERSION "unknown"
#endif

namespace {

constexpr const char* kDesktopId = "com.quellora.zirvalo"; // dist/com.quellora.zirvalo.desktop
std::unique_ptr<AppDelegate> appOwner;                     // one delegate per process
#if defined(__EMSCRIPTEN__)
WebHostActivity webHost;        // more games, share and exit with the browser's means
constexpr bool kBrowser = true; // the page's canvas is the window, with no display to name
#else
DesktopHostActivity desktopHost; // more games, share and exit with the desktop's means
constexpr bool kBrowser = false;
#endif

// The asset folder to use, or "" after saying which folders were tried.
[[maybe_unused]] std::string findAssets(const std::string& given) {
    if (!given.empty()) {
        if (holdsAssetPack(given)) return given;
        engine::logFatal("no asset pack in " + given + "; give --assets the folder that holds it");
        return "";
    }
    const std::vector<std::string> tried = defaultAssetFolders(engine::executableDir());
    for (const auto& dir : tried)
        if (holdsAssetPack(dir)) return dir;
    std::string list;
    for (const auto& dir : tried) list += (list.empty() ? "" : " or ") + dir;
    engine::logFatal("no asset pack in " + list + "; name the folder that holds it with --assets DIR");
    return "";
}

} // namespace

int main(int argc, char** argv) {
    engine::setProgramName("zirvalo");
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        engine::logFatal(error + "; see zirvalo --help for the flags");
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
    // Every launch from the launch state, a second one in the same process too: the defaults, then the
    // settings file, then the flags over it.
    resetSettings();
    resetGlobals();
    loadSettingsFile(defaultSettingsFile());
    for (const auto& [flag, value] : line.settings) applySettingFlag(flag, value);
    rate_link = settings().storeLink; // the link as the settings finally say
    if (line.startLevel) {
        LevelNo = *line.startLevel;
        // The home screen, which sets the top-row offset for every later scene, is skipped: leave the
        // offset it would have left, so the scene is laid out as in play.
        if (LevelNo != levelNoOf(SceneId::Home)) I5Height = HelloWorld::kTopRowOffset;
    }
#if !defined(__ANDROID__) // there the app has its window, and its pack inside the package
    if (!line.launch.window.headless && !kBrowser && !engine::displayNamed()) {
        engine::reportNoDisplay("DISPLAY and WAYLAND_DISPLAY are unset");
        return 1;
    }
    line.launch.assetsDir = findAssets(line.launch.assetsDir);
    if (line.launch.assetsDir.empty()) return 1;
#endif

    // The window's class is the launcher's desktop id (its StartupWMClass), so that a dock ties the
    // window to its launcher; a class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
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
