// Text texture atlases.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/skeleton/texture_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TextureAtlas atlas;
    std::string error;
    if (engine::parseTextureAtlas(std::string_view(reinterpret_cast<const char*>(data), size), atlas,
                                  error)) {
        for (const engine::AtlasRegion& region : atlas.regions) atlas.findRegion(region.name);
    }
    return 0;
}
