#include "app/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace {

Settings defaults() {
    return {
        "https://play.google.com/store/apps/details?id=com.quellora.zirvalo",
        "org/quellora/zirvalo/AppActivity",
        "", // no promotion server unless one is configured
        "https://www.google.com",
        "", // more games shows the store page unless a page is configured
        "", // the desktop host, not a Java one
    };
}

Settings& current() {
    static Settings s = defaults();
    return s;
}

// The one table of setting names, shared by the file and the flags.
std::string* field(Settings& s, const std::string& key) {
    if (key == "store-link") return &s.storeLink;
    if (key == "host-class") return &s.hostClassPath;
    if (key == "promo-endpoint") return &s.promoEndpoint;
    if (key == "probe-url") return &s.probeUrl;
    if (key == "more-games-link") return &s.moreGamesLink;
    if (key == "java-class-path") return &s.javaClassPath;
    return nullptr;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

} // namespace

const Settings& settings() {
    return current();
}

void resetSettings() {
    current() = defaults();
}

std::string moreGamesPage() {
    return current().moreGamesLink.empty() ? current().storeLink : current().moreGamesLink;
}

std::string defaultSettingsFile() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/zirvalo/settings.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/zirvalo/settings.conf";
    return "";
}

bool loadSettingsFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    if (!in) {
        engine::logWarning("settings", "cannot read " + path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    loadSettingsText(text.str(), path);
    return true;
}

void loadSettingsText(const std::string& text, const std::string& nameForLog) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (trimmed(line).empty() || trimmed(line)[0] == '#') continue; // links may hold a '#' of their own
        const auto eq = line.find('=');
        std::string* target =
            eq == std::string::npos ? nullptr : field(current(), trimmed(line.substr(0, eq)));
        if (!target) {
            engine::logWarning("settings",
                               nameForLog + ":" + std::to_string(number) + ": not a setting, skipped");
            continue;
        }
        *target = trimmed(line.substr(eq + 1));
    }
}

bool applySettingFlag(const std::string& flag, const std::string& value) {
    if (flag.rfind("--", 0) != 0) return false;
    std::string* target = field(current(), flag.substr(2));
    if (!target) return false;
    *target = value;
    return true;
}

bool isSettingFlag(const std::string& flag) {
    Settings scratch;
    return flag.rfind("--", 0) == 0 && field(scratch, flag.substr(2)) != nullptr;
}

void overrideSettingsForTesting(const Settings& s) {
    current() = s;
}
