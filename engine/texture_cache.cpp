#include "engine/texture_cache.h"

#include <functional>
#include <string_view>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

TexturePtr TextureCache::addImage(const std::string& file, bool filePremultiplied) {
    if (file.empty()) return nullptr;
    const std::string key = filePremultiplied ? file + " (premultiplied)" : file;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    ++lookups_;
    const std::optional<std::vector<uint8_t>> bytes = FileUtils::instance().readBytes(file);
    if (!bytes) {
        ++misses_;
        if (missed_.insert(file).second) trace::missing(file);
        logWarningOnce("texture", file, "picture \"" + file + "\" not found in the asset search path");
        return nullptr;
    }
    // A file that failed to decode is not decoded again while it holds the same bytes: the decoder has
    // said why, once.
    const size_t fingerprint = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (auto bad = undecodable_.find(file); bad != undecodable_.end() && bad->second == fingerprint) {
        ++misses_;
        return nullptr;
    }
    Image image = decodeImage(bytes->data(), bytes->size(), file.c_str());
    if (image.empty()) {
        ++misses_;
        trace::missing(file);
        undecodable_[file] = fingerprint;
        return nullptr;
    }
    if (filePremultiplied) image.premultiplied = true;
    TexturePtr t = Texture::fromImage(image, file);
    if (t) textures_[key] = t;
    return t;
}

TexturePtr TextureCache::addImage(const Image& image, const std::string& key) {
    TexturePtr t = Texture::fromImage(image, key);
    if (t && !key.empty()) textures_[key] = t;
    return t;
}

TexturePtr TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureCache::removeAll() {
    textures_.clear();
}

size_t TextureCache::bytesHeld() const {
    size_t n = 0;
    for (const auto& [key, t] : textures_) n += t->bytes();
    return n;
}

} // namespace engine
