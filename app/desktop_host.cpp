#include "app/desktop_host.h"

#include "app/platform_bridge.h"
#include "app/settings.h"
#include "engine/application.h"
#include "engine/log.h"

bool DesktopHostActivity::callStaticMethod(const std::string& classPath, const std::string& method,
                                           const std::vector<std::string>& args) {
    engine::logDebug("host", classPath + "." + method + " (" + std::to_string(args.size()) + " arguments)");
    if (method == "showMoreGames") {
        engine::openOnDesktop(moreGamesPage());
    } else if (method == "Share") {
        // Only the photo the game has just saved is shown, never a file some other caller names.
        if (args.size() == 5 && args[4] == sharedPhotoPath())
            engine::openWritableFileOnDesktop(args[4]);
        else
            engine::logWarning("host", "share names a file that is not the game's photo: not opened");
    } else if (method == "exitByBackKey") {
        engine::requestQuit(); // the app ends, as the phone's host would end it
    }
    return true;
}

void DesktopHostActivity::openUrl(const std::string& url) {
    engine::openOnDesktop(url);
}
