#include "app/asset_folder.h"

#include <filesystem>

// The data directory relative to the directory the executable is installed in; the build sets it from
// the install directories it was configured with.
#ifndef ZIRVALO_INSTALLED_ASSETS
#define ZIRVALO_INSTALLED_ASSETS "../share/zirvalo/assets"
#endif

namespace {
constexpr const char* kPackMarker = "loading.json"; // the loading screen's animation, shown first
}

std::vector<std::string> defaultAssetFolders(const std::string& executableDir) {
    namespace fs = std::filesystem;
    const fs::path installed = (fs::path(executableDir) / ZIRVALO_INSTALLED_ASSETS).lexically_normal();
    return {installed.string(), (fs::path(executableDir) / "assets").lexically_normal().string()};
}

bool holdsAssetPack(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / kPackMarker, ec);
}
