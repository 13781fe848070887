#include "harness/shot_match.h"

#include <cstdlib>

namespace testing_support {

namespace {

// Summed over the colour channels, 0 to 765.
int channelDistance(const engine::Image& a, const engine::Image& b, size_t pixel) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(a.pixels[pixel * 4 + c]) - int(b.pixels[pixel * 4 + c]));
    return d;
}

// Below this the two renderings count as showing the same thing there (filtering and blending noise).
constexpr int kClearlyDifferent = 90;

} // namespace

Match matchWhereTheyDiffer(const engine::Image& shot, const engine::Image& chosen,
                           const engine::Image& other) {
    Match m;
    const size_t pixels = size_t(chosen.width) * size_t(chosen.height);
    if (shot.pixels.size() < pixels * 4 || other.pixels.size() < pixels * 4) return m;
    size_t nearer = 0;
    for (size_t p = 0; p < pixels; ++p) {
        if (channelDistance(chosen, other, p) < kClearlyDifferent) continue;
        ++m.region;
        if (channelDistance(shot, chosen, p) < channelDistance(shot, other, p)) ++nearer;
    }
    m.nearerChosen = m.region ? double(nearer) / double(m.region) : 0;
    return m;
}

} // namespace testing_support
