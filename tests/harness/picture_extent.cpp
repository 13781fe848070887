#include "harness/picture_extent.h"

#include <algorithm>
#include <limits>

namespace testing_support {

engine::Rect worldExtentWithin(const engine::Node& sprite, const std::string& picture,
                               const std::function<bool(const uint8_t* rgba)>& keep, float minX, float maxX) {
    const engine::Image img = engine::loadImageFile(std::string(ZIRVALO_ASSET_DIR) + "/" + picture);
    const engine::Affine toWorld = sprite.nodeToWorldTransform();
    const engine::Size content = sprite.getContentSize();
    const float sx = img.width ? content.width / img.width : 0,
                sy = img.height ? content.height / img.height : 0;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!keep(&img.pixels[(static_cast<size_t>(y) * img.width + x) * 4])) continue;
            // Picture rows run top first; the node's space has y up.
            const engine::Vec2 w = toWorld.apply({(x + 0.5f) * sx, (img.height - y - 0.5f) * sy});
            if (w.x < minX || w.x > maxX) continue;
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
    if (x1 < x0) return {};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

engine::Rect worldExtent(const engine::Node& sprite, const std::string& picture,
                         const std::function<bool(const uint8_t* rgba)>& keep) {
    return worldExtentWithin(sprite, picture, keep, -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::max());
}

} // namespace testing_support
