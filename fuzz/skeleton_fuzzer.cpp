// Skeleton JSON with its atlas. The input is the JSON, then a line "%%atlas%%", then the atlas; without
// that line the whole input is the JSON and the atlas is a small fixed one, so the JSON side gets far.
// What loads is posed too (its constraints in order, every skin, a few steps of its first animations).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/skeleton/skeleton_animation_state.h"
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
    engine::SkeletonData skeleton = engine::loadSkeleton(json, atlas, 0.5f, "fuzz.json");
    if (!skeleton.valid()) return 0;
    engine::SkeletonAnimationState state(std::move(skeleton));
    engine::SkeletonDrawList list;
    const engine::SkeletonData& d = state.data();
    for (size_t skin = 0; skin < d.skins.size() && skin < 3; ++skin) {
        state.setSkin(d.skins[skin].name);
        for (size_t a = 0; a < d.animations.size() && a < 3; ++a) {
            state.setAnimation(d.animations[a].name, true);
            for (float dt : {0.0f, 0.3f, 0.7f}) {
                state.update(dt);
                state.computeDrawList(list);
            }
        }
    }
    return 0;
}
