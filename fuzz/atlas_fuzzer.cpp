// Text texture atlases, read as they are for drawing: pages without a size line take a picture size
// (here a fixed one), so that placing their regions is fuzzed too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/skeleton/texture_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TextureAtlas atlas;
    std::string error;
    const auto pictureSize = [](const engine::AtlasPage&, int& width, int& height) {
        width = 256;
        height = 128;
        return true;
    };
    if (engine::readTextureAtlas(std::string_view(reinterpret_cast<const char*>(data), size), "pages/",
                                 pictureSize, atlas, error)) {
        for (const engine::AtlasRegion& region : atlas.regions) atlas.findRegion(region.name);
    }
    return 0;
}
