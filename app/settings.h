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
// Reads a settings file over the current values; a missing file changes nothing. Only a regular file
// of at most 64 KiB is read: anything else there (a directory, a FIFO, a device, a larger file) is one
// warning, and the values stay as they were. Each line it cannot use is one warning with the file,
// line and setting name, and is skipped: an unknown key (with the nearest setting's name when there is
// a near one), or a value the setting cannot take (store-link and probe-url want an http or https
// address, more-games-link one or nothing, promo-endpoint a scheme and host or nothing, host-class a
// Java class path), which leaves that setting's value as it was. Answers false only when the file
// exists but cannot be used.
bool loadSettingsFile(const std::string& path);
// The same for the text of such a file; `nameForLog` names it in the reports.
void loadSettingsText(const std::string& text, const std::string& nameForLog);
// What is wrong with a setting flag's value ("--promo-endpoint wants ..."), or "" when it may be applied.
std::string settingFlagProblem(const std::string& flag, const std::string& value);
// "--store-link" and the rest; false for a flag that is not a setting.
bool applySettingFlag(const std::string& flag, const std::string& value);
bool isSettingFlag(const std::string& flag);
void overrideSettingsForTesting(const Settings& s);
