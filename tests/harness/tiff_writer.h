// Writes small TIFF files with libtiff itself, so that the decoder is checked against the library's own
// idea of the format rather than against bytes we laid out.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct TiffSpec {
    int width = 0, height = 0;
    int samples = 4;               // 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA)
    bool associatedAlpha = false;  // the last sample is premultiplied alpha, else straight
    bool bigEndian = false;        // "MM" byte order
    uint16_t compression = 1;      // a TIFF compression tag value: 1 none, 5 LZW, 8 deflate, 32773 PackBits
    std::vector<uint8_t> pixels{}; // width * height * samples bytes, rows top first (8-bit samples)
    std::vector<uint16_t> wide{};  // the same for 16-bit samples; when given, the file has 16 bits a sample
    bool tiled = false;            // 16 x 16 tiles instead of strips of two rows
    bool separatePlanes = false;   // each sample in a plane of its own
    bool whiteIsZero = false;      // grey stored inverted
    uint16_t orientation = 1;      // the orientation tag; the samples are written as stored
};

std::vector<uint8_t> writeTiff(const TiffSpec& spec);

} // namespace testing_support
