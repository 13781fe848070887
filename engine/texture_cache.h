// TextureCache: pictures loaded once by name and shared. Missing or undecodable files give no texture
// and one warning per file.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/texture.h"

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

  private:
    std::map<std::string, TexturePtr> textures_;
    // Names that failed to decode, with a hash of the bytes then: a file written anew is tried again.
    std::map<std::string, size_t> undecodable_;
    std::set<std::string> missed_; // names not found
    int misses_ = 0;
    int lookups_ = 0;
};

} // namespace engine
