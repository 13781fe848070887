// TextureCache: pictures loaded once by name and shared. Missing or undecodable files give no texture
// and one warning per file.
//
// Pictures can be prepared ahead of need: prepare() has worker threads read and decode them,
// uploadPrepared() (each frame) puts the finished ones into the cache, and addImage() of a picture still
// being prepared takes it over rather than reading it again. Prepared pictures, and listed pictures
// already in the cache, are held until releasePrepared(), so that dropping the unused textures of the
// scene that goes does not drop those of the scene that is coming. Pictures asked to be kept stay for
// the whole run (until removeAll), whoever uses them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "engine/texture_preparer.h"

namespace engine {

class TextureCache {
  public:
    // Load (or find) a picture by file name. A file said to hold premultiplied colour (as some atlas
    // pages do) is taken as it is, not premultiplied again; it is cached apart from a straight reading.
    TexturePtr addImage(const std::string& file, bool filePremultiplied = false);
    TexturePtr addImage(const Image& image, const std::string& key); // a picture made at run time
    TexturePtr find(const std::string& key) const;
    void removeTexture(const std::string& key);
    void removeUnusedTextures(); // drops every texture no sprite holds
    void removeAll();
    size_t bytesHeld() const;
    size_t count() const { return textures_.size(); }
    int misses() const { return misses_; }   // requests for files that could not be loaded
    int lookups() const { return lookups_; } // requests that were not already in the cache
    int mainThreadDecodes() const { return mainThreadDecodes_; } // files addImage() had to decode itself
    std::vector<std::string> keys() const;

    void prepare(const std::vector<std::string>& files);
    // At least one picture, then until the budget is spent; without worker threads the decoding before
    // it takes a budget of its own.
    void uploadPrepared(double budgetSeconds);
    void releasePrepared(); // the scene that needed them is built
    bool preparing() const { return preparer_ && preparer_->busy(); }
    // The named pictures already in the cache stay there for good (a screen shown between every two
    // scenes, so that no scene switch decodes them again); names not loaded are ignored.
    void keep(const std::vector<std::string>& keys);

  private:
    TexturePtr install(TexturePreparer::Result result, bool hold);
    // A file whose bytes do not decode: counted and traced as missing, and not decoded again while it
    // holds the same bytes (the decoder has said why, once).
    TexturePtr refuseUndecodable(const std::string& file, size_t fingerprint);

    std::map<std::string, TexturePtr> textures_;
    // Names that failed to decode, with a hash of the bytes then: a file written anew is tried again.
    std::map<std::string, size_t> undecodable_;
    std::set<std::string> missed_; // names not found
    int misses_ = 0;
    int lookups_ = 0;
    int mainThreadDecodes_ = 0;
    // Names whose preparation did not decode (the worker warned), with the hash of their bytes: the
    // request that follows records the failure as a decode on this thread would.
    std::map<std::string, size_t> failedPreparing_;
    std::vector<TexturePtr> held_;
    std::vector<TexturePtr> kept_;
    std::unique_ptr<TexturePreparer> preparer_; // declared last: its workers stop first
};

} // namespace engine
