// Application: the game's delegate and the desktop frame loop that drives it.
//
// The platform calls the delegate before the surface exists (context attributes), once launching has
// finished, and when the app goes to the background or comes back. The loop turns SDL events into
// touches (left mouse button) and back-key releases (Escape, Backspace, the Android back button), steps
// the director by the frame interval (exactly 1/60 s with --fixed-step) and draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/gl_view.h"

namespace engine {

struct LaunchOptions {
    WindowOptions window;
    bool fixedStep = false;
    bool traceFrames = false; // the trace gets a line of costs for every drawn frame
    std::string scriptFile, traceFile, writableDir, assetsDir, recordFile;
    std::optional<uint32_t> seed;
    bool verbose = false; // debug and info lines too (the caller sets the log level)
};

// Reads the command line; false with a message in `error` for an unknown flag, a flag without its value
// or a malformed value.
bool parseLaunchOptions(int argc, char** argv, LaunchOptions& out, std::string& error);
// The flags parseLaunchOptions knows, one "  --flag VALUE   meaning" line each, for --help.
const char* launchOptionsUsage();

// The directory of the running executable (symbolic links resolved), ending with '/'.
std::string executableDir();

class Application {
  public:
    virtual ~Application() = default;
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

// Runs until the window closes, the script ends or the game asks to quit; returns the exit code.
int runApplication(Application& app, const LaunchOptions& options);
void requestQuit(); // ends the loop after the current frame

} // namespace engine
