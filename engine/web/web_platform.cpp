#include "engine/web/web_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <sstream>

#include "engine/director.h"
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

bool contextTaken = false; // lost, and not restored yet

EM_BOOL onContextLost(int, const void*, void*) {
    contextTaken = true;
    logMessage(LogLevel::Info, "web",
               "the browser took the WebGL context away; the game waits for it to come back");
    return EM_TRUE; // the default would be never to give it back
}

// A restored context has no extension enabled (WebGL enables each on request, and the wrappers of the
// old ones call into objects of the lost context): the same as the first had, which is every one but
// those for debugging and for losing the context.
void enableExtensionsAgain() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    char* names = emscripten_webgl_get_supported_extensions();
    std::istringstream list(names ? names : "");
    std::free(names);
    for (std::string name; context && list >> name;)
        if (name.find("lose_context") == std::string::npos && name.find("debug") == std::string::npos)
            emscripten_webgl_enable_extension(context, name.c_str());
}

// Between two frames, as a lost context is given back.
EM_BOOL onContextRestored(int, const void*, void*) {
    enableExtensionsAgain();
    contextTaken = false;
    Director::instance().contextWasReset();
    logMessage(LogLevel::Info, "web", "the WebGL context is back");
    return EM_TRUE;
}
} // namespace

bool glContextUsable() {
    if (contextTaken) return false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    return context && !emscripten_is_webgl_context_lost(context); // lost, the event still to come
}

void startPlatform() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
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
