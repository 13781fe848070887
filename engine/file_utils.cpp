#include "engine/file_utils.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// A path in the app package (Android, relative) is only known to SDL; anywhere else a directory or a
// device of that name must not pass for the asset, which fopen alone would let through.
RWopsPtr openStream(const std::string& path) {
#if defined(__ANDROID__)
    const bool inPackage = path.empty() || path[0] != '/';
#else
    const bool inPackage = false;
#endif
    if (!inPackage && !FileUtils::exists(path)) return nullptr;
    return RWopsPtr(SDL_RWFromFile(path.c_str(), "rb"));
}
} // namespace

void RWopsCloser::operator()(SDL_RWops* rw) const {
    if (rw) SDL_RWclose(rw);
}

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    search_ = std::move(dirs);
}
void FileUtils::addSearchPath(const std::string& dir) {
    search_.push_back(dir);
}

bool FileUtils::exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    const fs::path p(name);
    if (p.is_absolute()) return exists(name) ? name : "";
    for (const auto& part : p)
        if (part == "..") return "";
    for (const std::string& dir : search_) {
        const std::string full = (fs::path(dir) / p).string();
        if (exists(full)) return full;
    }
    return "";
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RWopsPtr FileUtils::openAsset(const std::string& name) const {
    if (name.empty()) return nullptr;
    const fs::path p(name);
    if (p.is_absolute()) return openStream(name);
    for (const auto& part : p)
        if (part == "..") return nullptr;
    for (const std::string& dir : search_)
        if (RWopsPtr rw = openStream(dir.empty() ? name : (fs::path(dir) / p).string())) return rw;
    return nullptr;
}

std::optional<std::vector<uint8_t>> FileUtils::readAll(SDL_RWops* rw) {
    if (!rw) return std::nullopt;
    try {
        std::vector<uint8_t> bytes;
        const Sint64 size = SDL_RWsize(rw), at = SDL_RWtell(rw);
        if (size >= 0 && at >= 0 && at <= size) {
            // A known size: anything short of it is a read error, which SDL_RWread does not report.
            bytes.resize(size_t(size - at));
            if (!bytes.empty() && SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size())
                return std::nullopt;
            return bytes;
        }
        uint8_t chunk[64 * 1024];
        size_t n = 0;
        while ((n = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        return bytes;
    } catch (const std::bad_alloc&) {
        logWarning("files", "out of memory reading a file");
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::string& name) const {
    return readAll(openAsset(name).get());
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    // Made absolute now: files written there are later read back by full path, whatever the search path.
    std::error_code ec;
    writable_ = dir.empty() ? dir : fs::absolute(dir, ec).lexically_normal().string();
    if (ec) writable_ = dir;
}

std::string FileUtils::writablePath() const {
    std::string dir = writable_;
    std::error_code ec;
#if defined(__ANDROID__)
    // The app's own files directory, which the host shares with the share sheet.
    if (dir.empty())
        if (const char* internal = SDL_AndroidGetInternalStoragePath()) dir = internal;
#endif
    if (dir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            dir = std::string(xdg) + "/zirvalo";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = std::string(home) + "/.local/share/zirvalo";
        else
            dir = fs::absolute("zirvalo-data", ec).string();
    }
    if (dir.empty()) dir = "zirvalo-data";
    if (dir.back() != '/') dir += '/';
    fs::create_directories(dir, ec);
    if (ec) logWarningOnce("files", dir, "cannot create the writable directory " + dir + ": " + ec.message());
    return dir;
}

} // namespace engine
