#include "harness/tiff_writer.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

namespace {

// One plane's (or, contiguous, all samples') values of a block of pixels, in the file's sample size.
std::vector<uint8_t> block(const TiffSpec& spec, int x0, int y0, int width, int height, int plane) {
    const bool wide = !spec.wide.empty();
    const int perPixel = spec.separatePlanes ? 1 : spec.samples;
    std::vector<uint8_t> out;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            for (int s = 0; s < perPixel; ++s) {
                const bool inside = x < spec.width && y < spec.height;
                const size_t at = (size_t(y) * size_t(spec.width) + size_t(x)) * size_t(spec.samples) +
                                  size_t(spec.separatePlanes ? plane : s);
                if (!wide) {
                    out.push_back(inside ? spec.pixels[at] : 0);
                } else {
                    const uint16_t v = inside ? spec.wide[at] : 0; // handed over in the machine's order
                    uint8_t bytes[2];
                    std::memcpy(bytes, &v, 2);
                    out.insert(out.end(), bytes, bytes + 2);
                }
            }
    return out;
}

} // namespace

std::vector<uint8_t> writeTiff(const TiffSpec& spec) {
    static int serial = 0;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("zirvalo-tiff-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tif");
    TIFF* tif = TIFFOpen(path.c_str(), spec.bigEndian ? "wb" : "wl");
    EXPECT_NE(tif, nullptr);
    if (!tif) return {};
    const bool grey = spec.samples <= 2;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(spec.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(spec.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spec.samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(spec.wide.empty() ? 8 : 16));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 uint16_t(!grey              ? PHOTOMETRIC_RGB
                          : spec.whiteIsZero ? PHOTOMETRIC_MINISWHITE
                                             : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 uint16_t(spec.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, spec.orientation);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
    if (spec.samples == 2 || spec.samples == 4) {
        const uint16_t extra = spec.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    const int planes = spec.separatePlanes ? spec.samples : 1;
    if (spec.tiled) {
        constexpr int kTile = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(kTile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(kTile));
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < spec.height; y += kTile)
                for (int x = 0; x < spec.width; x += kTile) {
                    std::vector<uint8_t> tile = block(spec, x, y, kTile, kTile, plane);
                    EXPECT_GE(TIFFWriteTile(tif, tile.data(), uint32_t(x), uint32_t(y), 0, uint16_t(plane)),
                              0);
                }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(2)); // several strips even for small pictures
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < spec.height; ++y) {
                std::vector<uint8_t> row = block(spec, 0, y, spec.width, 1, plane);
                EXPECT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), uint16_t(plane)), 1);
            }
    }
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

} // namespace testing_support
