// The game's calls into the host activity. Each looks up a static method of the host's class (its class
// path is a setting) and calls it; none returns anything or waits, and nothing depends on whether the
// host did anything.
#pragma once

#include <string>

void kivShowMoreGames();        // showMoreGames
void kivShowBannerAds();        // showBanner
void kivShowRectBannerAds();    // showRectangleBanner
void kivShowInterstitialAds();  // showInterstitial
void kivShowApplovinVideoAds(); // showApplovinVedioAds
void kivShowPopupAds();         // showPopupAds
void kivExitByBackKey();        // exitByBackKey
// Share: title "Zirvalo", the store link, "", "", and the full path of the newest screenshot.
void kivShowShare();
std::string sharedPhotoPath();         // the newest screenshot's full path, as share passes it
std::string screenshotFile(int snap);  // the full path of "screenshot<snap>.png" in the writable directory
void openLink(const std::string& url); // the platform's open-link operation
