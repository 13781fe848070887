/*
 * Judges from the environment and SDL's current driver whether a window could be seen, and words
 * the refusal in one place.
 */
#include "engine/display_check.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/log.h"

namespace engine {

namespace {

// A variable set to the empty string counts as unset, so "DISPLAY=" names no display.
const char* variable(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::string described(const char* name) {
    const char* v = variable(name);
    return std::string(name) + (v ? std::string("=") + v : " unset");
}

} // namespace

bool displayNamed() {
    return variable("SDL_VIDEODRIVER") || variable("DISPLAY") || variable("WAYLAND_DISPLAY");
}

bool windowWillBeSeen(bool headless) {
    if (headless || variable("SDL_VIDEODRIVER")) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives null while no video driver is initialised; that passes as visible, and strcmp
    // never gets a null.
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return true;
    reportNoDisplay("no display answers on " + described("DISPLAY") + ", " + described("WAYLAND_DISPLAY"));
    return false;
}

void reportNoDisplay(const std::string& found) {
    logFatal(
        "no display to open the window on (" + found +
        "); start the game inside a desktop session, or run it with --headless to play without a window");
}

} // namespace engine
