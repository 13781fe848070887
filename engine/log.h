// Engine logging: one line per message on stderr, prefixed with the module's name. Warnings and errors
// are written by default; debug and info lines only once the minimum level is lowered (--verbose).
//
// Errors in the engine follow one path: log once with the module's name, then hand back an empty but
// usable object (an empty image, an empty sprite, an empty effect). Nothing here throws.
#pragma once

#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void logMessage(LogLevel level, const char* module, const std::string& text); // write one line
void logWarning(const char* module, const std::string& text);                 // LogLevel::Warning
void logDebug(const char* module, const std::string& text);                   // LogLevel::Debug

// A failure that ends the program: one line "NAME: error: TEXT" on stderr whatever the minimum level,
// NAME being the program's name (setProgramName). TEXT says what failed and what to do about it.
void logFatal(const std::string& text);
void setProgramName(const std::string& name);

// Warns about `key` (usually a file name) only the first time it is seen for this module.
void logWarningOnce(const char* module, const std::string& key, const std::string& text);
// A new launch in the same process: what logWarningOnce said may be said again.
void forgetWarningsOnce();

// Lines below this level are not written; warnings and errors are always written and counted.
void setMinimumLogLevel(LogLevel level);
int warningCount(); // warnings written since start (tests check "one warning per file")

} // namespace engine
