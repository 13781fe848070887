// Whether a window would be seen. Without a display that answers, SDL falls back to its offscreen
// driver: the window opens on no screen and the game runs, unseen, until it is killed. A window that is
// meant to be seen is refused there instead, with the one "no display" message.
#pragma once

#include <string>

namespace engine {

// A window asked for without --headless needs a display: true when DISPLAY or WAYLAND_DISPLAY names
// one, or when the user picked SDL's video driver themselves (SDL_VIDEODRIVER).
bool displayNamed();

// After SDL's video has started: false, having said so, when a window meant to be seen (not headless)
// would go to a driver that shows nothing (offscreen, dummy) that the user did not ask for.
bool windowWillBeSeen(bool headless);

// The "no display" message, with what was found (`found`), for both checks above.
void reportNoDisplay(const std::string& found);

} // namespace engine
