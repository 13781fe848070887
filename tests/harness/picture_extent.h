// Where a sprite's picture puts chosen pixels on screen: the picture file is read from the asset pack
// and each of its pixels carried through the sprite's node-to-world transform (as drawn, flips aside).
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace testing_support {

// The world box around the centres of the pixels of `picture` (as `sprite` shows it) for which `keep`
// answers true, given straight RGBA; a box of no size when none does.
engine::Rect worldExtent(const engine::Node& sprite, const std::string& picture,
                         const std::function<bool(const uint8_t* rgba)>& keep);
// The same for every pixel whose world x lies within [minX, maxX].
engine::Rect worldExtentWithin(const engine::Node& sprite, const std::string& picture,
                               const std::function<bool(const uint8_t* rgba)>& keep, float minX, float maxX);

// The stand-in backgrounds' garland beads, hanging on their strings below the row of flowers.
inline bool isGarlandBead(const uint8_t* p) {
    return p[3] > 200 && p[0] > 240 && p[1] > 200 && p[1] < 232 && p[2] > 55 && p[2] < 100;
}

} // namespace testing_support
