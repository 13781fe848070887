// The desktop command line: the game's own flags (the settings, --start-level, --help, --version) and
// the engine's (window, script, trace, assets and the rest), read strictly: an unknown flag, a flag
// without its value or a malformed value is refused with one message.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"

struct CommandLine {
    engine::LaunchOptions launch;
    std::vector<std::pair<std::string, std::string>> settings; // ("--store-link", value), in their order
    std::optional<int> startLevel;
    bool help = false, version = false; // reading stops at the first of them
};

// False with `error` (no "zirvalo:" prefix) when the line cannot be read.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);

// Every flag with its meaning, for --help.
std::string commandLineUsage();
