#include "engine/image_exif.h"

#include <cstring>
#include <utility>

namespace engine {

int exifOrientation(const uint8_t* data, size_t size) {
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || size < 6 + 8 || std::memcmp(data, kExif, 6) != 0) return 0;
    const uint8_t* tiff = data + 6;
    const size_t n = size - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 0;
    auto u16 = [&](size_t at) -> uint32_t {
        return little ? uint32_t(tiff[at]) | uint32_t(tiff[at + 1]) << 8
                      : uint32_t(tiff[at]) << 8 | uint32_t(tiff[at + 1]);
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return 0;
    const uint32_t ifd = u32(4);
    if (ifd > n || n - ifd < 2) return 0;
    const uint32_t entries = u16(ifd);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        if (entry + 12 > n) return 0;
        if (u16(entry) != 0x0112) continue;
        // SHORT, count 1: the value sits in the first two bytes of the value field.
        if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 0;
        const uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 0;
    }
    return 0;
}

void applyExifOrientation(Image& image, int orientation) {
    if (orientation < 2 || orientation > 8 || image.empty()) return;
    const int w = image.width, h = image.height;
    const bool swap = orientation >= 5;
    const int outW = swap ? h : w, outH = swap ? w : h;
    std::vector<uint8_t> out(image.pixels.size());
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            // The stored pixel shown at (x, y) of the upright picture.
            int sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break; // mirrored left to right
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break; // half a turn
            case 4:
                sy = h - 1 - y;
                break; // mirrored top to bottom
            case 5:
                sx = y, sy = x;
                break; // transposed
            case 6:
                sx = y, sy = h - 1 - x;
                break; // stored a quarter turn anticlockwise
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break; // transversed
            case 8:
                sx = w - 1 - y, sy = x;
                break; // stored a quarter turn clockwise
            }
            std::memcpy(out.data() + (size_t(y) * outW + x) * 4,
                        image.pixels.data() + (size_t(sy) * w + sx) * 4, 4);
        }
    }
    image.pixels = std::move(out);
    image.width = outW;
    image.height = outH;
}

} // namespace engine
