#include "app/partial_photos.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

bool isPartialPhotoName(const std::string& name) {
    const std::string head = "screenshot", tail = ".png.tmp";
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const auto digits = name.begin() + static_cast<long>(head.size());
    return std::all_of(digits, name.end() - static_cast<long>(tail.size()),
                       [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

void removePartialPhotos() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(engine::FileUtils::instance().writablePath(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isPartialPhotoName(name) || !it->is_regular_file(ec)) continue;
        if (fs::remove(it->path(), ec))
            engine::logDebug("photo", "removed " + name + ", a photo whose writing was cut short");
    }
}
