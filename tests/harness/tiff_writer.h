// Writes small TIFF files with libtiff itself, so that the decoder is checked against the library's own
// idea of the format rather than against bytes we laid out.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct TiffSpec {
    int width = 0, height = 0;
    int samples = 4;              // 3 (RGB) or 4 (RGBA)
    bool associatedAlpha = false; // the fourth sample is premultiplied alpha, else straight
    bool bigEndian = false;       // "MM" byte order
    uint16_t compression = 1;     // a TIFF compression tag value: 1 none, 5 LZW, 8 deflate
    std::vector<uint8_t> pixels;  // width * height * samples bytes, rows top first
};

std::vector<uint8_t> writeTiff(const TiffSpec& spec);

} // namespace testing_support
