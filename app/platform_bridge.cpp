#include "app/platform_bridge.h"

#include "app/globals.h"
#include "app/settings.h"
#include "engine/file_utils.h"
#include "engine/host.h"

namespace {
void call(const char* method) {
    engine::callHostStaticMethod(settings().hostClassPath, method);
}
} // namespace

void kivShowMoreGames() {
    call("showMoreGames");
}
void kivShowBannerAds() {
    call("showBanner");
}
void kivShowRectBannerAds() {
    call("showRectangleBanner");
}
void kivShowInterstitialAds() {
    call("showInterstitial");
}
void kivShowApplovinVideoAds() {
    call("showApplovinVedioAds");
}
void kivShowPopupAds() {
    call("showPopupAds");
}
void kivExitByBackKey() {
    call("exitByBackKey");
}

std::string screenshotFile(int snap) {
    return engine::FileUtils::instance().writablePath() + "screenshot" + std::to_string(snap) + ".png";
}

std::string sharedPhotoPath() {
    return screenshotFile(SNAP);
}

void kivShowShare() {
    engine::callHostStaticMethod(settings().hostClassPath, "Share",
                                 {"Zirvalo", settings().storeLink, "", "", sharedPhotoPath()});
}

void openLink(const std::string& url) {
    engine::openUrl(url);
}
