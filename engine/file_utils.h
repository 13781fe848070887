// Files: the asset search path and the app's writable directory.
//
// Every read of the asset pack goes through openAsset, over SDL's RWops: on the desktop a search
// directory is a directory, on Android a relative one names a folder inside the app package, which SDL
// reads through the platform's asset manager. Only the writable directory and the files a user names
// (scripts, traces) are plain paths.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

struct RWopsCloser {
    void operator()(SDL_RWops* rw) const;
};
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsCloser>; // closes the stream when dropped

class FileUtils {
  public:
    static FileUtils& instance();

    void setSearchPaths(std::vector<std::string> dirs);
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return search_; }
    // The first existing file of that name along the search path (absolute names pass through);
    // "" when there is none. Names that climb out of the search directory ("..") are refused.
    std::string fullPathFor(const std::string& name) const;
    // The first asset of that name along the search path, opened for reading; null when there is none.
    // Same rules as fullPathFor; the caller owns the stream.
    RWopsPtr openAsset(const std::string& name) const;
    bool hasAsset(const std::string& name) const { return openAsset(name) != nullptr; }
    // The whole asset, through openAsset; nullopt when there is none or it cannot be read to its end.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;

    // Always ends with '/'. Created on first use. By default the user's data directory on the desktop and
    // the app's internal files directory on Android.
    std::string writablePath() const;
    void setWritablePath(const std::string& dir);

    static bool exists(const std::string& path);
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
    // Everything left in the stream; nullopt on a read error.
    static std::optional<std::vector<uint8_t>> readAll(SDL_RWops* rw);

  private:
    std::vector<std::string> search_;
    std::string writable_;
};

} // namespace engine
