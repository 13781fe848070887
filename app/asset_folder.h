// Where the desktop game finds its asset pack without --assets: the installed data directory, found from
// the executable's own location (so a moved or relocated install still works), then the build tree's
// assets/ beside the executable.
#pragma once

#include <string>
#include <vector>

// The folders to try, in order, for an executable in `executableDir` (ending with '/').
std::vector<std::string> defaultAssetFolders(const std::string& executableDir);

// Whether the folder holds the pack (checked by a file every launch loads first).
bool holdsAssetPack(const std::string& folder);
