#include "engine/texture_cache.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/trace.h"

namespace engine {

TexturePtr TextureCache::addImage(const std::string& file, bool filePremultiplied) {
    assertMainThread("TextureCache::addImage");
    if (file.empty()) return nullptr;
    const std::string key = filePremultiplied ? file + " (premultiplied)" : file;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    ++lookups_;
    // Workers prepare files as straight alpha; a file known to be premultiplied is read here.
    if (preparer_ && !filePremultiplied) {
        if (auto prepared = preparer_->take(file); prepared && prepared->readable) {
            if (!prepared->picture.empty()) return install(std::move(*prepared), false);
            return refuseUndecodable(file, prepared->fingerprint); // the worker has said why
        }
    }
    const std::optional<std::vector<uint8_t>> bytes = FileUtils::instance().readBytes(file);
    if (!bytes) {
        ++misses_;
        if (missed_.insert(file).second) trace::missing(file);
        logWarningOnce("texture", file, "picture \"" + file + "\" not found in the asset search path");
        return nullptr;
    }
    const size_t fingerprint = TexturePreparer::fingerprintOf(*bytes);
    if (auto bad = undecodable_.find(file); bad != undecodable_.end() && bad->second == fingerprint) {
        ++misses_;
        return nullptr;
    }
    if (auto failed = failedPreparing_.find(file); failed != failedPreparing_.end()) {
        const bool same = failed->second == fingerprint;
        failedPreparing_.erase(failed);
        if (same) return refuseUndecodable(file, fingerprint);
    }
    ++mainThreadDecodes_;
    Image image = decodeImage(bytes->data(), bytes->size(), file.c_str());
    if (image.empty()) return refuseUndecodable(file, fingerprint);
    if (filePremultiplied) image.premultiplied = true;
    TexturePtr t = Texture::fromFile(Texture::prepare(std::move(image)), file, filePremultiplied);
    if (t) textures_[key] = t;
    return t;
}

TexturePtr TextureCache::addImage(const Image& image, const std::string& key) {
    assertMainThread("TextureCache::addImage");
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
    releasePrepared();
    kept_.clear();
    failedPreparing_.clear();
    textures_.clear();
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> k;
    for (const auto& [key, t] : textures_) k.push_back(key);
    return k;
}

void TextureCache::prepare(const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, RWopsPtr>> jobs;
    std::set<std::string> asked;
    for (const std::string& file : files) {
        if (file.empty() || !asked.insert(file).second) continue;
        if (auto it = textures_.find(file); it != textures_.end()) {
            held_.push_back(it->second);
            continue;
        }
        // Missing and known-bad files are left to addImage, which says so as it always has.
        if (undecodable_.contains(file) || failedPreparing_.contains(file)) continue;
        if (RWopsPtr stream = FileUtils::instance().openAsset(file))
            jobs.emplace_back(file, std::move(stream));
    }
    if (jobs.empty()) return;
    if (!preparer_) preparer_ = std::make_unique<TexturePreparer>();
    preparer_->prepare(std::move(jobs));
}

TexturePtr TextureCache::refuseUndecodable(const std::string& file, size_t fingerprint) {
    ++misses_;
    trace::missing(file);
    undecodable_[file] = fingerprint;
    return nullptr;
}

TexturePtr TextureCache::install(TexturePreparer::Result r, bool hold) {
    if (!r.readable) return nullptr; // addImage will try, and say so
    if (r.picture.empty()) {
        failedPreparing_[r.file] = r.fingerprint;
        return nullptr;
    }
    if (auto it = textures_.find(r.file); it != textures_.end()) return it->second; // loaded meanwhile
    const std::string file = r.file;
    TexturePtr t = Texture::fromFile(std::move(r.picture), file, false); // workers read straight files
    if (!t) return nullptr;
    textures_[file] = t;
    if (hold) held_.push_back(t);
    return t;
}

void TextureCache::uploadPrepared(double budgetSeconds) {
    if (!preparer_) return;
    preparer_->runSlice(budgetSeconds); // the decoding itself, where there are no worker threads
    const auto start = std::chrono::steady_clock::now();
    while (auto r = preparer_->nextDone()) {
        install(std::move(*r), true);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds)
            break;
    }
}

void TextureCache::keep(const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        if (TexturePtr t = find(key); t && std::find(kept_.begin(), kept_.end(), t) == kept_.end())
            kept_.push_back(std::move(t));
}

void TextureCache::releasePrepared() {
    held_.clear();
    if (!preparer_) return;
    preparer_->cancel();
    while (preparer_->nextDone()) {
    }
}

size_t TextureCache::bytesHeld() const {
    size_t n = 0;
    for (const auto& [key, t] : textures_) n += t->bytes();
    return n;
}

} // namespace engine
