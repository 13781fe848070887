#include "engine/log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace engine {

namespace {
std::mutex logMutex;
LogLevel minimum = LogLevel::Warning;
int warnings = 0;
std::set<std::pair<std::string, std::string>> warnedKeys;
std::string programName;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void logMessage(LogLevel level, const char* module, const std::string& text) {
    std::lock_guard lock(logMutex);
    if (level == LogLevel::Warning || level == LogLevel::Error) ++warnings;
    if (level < minimum && level < LogLevel::Warning) return;
    std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), module, text.c_str());
}

void logWarning(const char* module, const std::string& text) {
    logMessage(LogLevel::Warning, module, text);
}
void logDebug(const char* module, const std::string& text) {
    logMessage(LogLevel::Debug, module, text);
}

void logFatal(const std::string& text) {
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%s%serror: %s\n", programName.c_str(), programName.empty() ? "" : ": ",
                 text.c_str());
}

void setProgramName(const std::string& name) {
    std::lock_guard lock(logMutex);
    programName = name;
}

void logWarningOnce(const char* module, const std::string& key, const std::string& text) {
    {
        std::lock_guard lock(logMutex);
        if (!warnedKeys.emplace(module, key).second) return;
    }
    logWarning(module, text);
}

void forgetWarningsOnce() {
    std::lock_guard lock(logMutex);
    warnedKeys.clear();
}

void setMinimumLogLevel(LogLevel level) {
    std::lock_guard lock(logMutex);
    minimum = level;
}

int warningCount() {
    std::lock_guard lock(logMutex);
    return warnings;
}

} // namespace engine
