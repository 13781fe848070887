#include "app/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/log.h"

namespace {

constexpr size_t kMaxFileBytes = 64 * 1024; // a settings file is a few lines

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

// The host part of an http or https address, with what follows it in `rest`; false for any other text.
bool splitWebAddress(const std::string& url, std::string& host, std::string& rest) {
    std::string lower(url);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    size_t start = 0;
    if (lower.rfind("http://", 0) == 0)
        start = 7;
    else if (lower.rfind("https://", 0) == 0)
        start = 8;
    else
        return false;
    const size_t end = url.find_first_of("/?#", start);
    host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? "" : url.substr(end);
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false; // no spaces or control characters anywhere
    return !host.empty();
}

bool validPort(const std::string& port) {
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const unsigned long n = std::stoul(port);
    return n >= 1 && n <= 65535;
}

// A host with an optional port: letters, digits, dots, dashes, or a bracketed IPv6 address.
bool validHost(const std::string& host) {
    std::string name = host, port;
    const size_t close = host.front() == '[' ? host.find(']') : 0;
    if (close == std::string::npos) return false;
    if (const size_t colon = host.find(':', close); colon != std::string::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!validPort(port)) return false;
    }
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        return std::all_of(name.begin() + 1, name.end() - 1,
                           [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

// Each check answers what the value should be, or nothing when it is fine.
std::string webLink(const std::string& v) {
    std::string host, rest;
    if (splitWebAddress(v, host, rest) && validHost(host)) return "";
    return "an http or https address with a host";
}
std::string webLinkOrEmpty(const std::string& v) {
    return v.empty() ? "" : webLink(v) + (webLink(v).empty() ? "" : ", or nothing");
}
std::string endpointOrEmpty(const std::string& v) {
    std::string host, rest;
    if (v.empty() || (splitWebAddress(v, host, rest) && validHost(host) && (rest.empty() || rest == "/")))
        return "";
    return "a scheme and host only (such as http://127.0.0.1:8080), or nothing";
}
std::string javaClassName(const std::string& v) {
    // Java identifiers between slashes, as JNI names a class: org/quellora/zirvalo/AppActivity.
    bool ok = !v.empty() && v.front() != '/' && v.back() != '/' && v.find("//") == std::string::npos;
    for (size_t i = 0; ok && i < v.size(); ++i) {
        const unsigned char c = v[i];
        const bool starts = i == 0 || v[i - 1] == '/';
        ok = c == '/' || c == '_' || c == '$' || std::isalpha(c) || (!starts && std::isdigit(c));
    }
    return ok ? "" : "a Java class path such as org/quellora/zirvalo/AppActivity";
}
std::string anything(const std::string&) {
    return "";
}

// The one table of settings, shared by the file and the flags.
struct SettingRow {
    const char* key;
    std::string Settings::*field;
    std::string (*wants)(const std::string& value);
};
constexpr SettingRow kSettings[] = {
    {"store-link", &Settings::storeLink, webLink},
    {"more-games-link", &Settings::moreGamesLink, webLinkOrEmpty},
    {"host-class", &Settings::hostClassPath, javaClassName},
    {"promo-endpoint", &Settings::promoEndpoint, endpointOrEmpty},
    {"probe-url", &Settings::probeUrl, webLink},
    {"java-class-path", &Settings::javaClassPath, anything},
};

const SettingRow* row(const std::string& key) {
    for (const auto& r : kSettings)
        if (key == r.key) return &r;
    return nullptr;
}

size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> previous(b.size() + 1), next(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            next[j] = std::min({previous[j] + 1, next[j - 1] + 1,
                                previous[j - 1] + (std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                                           std::tolower(static_cast<unsigned char>(b[j - 1]))
                                                       ? 0
                                                       : 1)});
        previous.swap(next);
    }
    return previous[b.size()];
}

// ", did you mean promo-endpoint?" for a key near one of the table's, else nothing.
std::string nearestKey(const std::string& key) {
    const SettingRow* best = nullptr;
    size_t bestDistance = 0;
    for (const auto& r : kSettings) {
        const size_t d = editDistance(key, r.key);
        if (!best || d < bestDistance) best = &r, bestDistance = d;
    }
    if (best && bestDistance <= std::max<size_t>(2, std::string(best->key).size() / 3))
        return "; did you mean " + std::string(best->key) + "?";
    return "";
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string keyList() {
    std::string list;
    for (const auto& r : kSettings) list += (list.empty() ? "" : ", ") + std::string(r.key);
    return list;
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
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return true; // no file: the defaults
    // Only a regular file of a few lines: a FIFO would block the game before its first frame, a link to
    // a device such as /dev/zero would be read until memory runs out.
    std::string refused;
    if (S_ISDIR(st.st_mode))
        refused = "is a directory";
    else if (!S_ISREG(st.st_mode))
        refused = "is not a regular file";
    else if (static_cast<size_t>(st.st_size) > kMaxFileBytes)
        refused = "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    std::string text;
    if (refused.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // Read no more than the limit, even if the file grew since it was looked at.
            text.resize(kMaxFileBytes + 1);
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<size_t>(in.gcount()));
            if (text.size() > kMaxFileBytes)
                refused = "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        } else {
            refused = "cannot be read";
        }
    }
    if (!refused.empty()) {
        engine::logWarning("settings",
                           path + " " + refused + ", not a settings file; playing with the defaults");
        return false;
    }
    loadSettingsText(text, path);
    return true;
}

void loadSettingsText(const std::string& text, const std::string& nameForLog) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = nameForLog + ":" + std::to_string(number) + ": ";
        if (trimmed(line).empty() || trimmed(line)[0] == '#') continue; // links may hold a '#' of their own
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            engine::logWarning("settings", where + "not a \"key = value\" line, skipped");
            continue;
        }
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        const SettingRow* r = row(key);
        if (!r) {
            engine::logWarning("settings", where + "no setting is called \"" + key + "\"" +
                                               (nearestKey(key).empty() ? " (the settings: " + keyList() + ")"
                                                                        : nearestKey(key)) +
                                               "; skipped");
            continue;
        }
        if (const std::string wants = r->wants(value); !wants.empty()) {
            engine::logWarning("settings", where + key + " wants " + wants + ", not \"" + value +
                                               "\"; using its default, \"" + current().*(r->field) + "\"");
            continue;
        }
        current().*(r->field) = value;
    }
}

std::string settingFlagProblem(const std::string& flag, const std::string& value) {
    const SettingRow* r = flag.rfind("--", 0) == 0 ? row(flag.substr(2)) : nullptr;
    if (!r) return flag + " is not a setting";
    const std::string wants = r->wants(value);
    return wants.empty() ? "" : flag + " wants " + wants + ", got \"" + value + "\"";
}

bool applySettingFlag(const std::string& flag, const std::string& value) {
    const SettingRow* r = flag.rfind("--", 0) == 0 ? row(flag.substr(2)) : nullptr;
    if (!r) return false;
    current().*(r->field) = value;
    return true;
}

bool isSettingFlag(const std::string& flag) {
    return flag.rfind("--", 0) == 0 && row(flag.substr(2)) != nullptr;
}

void overrideSettingsForTesting(const Settings& s) {
    current() = s;
}
