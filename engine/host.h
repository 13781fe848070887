// The host activity: the platform-side part of the app, reached through static methods by name (ads,
// more games, share, exit), and the platform's open-link operation.
//
// Every call is fire-and-forget and traced. On the desktop the default host logs the calls and opens
// links; the game installs its own desktop host, or the Java host (engine/java_host.h), which calls static
// methods of a Java class through JNI as on a phone; tests install a recording one. A host that does not
// know a method ignores the call.
#pragma once

#include <string>
#include <vector>

namespace engine {

class HostActivity {
  public:
    virtual ~HostActivity() = default;
    // Answers false when the class or method is unknown (the call then has no effect).
    virtual bool callStaticMethod(const std::string& classPath, const std::string& method,
                                  const std::vector<std::string>& stringArgs) = 0;
    virtual void openUrl(const std::string& url) = 0;
};

// The host in use; null restores the desktop default. The caller keeps ownership.
void setHostActivity(HostActivity* host);
HostActivity& hostActivity();

// Traced entry points used by the game.
void callHostStaticMethod(const std::string& classPath, const std::string& method,
                          const std::vector<std::string>& stringArgs = {});
void openUrl(const std::string& url);

// The desktop's own open operation (SDL_OpenURL, which hands the link to xdg-open), for hosts that stand
// in for the phone's: a web link (http, https) in the browser, or a file directly inside the app's
// writable directory in the desktop's default application for it. Anything else is refused with one
// warning; a headless run (no display, or the offscreen driver) opens nothing. True when the link was
// handed to the desktop.
bool openOnDesktop(const std::string& url);
bool openWritableFileOnDesktop(const std::string& path);
// The platform's open-link operation for a web link (http, https) through SDL: openOnDesktop on the
// desktop, the system's browser on Android.
void openWebLink(const std::string& url);

} // namespace engine
