// The host activity of the game in a web browser: what the phone's host does, done with the browser's
// means. Rate and more games open their pages in a new tab; share offers the photo just saved (the Web
// Share API where the browser can share files, else a download); the back key on the home screen is
// the browser's back, leaving the page. Ads have no browser counterpart here: they are only logged.
#pragma once

#include "engine/host.h"

class WebHostActivity : public engine::HostActivity {
  public:
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& args) override;
    void openUrl(const std::string& url) override; // web links only, in a new tab
};
