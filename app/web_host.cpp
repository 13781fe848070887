/*
 * Turns the game's host calls into browser actions: callStaticMethod picks one by method name
 * alone, the class path reaching only the log, while openUrl hands its address straight to a new
 * tab.
 */
#include "app/web_host.h"

#include "app/platform_bridge.h"
#include "app/settings.h"
#include "engine/log.h"
#include "engine/web/web_platform.h"

// True comes back even for a name without a branch or a share that was refused, so it does not
// show that anything opened.
bool WebHostActivity::callStaticMethod(const std::string& classPath, const std::string& method,
                                       const std::vector<std::string>& args) {
    engine::logMessage(engine::LogLevel::Info, "host",
                       classPath + "." + method + " (" + std::to_string(args.size()) + " arguments)");
    if (method == "showMoreGames") {
        engine::web::openInNewTab(moreGamesPage());
    } else if (method == "Share") {
        // Only the photo the game has just saved is offered, never a file some other caller names.
        if (args.size() == 5 && args[4] == sharedPhotoPath())
            engine::web::offerFile(args[4], args[0], args[1]);
        else
            engine::logWarning("host", "share names a file that is not the game's photo: not offered");
    } else if (method == "exitByBackKey") {
        engine::web::leavePage();
    }
    return true;
}

void WebHostActivity::openUrl(const std::string& url) {
    engine::web::openInNewTab(url);
}
