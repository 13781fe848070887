#include "engine/web/web_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/log.h"

// In web/zirvalo-library.js.
extern "C" {
void zirvalo_web_catch_back();
void zirvalo_web_ended(int code);
void zirvalo_web_frame_drawn();
void zirvalo_web_persist();
void zirvalo_web_open_tab(const char* url);
void zirvalo_web_offer_file(const char* path, const char* title, const char* text);
void zirvalo_web_leave();
}

namespace engine::web {

namespace {
void pushEvent(Uint32 type, SDL_Keycode key = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_KEYUP) {
        e.key.state = SDL_RELEASED;
        e.key.keysym.sym = key;
    }
    SDL_PushEvent(&e);
}

// Through SDL's queue and its event watches, as a phone's platform sends them. Sound stops meanwhile,
// as SDL pauses it for an Android app in the background.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    pushEvent(event->hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND);
    if (event->hidden) {
        Mix_Pause(-1);
        Mix_PauseMusic();
        persistWritableFiles();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
    return EM_FALSE;
}
} // namespace

void startPlatform() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    zirvalo_web_catch_back();
}

void frameDrawn() {
    zirvalo_web_frame_drawn();
}

void gameEnded(int code) {
    persistWritableFiles();
    zirvalo_web_ended(code);
}

void persistWritableFiles() {
    zirvalo_web_persist();
}

void openInNewTab(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        logWarning("web", "only http and https links open, not " + url);
        return;
    }
    zirvalo_web_open_tab(url.c_str());
}

void offerFile(const std::string& path, const std::string& title, const std::string& text) {
    zirvalo_web_offer_file(path.c_str(), title.c_str(), text.c_str());
}

void leavePage() {
    zirvalo_web_leave();
}

} // namespace engine::web

// The page's back button, caught by the library: the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void zirvalo_web_back_pressed() {
    engine::web::pushEvent(SDL_KEYUP, SDLK_AC_BACK);
}
