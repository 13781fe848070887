// Skeleton JSON with its atlas. The input is the JSON, then a line "%%atlas%%", then the atlas; without
// that line the whole input is the JSON and the atlas is a small fixed one, so the JSON side gets far.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace {
constexpr std::string_view kSeparator = "\n%%atlas%%\n";
constexpr std::string_view kFixedAtlas = "page.png\n"
                                         "size: 64,64\n"
                                         "format: RGBA8888\n"
                                         "filter: Linear,Linear\n"
                                         "repeat: none\n"
                                         "head\n"
                                         "  rotate: false\n"
                                         "  xy: 0, 0\n"
                                         "  size: 32, 32\n"
                                         "  orig: 32, 32\n"
                                         "  offset: 0, 0\n"
                                         "  index: -1\n"
                                         "body\n"
                                         "  rotate: 90\n"
                                         "  xy: 32, 0\n"
                                         "  size: 16, 32\n"
                                         "  orig: 20, 40\n"
                                         "  offset: 2, 4\n"
                                         "  index: -1\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find(kSeparator);
    const std::string_view json = cut == std::string_view::npos ? input : input.substr(0, cut);
    const std::string_view atlas =
        cut == std::string_view::npos ? kFixedAtlas : input.substr(cut + kSeparator.size());
    engine::loadSkeleton(json, atlas, 0.5f, "fuzz.json");
    return 0;
}
