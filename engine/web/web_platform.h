// The browser's side of the platform, in the web build only (emscripten, no threads).
//
// The page (web/index.html) mounts the writable directory from the browser's storage (IDBFS) and fills it
// before main runs; persistWritableFiles() writes it back. Hidden and shown tabs reach the game as an
// app's background and foreground (SDL's app events, through the loop's lifecycle watch), with the
// sound paused in between as on Android; the browser's
// back button, where the page can catch it, as the back key. The browser may take the WebGL context
// away at any moment, with no warning: the game then stands still until it is given back, and takes
// the engine's path of a lost context (every GL object made again, render textures from the copies
// kept up to date each frame). Every function here runs on the main thread.
#pragma once

#include <string>

namespace engine::web {

// Hooks the page's events into the frame loop's paths; once, when the loop starts.
void startPlatform();
// False from the moment the browser takes the WebGL context away until it has been given back and
// everything was made again in it.
bool glContextUsable();
// A frame is on the canvas: the page keeps the time of the first (and of every one, when it asks).
void frameDrawn();
// The loop has ended (script end, quit): the page is told, with the exit code.
void gameEnded(int code);
// Writes the writable directory back to the browser's storage, some time after this returns.
void persistWritableFiles();

// A web link (http or https; anything else is refused with a warning) in a new tab.
void openInNewTab(const std::string& url);
// Offers a file of the writable directory to the user: the Web Share API where the browser can share
// files, else a download of it. `title` and `text` go with it where the browser takes them.
void offerFile(const std::string& path, const std::string& title, const std::string& text);
// The browser's back: leaves the game's page, as an app ends.
void leavePage();

} // namespace engine::web
