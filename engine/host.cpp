#include "engine/host.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/application.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

bool isWebLink(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A headless run (the offscreen driver, or no display at all) opens nothing.
bool desktopCanShow() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const bool hasDisplay = (x11 && *x11) || (wayland && *wayland);
    return hasDisplay && !(video && std::string(video) == "offscreen");
}

bool handToDesktop(const std::string& url) {
    if (!desktopCanShow()) return false;
    // SDL hands the link to the platform (xdg-open here) as one argument, with no shell between.
    if (SDL_OpenURL(url.c_str()) != 0) {
        logWarning("host", std::string("cannot open a link: ") + SDL_GetError());
        return false;
    }
    return true;
}

// RFC 3986 path characters stay, every other byte is %-escaped.
std::string fileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The desktop stands in for the phone's host: it has no ads or share sheet, so it logs what it was asked,
// and opens web links in the user's browser when there is a display to show it on.
class DesktopHost : public HostActivity {
  public:
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& args) override {
        logDebug("host", classPath + "." + method + " (" + std::to_string(args.size()) + " arguments)");
        if (method == "exitByBackKey") requestQuit(); // the app ends, as the phone's host would end it
        return true;
    }
    void openUrl(const std::string& url) override { openOnDesktop(url); }
};

} // namespace

bool openOnDesktop(const std::string& url) {
    if (!isWebLink(url)) {
        logWarning("host", "not opening a link that is not http or https");
        return false;
    }
    return handToDesktop(url);
}

bool openWritableFileOnDesktop(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec, ownEc;
    // Both by their real locations: a link inside the directory that points out of it is refused too.
    const fs::path file = fs::canonical(fs::path(path), ec);
    const fs::path own = fs::canonical(fs::path(FileUtils::instance().writablePath()).parent_path(), ownEc);
    if (ec || ownEc || !fs::path(path).is_absolute() || file.parent_path() != own ||
        !fs::is_regular_file(file, ec)) {
        logWarning("host", "not opening a file that is not one of the app's own: " + path);
        return false;
    }
    return handToDesktop(fileUrl(file.string()));
}

namespace {

DesktopHost desktopHost;
HostActivity* currentHost = nullptr;

} // namespace

void openWebLink(const std::string& url) {
#if defined(__ANDROID__)
    if (!isWebLink(url)) {
        logWarning("host", "not opening a link that is not http or https");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        logWarning("host", std::string("cannot open a link: ") + SDL_GetError());
#else
    openOnDesktop(url);
#endif
}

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
