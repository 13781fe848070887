#include "engine/host.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

bool isWebLink(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The desktop stands in for the phone's host: it has no ads or share sheet, so it logs what it was asked,
// and opens web links in the user's browser (through SDL) when there is a display to show it on.
class DesktopHost : public HostActivity {
  public:
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& args) override {
        logDebug("host", classPath + "." + method + " (" + std::to_string(args.size()) + " arguments)");
        if (method == "exitByBackKey") requestQuit(); // the app ends, as the phone's host would end it
        if (method == "Share" && !args.empty())       // no share sheet here: say which file it would share
            logMessage(LogLevel::Info, "host", "share " + args.back());
        return true;
    }
    void openUrl(const std::string& url) override {
        if (!isWebLink(url)) {
            logWarning("host", "not opening a link that is not http or https");
            return;
        }
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* video = std::getenv("SDL_VIDEODRIVER");
        const bool hasDisplay = (x11 && *x11) || (wayland && *wayland);
        if (!hasDisplay || (video && std::string(video) == "offscreen")) return;
        // SDL hands the link to the platform (xdg-open here) as one argument, with no shell between.
        if (SDL_OpenURL(url.c_str()) != 0)
            logWarning("host", std::string("cannot open a link: ") + SDL_GetError());
    }
};

DesktopHost desktopHost;
HostActivity* currentHost = nullptr;

} // namespace

void setHostActivity(HostActivity* host) {
    currentHost = host;
}
HostActivity& hostActivity() {
    return currentHost ? *currentHost : desktopHost;
}

void callHostStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& args) {
    trace::host(method, args);
    hostActivity().callStaticMethod(classPath, method, args);
}

void openUrl(const std::string& url) {
    trace::link(url);
    hostActivity().openUrl(url);
}

} // namespace engine
