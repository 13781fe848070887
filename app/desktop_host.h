// The host activity of the desktop game: what the phone's host does, done with the desktop's own means.
// More games opens the more-games page and share opens the saved photo in the default picture viewer,
// both through the desktop's open operation; the back key on the home screen ends the game. Ads have
// no desktop counterpart: they are only logged.
#pragma once

#include "engine/host.h"

class DesktopHostActivity : public engine::HostActivity {
  public:
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& args) override;
    void openUrl(const std::string& url) override; // web links only
};
