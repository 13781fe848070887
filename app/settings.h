// Settings the game needs from its surroundings: the store-page link, the more-games page, the host
// activity's class path, the promotion server's endpoint and the connectivity probe's address.
//
// The defaults live in settings.cpp. A settings file (by default $XDG_CONFIG_HOME/zirvalo/settings.conf,
// else ~/.config/zirvalo/settings.conf) may override them, one "key = value" a line with the keys
// store-link, more-games-link, host-class, promo-endpoint, probe-url and java-class-path (a line starting
// with '#' is a comment); the command-line flags of the same names (--store-link and the rest) override
// both.
#pragma once

#include <string>

struct Settings {
    std::string storeLink;     // rate button and share
    std::string hostClassPath; // where the host's static methods live
    std::string promoEndpoint; // scheme and host of the promotion server; empty: no promotion is asked for
    std::string probeUrl;      // a well-known public address that shows the network works
    std::string moreGamesLink; // the desktop's more-games page; empty: the store page
    std::string javaClassPath; // desktop: where the host class is, to reach it through JNI; empty: no JVM
};

// The page more games opens on the desktop: the more-games link, else the store page.
std::string moreGamesPage();

const Settings& settings();
void resetSettings(); // the defaults again, before a launch reads the file and the flags
std::string defaultSettingsFile();
// Reads a settings file over the current values; a missing file changes nothing. Lines it cannot read
// are reported and skipped. Answers false only when the file exists but cannot be read.
bool loadSettingsFile(const std::string& path);
// The same for the text of such a file; `nameForLog` names it in the reports.
void loadSettingsText(const std::string& text, const std::string& nameForLog);
// "--store-link" and the rest; false for a flag that is not a setting.
bool applySettingFlag(const std::string& flag, const std::string& value);
bool isSettingFlag(const std::string& flag);
void overrideSettingsForTesting(const Settings& s);
