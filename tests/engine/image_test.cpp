#include "engine/image.h"

#include "engine/log.h"
#include "harness/tiff_writer.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

using engine::Image;

namespace {

using Bytes = std::vector<uint8_t>;

Image makeImage(int width, int height, Bytes pixels, bool premultiplied = false) {
    Image image;
    image.width = width;
    image.height = height;
    image.premultiplied = premultiplied;
    image.pixels = std::move(pixels);
    return image;
}

// ---- Fixtures written with libpng / libjpeg directly, so the decoder is checked against the libraries'
// own idea of each format rather than against our encoder.

struct PngSpec {
    const char* name;
    int width, height;
    int colorType, depth;
    bool interlaced = false;
    Bytes raw = {};                      // packed rows as the file stores them, before filtering
    std::vector<png_color> palette = {}; // palette images only
    Bytes paletteAlpha = {};             // tRNS for palette images
    bool hasTransparentColor = false;
    png_color_16 transparentColor = {};
    double gamma = 0;    // written as gAMA when non-zero
    Bytes expected = {}; // RGBA8
};

void appendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool writePngRows(png_structp png, png_infop info, const PngSpec& spec, Bytes& out, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    if (spec.hasTransparentColor) png_set_tRNS(png, info, nullptr, 0, &spec.transparentColor);
    if (spec.gamma > 0) png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

Bytes writePng(const PngSpec& spec) {
    const size_t rowBytes = spec.raw.size() / size_t(spec.height);
    std::vector<png_bytep> rows;
    Bytes copy = spec.raw;
    for (int y = 0; y < spec.height; ++y) rows.push_back(copy.data() + size_t(y) * rowBytes);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = writePngRows(png, info, spec, out, rows.data());
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(ok) << spec.name;
    return out;
}

struct JpegSpec {
    int width, height, components;
    J_COLOR_SPACE space;
    Bytes pixel; // one pixel of `components` bytes, repeated (or noise when empty)
    bool progressive = false;
    int restartInterval = 0; // in MCU rows; 0 for none
    Bytes app1 = {};         // written as an APP1 segment when not empty
    bool quadrants = false;  // RGB only: red, green / blue, white quarters instead of `pixel`
};

Bytes writeJpeg(const JpegSpec& spec) {
    jpeg_compress_struct cinfo = {};
    jpeg_error_mgr err = {};
    cinfo.err = jpeg_std_error(&err); // fixtures are always valid; default error handling is fine here
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(spec.width);
    cinfo.image_height = JDIMENSION(spec.height);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (spec.space == JCS_CMYK) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        cinfo.write_Adobe_marker = TRUE;
    }
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    cinfo.restart_in_rows = spec.restartInterval;
    jpeg_start_compress(&cinfo, TRUE);
    if (!spec.app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, spec.app1.data(), unsigned(spec.app1.size()));
    Bytes row(size_t(spec.width) * size_t(spec.components));
    unsigned seed = 12345;
    while (cinfo.next_scanline < cinfo.image_height) {
        for (size_t i = 0; i < row.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = spec.pixel.empty() ? uint8_t(seed >> 16) : spec.pixel[i % spec.pixel.size()];
        }
        if (spec.quadrants) {
            static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            const bool bottom = cinfo.next_scanline >= cinfo.image_height / 2;
            for (int x = 0; x < spec.width; ++x)
                std::memcpy(&row[size_t(x) * 3], colours[(bottom ? 2 : 0) + (x >= spec.width / 2)], 3);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A PNG holding only a signature, an IHDR and an IEND: enough to reach the size checks, which must
// refuse the picture before any pixel memory is asked for.
Bytes pngHeaderOnly(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&out](const char* type, const Bytes& body) {
        const uint32_t n = uint32_t(body.size());
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        const uint32_t crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
    };
    Bytes ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // RGBA8, no interlace
    chunk("IHDR", ihdr);
    chunk("IEND", {});
    return out;
}

// Varied straight-alpha picture, including colour under alpha 0, which a straight-alpha file must keep.
Image sampleImage(int width, int height) {
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 37 + y), uint8_t(y * 53), uint8_t(x * y * 11 + 7),
                                         uint8_t((x + y * width) * 29)});
    return makeImage(width, height, pixels);
}

Image decode(const Bytes& bytes) {
    return engine::decodeImage(bytes.data(), bytes.size(), "test");
}

std::vector<PngSpec> pngColourCases() {
    std::vector<PngSpec> cases;
    cases.push_back({.name = "palette 8-bit with tRNS",
                     .width = 3,
                     .height = 1,
                     .colorType = PNG_COLOR_TYPE_PALETTE,
                     .depth = 8,
                     .raw = {0, 1, 2},
                     .palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                     .paletteAlpha = {255, 128}, // entry 2 has none: opaque
                     .expected = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255}});
    cases.push_back(
        {.name = "palette 2-bit packed, width not a multiple of 4",
         .width = 5,
         .height = 1,
         .colorType = PNG_COLOR_TYPE_PALETTE,
         .depth = 2,
         .raw = {0xE4, 0xC0}, // indices 3 2 1 0 3
         .palette = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}, {40, 50, 60}},
         .expected = {40, 50, 60, 255, 0, 0, 30, 255, 0, 20, 0, 255, 10, 0, 0, 255, 40, 50, 60, 255}});
    cases.push_back({.name = "grey 1-bit, odd width",
                     .width = 3,
                     .height = 2,
                     .colorType = PNG_COLOR_TYPE_GRAY,
                     .depth = 1,
                     .raw = {0xA0, 0x40}, // 1 0 1 / 0 1 0
                     .expected = {255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255,
                                  0,   0,   0,   255, 255, 255, 255, 255, 0,   0,   0,   255}});
    cases.push_back({.name = "grey 8-bit with a transparent grey value",
                     .width = 3,
                     .height = 1,
                     .colorType = PNG_COLOR_TYPE_GRAY,
                     .depth = 8,
                     .raw = {10, 20, 30},
                     .hasTransparentColor = true,
                     .transparentColor = {.index = 0, .red = 0, .green = 0, .blue = 0, .gray = 20},
                     .expected = {10, 10, 10, 255, 20, 20, 20, 0, 30, 30, 30, 255}});
    cases.push_back({.name = "grey+alpha 16-bit",
                     .width = 2,
                     .height = 1,
                     .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
                     .depth = 16,
                     .raw = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF},
                     .expected = {255, 255, 255, 0, 128, 128, 128, 255}});
    cases.push_back({.name = "RGB 8-bit with gAMA 1.0 is not gamma-corrected",
                     .width = 2,
                     .height = 1,
                     .colorType = PNG_COLOR_TYPE_RGB,
                     .depth = 8,
                     .raw = {10, 20, 30, 200, 100, 50},
                     .gamma = 1.0,
                     .expected = {10, 20, 30, 255, 200, 100, 50, 255}});
    cases.push_back(
        {.name = "RGB 16-bit with a transparent colour",
         .width = 2,
         .height = 1,
         .colorType = PNG_COLOR_TYPE_RGB,
         .depth = 16,
         .raw = {0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
         .hasTransparentColor = true,
         .transparentColor = {.index = 0, .red = 0x1200, .green = 0x3400, .blue = 0x5600, .gray = 0},
         .expected = {0x12, 0x34, 0x56, 0, 255, 0, 0, 255}});

    // Adam7 spreads a 9x7 picture over all seven passes, some of them partial.
    Image interlaced = sampleImage(9, 7);
    cases.push_back({.name = "RGBA 8-bit interlaced",
                     .width = 9,
                     .height = 7,
                     .colorType = PNG_COLOR_TYPE_RGBA,
                     .depth = 8,
                     .interlaced = true,
                     .raw = interlaced.pixels,
                     .expected = interlaced.pixels});
    return cases;
}

TEST(ImageDecodePng, EveryColourTypeAndDepthBecomesStraightRgba8) {
    for (const PngSpec& spec : pngColourCases()) {
        SCOPED_TRACE(spec.name);
        const int warningsBefore = engine::warningCount();
        const Image image = decode(writePng(spec));
        EXPECT_EQ(engine::warningCount(), warningsBefore);
        EXPECT_EQ(image.width, spec.width);
        EXPECT_EQ(image.height, spec.height);
        EXPECT_FALSE(image.premultiplied);
        EXPECT_EQ(image.pixels, spec.expected);
    }
}

// The chunks of a PNG (type and body), and a PNG made of such chunks with their lengths and CRCs.
std::vector<std::pair<std::string, Bytes>> pngChunks(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> chunks;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const size_t length =
            size_t(png[pos]) << 24 | size_t(png[pos + 1]) << 16 | size_t(png[pos + 2]) << 8 | png[pos + 3];
        chunks.emplace_back(std::string(png.begin() + long(pos) + 4, png.begin() + long(pos) + 8),
                            Bytes(png.begin() + long(pos) + 8, png.begin() + long(pos + 8 + length)));
        pos += length + 12;
    }
    return chunks;
}
Bytes pngOfChunks(const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    for (const auto& [type, body] : chunks) {
        be32(uint32_t(body.size()));
        Bytes typed(type.begin(), type.end());
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        be32(uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    }
    return out;
}

// An APNG as animation tools write it: animation and frame control before the image data (which is the
// first frame), a second frame's data after it. Only the first frame can be shown, and the file says so
// once; a plain PNG says nothing.
TEST(ImageDecodePng, AnAnimatedPngShowsItsFirstFrameAndSaysSoOnce) {
    const Image first = sampleImage(4, 3);
    Bytes png;
    ASSERT_TRUE(engine::encodePng(first, png));
    std::vector<std::pair<std::string, Bytes>> chunks = pngChunks(png);
    ASSERT_EQ(chunks.front().first, "IHDR");
    const Bytes frameControl = {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0,  3, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0};
    Bytes secondFrame = {0, 0, 0, 2};
    for (const auto& [type, body] : chunks)
        if (type == "IDAT") secondFrame.insert(secondFrame.end(), body.begin(), body.end());
    Bytes nextControl = frameControl;
    nextControl[3] = 1;
    chunks.insert(chunks.begin() + 1, {{"acTL", {0, 0, 0, 2, 0, 0, 0, 0}}, {"fcTL", frameControl}});
    chunks.insert(chunks.end() - 1, {{"fcTL", nextControl}, {"fdAT", secondFrame}});
    const Bytes animated = pngOfChunks(chunks);

    struct Case {
        const char* name;
        const Bytes& data;
        int warnings;
    } cases[] = {
        {"plain.png", png, 0},
        {"walk.png", animated, 1},
        {"walk.png", animated, 0}, // the same file again
        {"run.png", animated, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = engine::warningCount();
        ::testing::internal::CaptureStderr();
        const Image image = engine::decodeImage(c.data.data(), c.data.size(), c.name);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(engine::warningCount(), before + c.warnings) << log;
        if (c.warnings) {
            EXPECT_NE(log.find(c.name), std::string::npos) << log;
            EXPECT_NE(log.find("only its first frame is shown"), std::string::npos) << log;
        }
        EXPECT_EQ(image.pixels, first.pixels);
    }
}

TEST(ImagePng, EncodeDecodeRoundTripKeepsStraightAlphaExactly) {
    const Image original = sampleImage(13, 6);
    Bytes png;
    ASSERT_TRUE(engine::encodePng(original, png));
    const Image decoded = decode(png);
    EXPECT_EQ(decoded.width, 13);
    EXPECT_EQ(decoded.height, 6);
    EXPECT_FALSE(decoded.premultiplied);
    EXPECT_EQ(decoded.pixels, original.pixels);

    // The picture is whole once the pixel data is in, so a file cut off inside its IEND still loads.
    const Bytes cut(png.begin(), png.end() - 6);
    EXPECT_EQ(decode(cut).pixels, original.pixels);
}

TEST(ImagePng, EncodingPremultipliedImageWritesStraightColourAndLeavesInputAlone) {
    Image premultiplied = sampleImage(5, 4);
    engine::premultiplyAlpha(premultiplied);
    const Image before = premultiplied;
    Bytes png;
    ASSERT_TRUE(engine::encodePng(premultiplied, png));
    EXPECT_EQ(premultiplied.pixels, before.pixels);
    EXPECT_TRUE(premultiplied.premultiplied);

    Image expected = premultiplied;
    engine::unpremultiplyAlpha(expected);
    const Image decoded = decode(png);
    EXPECT_FALSE(decoded.premultiplied);
    EXPECT_EQ(decoded.pixels, expected.pixels);
}

TEST(ImagePng, EncodeRefusesMalformedImagesWithOneWarning) {
    const Image cases[] = {Image{}, makeImage(2, 2, Bytes(15, 0)), makeImage(-1, 2, {}),
                           makeImage(20000, 1, Bytes(80000, 0))};
    for (const Image& image : cases) {
        SCOPED_TRACE(std::to_string(image.width) + "x" + std::to_string(image.height));
        const int warningsBefore = engine::warningCount();
        Bytes out = {1, 2, 3};
        EXPECT_FALSE(engine::encodePng(image, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(engine::warningCount(), warningsBefore + 1);
    }
}

class ImageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zirvalo_image_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ImageFiles, SaveThenLoadGivesTheSamePixelsAndLeavesNoTempFile) {
    const Image original = sampleImage(8, 3);
    const std::string path = (dir / "shot.png").string();
    {
        std::FILE* stale = std::fopen(path.c_str(), "wb"); // an older file is replaced whole
        std::fputs("old contents", stale);
        std::fclose(stale);
    }
    const int warningsBefore = engine::warningCount();
    ASSERT_TRUE(engine::savePng(path, original));
    const Image loaded = engine::loadImageFile(path);
    EXPECT_EQ(engine::warningCount(), warningsBefore);
    EXPECT_EQ(loaded.width, 8);
    EXPECT_EQ(loaded.height, 3);
    EXPECT_EQ(loaded.pixels, original.pixels);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "temp file left behind";
}

TEST_F(ImageFiles, MissingFileOrUnwritablePathFailsWithOneWarning) {
    int warningsBefore = engine::warningCount();
    EXPECT_TRUE(engine::loadImageFile((dir / "absent.png").string()).empty());
    EXPECT_EQ(engine::warningCount(), warningsBefore + 1);

    warningsBefore = engine::warningCount();
    EXPECT_FALSE(engine::savePng((dir / "no_such_dir" / "shot.png").string(), sampleImage(2, 2)));
    EXPECT_EQ(engine::warningCount(), warningsBefore + 1);

    // A directory where the file should be: the temp file is written, the rename fails and is cleaned up.
    std::filesystem::create_directories(dir / "taken.png" / "child");
    warningsBefore = engine::warningCount();
    EXPECT_FALSE(engine::savePng((dir / "taken.png").string(), sampleImage(2, 2)));
    EXPECT_EQ(engine::warningCount(), warningsBefore + 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.png.tmp"));
}

TEST(ImageDecodeJpeg, DecodesToOpaqueRgbaOfRoughlyTheRightColour) {
    struct Case {
        const char* name;
        JpegSpec spec;
        uint8_t rgb[3];
    };
    const Case cases[] = {
        {"RGB", {16, 8, 3, JCS_RGB, {200, 100, 50}}, {200, 100, 50}},
        {"RGB progressive", {16, 8, 3, JCS_RGB, {30, 160, 220}, true}, {30, 160, 220}},
        {"greyscale", {9, 9, 1, JCS_GRAYSCALE, {77}}, {77, 77, 77}},
        // Adobe stores CMYK inverted: 255 means no ink. c=255 m=128 y=0 under k=200.
        {"Adobe CMYK", {8, 8, 4, JCS_CMYK, {255, 128, 0, 200}}, {200, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = decode(writeJpeg(c.spec));
        ASSERT_EQ(image.width, c.spec.width);
        ASSERT_EQ(image.height, c.spec.height);
        ASSERT_EQ(image.pixels.size(), size_t(image.width * image.height * 4));
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(image.pixels[i + k], c.rgb[k], 4) << "pixel " << i / 4;
            EXPECT_EQ(image.pixels[i + 3], 255);
        }
    }
}

// Particle editors embed their textures as TIFF, with straight alpha and LZW in the files seen so far,
// and grey + alpha for soft round particles. Whatever the layout, the picture must reach its texture
// premultiplied exactly once: each case gives the straight picture, and the decoded one, premultiplied
// if the decoder left it straight, must equal it premultiplied.
TEST(ImageDecodeTiff, EveryLayoutReachesItsTexturePremultipliedOnce) {
    using testing_support::TiffSpec;
    const Bytes rgba = {255, 0,  0,  255, 0,  200, 100, 128, 40,  80,  120, 0,
                        10,  20, 30, 64,  90, 60,  30,  255, 250, 250, 250, 1};
    const Bytes rgb = {255, 0, 0, 0, 200, 100, 40, 80, 120, 10, 20, 30, 90, 60, 30, 250, 250, 250};
    // Grey and alpha of the same six pixels: the last one is the bright rim, 255 at alpha 1.
    const Bytes greyAlpha = {255, 255, 128, 128, 40, 0, 10, 64, 90, 255, 255, 1};
    auto rgbaOf = [](const Bytes& samples, int perPixel) {
        Bytes out;
        for (size_t i = 0; i < samples.size(); i += size_t(perPixel)) {
            const uint8_t grey = samples[i];
            if (perPixel >= 3)
                out.insert(out.end(), {samples[i], samples[i + 1], samples[i + 2]});
            else
                out.insert(out.end(), {grey, grey, grey});
            out.push_back(perPixel == 2 || perPixel == 4 ? samples[i + size_t(perPixel) - 1] : 255);
        }
        return out;
    };
    auto premultiplied = [](const Bytes& straight, int width, int height) {
        Image image = makeImage(width, height, straight);
        engine::premultiplyAlpha(image);
        return image.pixels;
    };
    auto widened = [](const Bytes& narrow) {
        std::vector<uint16_t> out;
        for (uint8_t v : narrow) out.push_back(uint16_t(v * 257));
        return out;
    };
    auto inverted = [](Bytes samples, int perPixel) {
        for (size_t i = 0; i < samples.size(); i += size_t(perPixel)) samples[i] = uint8_t(255 - samples[i]);
        return samples;
    };
    const Bytes greyOnly = {255, 128, 40, 10, 90, 250};
    // Stored bottom row first, or mirrored, under an orientation tag.
    const Bytes greyAlphaFlipped = {10, 64, 90, 255, 255, 1, 255, 255, 128, 128, 40, 0};
    const Bytes rgbFlipped = {10, 20, 30, 90, 60, 30, 250, 250, 250, 255, 0, 0, 0, 200, 100, 40, 80, 120};
    const Bytes greyAlphaMirrored = {40, 0, 128, 128, 255, 255, 255, 1, 90, 255, 10, 64};
    const Bytes greyAlphaPremultiplied = {255, 255, 64, 128, 0, 0, 3, 64, 90, 255, 1, 1};

    const Bytes rgbaExpected = premultiplied(rgba, 3, 2);
    const Bytes greyAlphaExpected = premultiplied(rgbaOf(greyAlpha, 2), 3, 2);
    struct Case {
        const char* name;
        TiffSpec spec;
        Bytes expected; // premultiplied RGBA8
    } cases[] = {
        {"RGBA straight alpha, LZW", {.samples = 4, .compression = 5, .pixels = rgba}, rgbaExpected},
        {"RGBA straight alpha, big-endian, raw",
         {.samples = 4, .bigEndian = true, .pixels = rgba},
         rgbaExpected},
        {"RGBA premultiplied alpha, deflate",
         {.samples = 4, .associatedAlpha = true, .compression = 8, .pixels = rgbaExpected},
         rgbaExpected},
        {"RGB, LZW", {.samples = 3, .compression = 5, .pixels = rgb}, rgbaOf(rgb, 3)},
        {"RGB stored bottom row first",
         {.samples = 3, .compression = 5, .pixels = rgbFlipped, .orientation = 4},
         rgbaOf(rgb, 3)},
        {"grey, 8 bits, LZW", {.samples = 1, .compression = 5, .pixels = greyOnly}, rgbaOf(greyOnly, 1)},
        {"grey, 16 bits, deflate, tiled",
         {.samples = 1, .compression = 8, .wide = widened(greyOnly), .tiled = true},
         rgbaOf(greyOnly, 1)},
        {"grey + alpha, 8 bits, LZW",
         {.samples = 2, .compression = 5, .pixels = greyAlpha},
         greyAlphaExpected},
        {"grey + alpha, 8 bits, raw, big-endian",
         {.samples = 2, .bigEndian = true, .pixels = greyAlpha},
         greyAlphaExpected},
        {"grey + alpha, 8 bits, PackBits, tiled",
         {.samples = 2, .compression = 32773, .pixels = greyAlpha, .tiled = true},
         greyAlphaExpected},
        {"grey + alpha, 8 bits, deflate, planes apart",
         {.samples = 2, .compression = 8, .pixels = greyAlpha, .separatePlanes = true},
         greyAlphaExpected},
        {"grey + alpha, 16 bits, LZW",
         {.samples = 2, .compression = 5, .wide = widened(greyAlpha)},
         greyAlphaExpected},
        {"grey + alpha, 16 bits, big-endian, tiled, planes apart",
         {.samples = 2,
          .bigEndian = true,
          .compression = 8,
          .wide = widened(greyAlpha),
          .tiled = true,
          .separatePlanes = true},
         greyAlphaExpected},
        {"grey + premultiplied alpha, 8 bits",
         {.samples = 2, .associatedAlpha = true, .compression = 5, .pixels = greyAlphaPremultiplied},
         greyAlphaExpected},
        {"grey + premultiplied alpha, 16 bits",
         {.samples = 2, .associatedAlpha = true, .compression = 5, .wide = widened(greyAlphaPremultiplied)},
         greyAlphaExpected},
        {"grey + alpha, white is zero",
         {.samples = 2, .compression = 5, .pixels = inverted(greyAlpha, 2), .whiteIsZero = true},
         greyAlphaExpected},
        {"grey + alpha stored bottom row first",
         {.samples = 2, .compression = 5, .pixels = greyAlphaFlipped, .orientation = 4},
         greyAlphaExpected},
        {"grey + alpha stored mirrored",
         {.samples = 2, .compression = 5, .pixels = greyAlphaMirrored, .orientation = 2},
         greyAlphaExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffSpec spec = c.spec;
        spec.width = 3;
        spec.height = 2;
        const Bytes file = testing_support::writeTiff(spec);
        const int warningsBefore = engine::warningCount();
        Image image = decode(file);
        EXPECT_EQ(engine::warningCount(), warningsBefore);
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        engine::premultiplyAlpha(image); // as the texture does; nothing when the decoder already did
        ASSERT_EQ(image.pixels.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(image.pixels[i], c.expected[i], 1) << "byte " << i;
    }
}

// An APP1 EXIF segment holding a first IFD with a Make tag and then the orientation tag.
Bytes exifOrientationSegment(uint16_t orientation, bool bigEndian) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](uint32_t v) {
        if (bigEndian)
            b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xffff);
        } else {
            u16(v & 0xffff);
            u16(v >> 16);
        }
    };
    const uint8_t order = bigEndian ? 'M' : 'I';
    b.insert(b.end(), {order, order});
    u16(42);
    u32(8); // first IFD right after the header
    u16(2);
    u16(0x010f), u16(2), u32(6), u32(8 + 2 + 2 * 12 + 4); // Make, ASCII, after the IFD
    u16(0x0112), u16(3), u32(1), u16(orientation), u16(0);
    u32(0); // no further IFD
    for (char ch : std::string("Phone", 6)) b.push_back(uint8_t(ch));
    return b;
}

TEST(ImageDecodeJpeg, ExifOrientationTurnsThePictureUpright) {
    // Stored 32 x 16: red | green over blue | white. Each case gives the upright size and the colour of
    // the upright picture's top-left, top-right, bottom-left and bottom-right quarters.
    enum { R, G, B, W };
    struct Case {
        const char* name;
        Bytes app1;
        int width, height;
        int corners[4];
    };
    Bytes damaged = exifOrientationSegment(6, false);
    damaged[6 + 4] = 0xf0; // the first IFD's offset points past the segment
    const Case cases[] = {
        {"no EXIF", {}, 32, 16, {R, G, B, W}},
        {"1: as stored", exifOrientationSegment(1, false), 32, 16, {R, G, B, W}},
        {"2: mirrored", exifOrientationSegment(2, false), 32, 16, {G, R, W, B}},
        {"3: half turn", exifOrientationSegment(3, true), 32, 16, {W, B, G, R}},
        {"4: flipped", exifOrientationSegment(4, false), 32, 16, {B, W, R, G}},
        {"5: transposed", exifOrientationSegment(5, true), 16, 32, {R, B, G, W}},
        {"6: turned clockwise to show", exifOrientationSegment(6, false), 16, 32, {B, R, W, G}},
        {"6, big-endian", exifOrientationSegment(6, true), 16, 32, {B, R, W, G}},
        {"7: transversed", exifOrientationSegment(7, false), 16, 32, {W, G, B, R}},
        {"8: turned anticlockwise to show", exifOrientationSegment(8, false), 16, 32, {G, W, R, B}},
        {"9: not an orientation", exifOrientationSegment(9, false), 32, 16, {R, G, B, W}},
        {"damaged EXIF", damaged, 32, 16, {R, G, B, W}},
        {"not EXIF", {'X', 'M', 'P', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 32, 16, {R, G, B, W}},
    };
    static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegSpec spec{32, 16, 3, JCS_RGB, {}};
        spec.app1 = c.app1;
        spec.quadrants = true;
        const int warningsBefore = engine::warningCount();
        const Image image = decode(writeJpeg(spec));
        EXPECT_EQ(engine::warningCount(), warningsBefore);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // Sample the middle of each quarter.
        const int xs[2] = {c.width / 4, c.width * 3 / 4}, ys[2] = {c.height / 4, c.height * 3 / 4};
        for (int q = 0; q < 4; ++q) {
            const uint8_t* p = &image.pixels[(size_t(ys[q / 2]) * size_t(c.width) + size_t(xs[q % 2])) * 4];
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], colours[c.corners[q]][k], 8) << "quarter " << q;
        }
    }
}

TEST(ImageDecodeJpeg, AMissingEndMarkerIsShownWithOneWarning) {
    struct Case {
        const char* name;
        JpegSpec spec;
        size_t cut; // bytes taken off the end
    };
    const Case cases[] = {
        {"baseline", {40, 24, 3, JCS_RGB, {}}, 2},
        {"baseline, only the last byte missing", {40, 24, 3, JCS_RGB, {}}, 1},
        {"progressive", {40, 24, 3, JCS_RGB, {}, true}, 2},
        {"restart markers", {40, 24, 3, JCS_RGB, {}, false, 1}, 2},
        {"greyscale", {17, 9, 1, JCS_GRAYSCALE, {}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes whole = writeJpeg(c.spec);
        ASSERT_EQ(whole[whole.size() - 2], 0xff);
        ASSERT_EQ(whole.back(), 0xd9);
        const Image complete = decode(whole);
        ASSERT_FALSE(complete.empty());
        const Bytes cut(whole.begin(), whole.end() - long(c.cut));
        const int warningsBefore = engine::warningCount();
        ::testing::internal::CaptureStderr();
        const Image shown = decode(cut);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(engine::warningCount(), warningsBefore + 1);
        EXPECT_NE(log.find("end marker"), std::string::npos) << log;
        EXPECT_EQ(shown.width, complete.width);
        EXPECT_EQ(shown.height, complete.height);
        EXPECT_TRUE(shown.pixels == complete.pixels) << "the same picture as with the marker";
    }
}

TEST(ImageDecode, BadDataGivesEmptyImageAndOneWarning) {
    const Bytes png = [] {
        Bytes out;
        EXPECT_TRUE(engine::encodePng(sampleImage(40, 30), out));
        return out;
    }();
    Bytes corruptPng = png;
    corruptPng[png.size() / 2] ^= 0x5A; // inside IDAT: its CRC no longer matches
    const Bytes jpeg = writeJpeg({32, 32, 3, JCS_RGB, {}});
    const Bytes progressive = writeJpeg({32, 32, 3, JCS_RGB, {}, true});
    auto prefix = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); };
    const Bytes restarts = writeJpeg({32, 32, 3, JCS_RGB, {}, false, 1});
    // Cut right before the last start-of-scan marker: every scan so far is whole, the last is missing.
    Bytes progressiveCutAfterAScan;
    for (size_t i = progressive.size() - 2; i > 0; --i)
        if (progressive[i] == 0xff && progressive[i + 1] == 0xda) {
            progressiveCutAfterAScan = prefix(progressive, i);
            break;
        }
    const Bytes tiff = testing_support::writeTiff(
        {.width = 8, .height = 8, .compression = 5, .pixels = Bytes(8 * 8 * 4, 77)});
    // Grey + alpha in deflated tiles, the first tile's data overwritten (the directory comes after it).
    Bytes greyTiles = testing_support::writeTiff({.width = 32,
                                                  .height = 32,
                                                  .samples = 2,
                                                  .compression = 8,
                                                  .pixels = Bytes(32 * 32 * 2, 90),
                                                  .tiled = true});
    std::fill(greyTiles.begin() + 8, greyTiles.begin() + 24, 0xff);

    struct Case {
        const char* name;
        Bytes data;
        const char* inWarning;
    };
    const Case cases[] = {
        {"empty", {}, "no data"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "neither"},
        {"PNG signature only", prefix(png, 8), "PNG"},
        {"PNG cut inside IHDR", prefix(png, 20), "PNG"},
        {"PNG cut inside IDAT", prefix(png, png.size() / 2), "PNG"},
        {"PNG cut just before IEND", prefix(png, png.size() - 16), "PNG"},
        {"PNG with corrupt IDAT", corruptPng, "PNG"},
        {"PNG zero width", pngHeaderOnly(0, 10), "PNG"},
        {"PNG wider than 16384", pngHeaderOnly(16385, 1), "too large"},
        {"PNG over 256 MiB", pngHeaderOnly(16384, 4097), "too large"},
        // libpng would allocate the announced 1.3 GB before finding the data short.
        {"PNG text chunk announcing 1.3 GB",
         [&png] {
             Bytes b(png.begin(), png.begin() + 33); // signature and IHDR
             b.insert(b.end(), {0x4e, 0x4e, 0x4e, 0x4e, 'z', 'T', 'X', 't', 'k', 0, 0, 'x'});
             return b;
         }(),
         "runs past the end"},
        {"JPEG signature then garbage", {0xff, 0xd8, 0xff, 0x00, 0x12, 0x34, 0x56}, "JPEG"},
        {"JPEG cut inside header", prefix(jpeg, 100), "JPEG"},
        {"JPEG cut inside scan", prefix(jpeg, jpeg.size() / 2), "truncated"},
        {"progressive JPEG cut", prefix(progressive, progressive.size() * 2 / 3), "truncated"},
        {"progressive JPEG cut after a scan", progressiveCutAfterAScan, "truncated"},
        {"JPEG with restart markers cut", prefix(restarts, restarts.size() / 2), "truncated"},
        {"JPEG cut just before its last scan row", prefix(jpeg, jpeg.size() - 40), "truncated"},
        {"JPEG wider than 16384", writeJpeg({16385, 1, 1, JCS_GRAYSCALE, {0}}), "too large"},
        {"TIFF signature then garbage", {'I', 'I', 42, 0, 0xff, 0xff, 0xff, 0x7f, 1, 2}, "TIFF"},
        {"TIFF cut inside its strips", prefix(tiff, 40), "TIFF"},
        {"grey TIFF with a damaged tile", greyTiles, "TIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int warningsBefore = engine::warningCount();
        ::testing::internal::CaptureStderr();
        const Image image =
            engine::decodeImage(c.data.empty() ? nullptr : c.data.data(), c.data.size(), c.name);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(engine::warningCount(), warningsBefore + 1);
        EXPECT_NE(log.find(c.name), std::string::npos) << log;
        EXPECT_NE(log.find(c.inWarning), std::string::npos) << log;
    }
}

// The GPU's limit (handed over by the GL thread) and a caller's own narrower one both refuse a picture by
// its header with one warning; a picture exactly at the limit still decodes.
TEST(ImageDecode, SideLimitsOfTheGpuAndOfTheCallerRefuseByHeader) {
    struct Case {
        const char* name;
        int gpuLimit, callerLimit; // 0: none
        Bytes data;
        bool refused;
    };
    const Case cases[] = {
        {"JPEG at the GPU's limit", 300, 0, writeJpeg({300, 2, 1, JCS_GRAYSCALE, {9}}), false},
        {"JPEG over the GPU's limit", 300, 0, writeJpeg({2, 301, 1, JCS_GRAYSCALE, {9}}), true},
        {"PNG over the GPU's limit", 300, 0, pngHeaderOnly(301, 1), true},
        {"PNG at the caller's limit", 0, 64,
         [] {
             Bytes out;
             EXPECT_TRUE(engine::encodePng(sampleImage(64, 3), out));
             return out;
         }(),
         false},
        {"PNG over the caller's limit", 0, 64,
         [] {
             Bytes out;
             EXPECT_TRUE(engine::encodePng(sampleImage(65, 3), out));
             return out;
         }(),
         true},
        {"JPEG over the caller's limit", 0, 64, writeJpeg({3, 65, 1, JCS_GRAYSCALE, {9}}), true},
        {"caller's limit above the GPU's", 300, 1000, writeJpeg({301, 1, 1, JCS_GRAYSCALE, {9}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::setMaxDecodeSide(c.gpuLimit);
        const int warningsBefore = engine::warningCount();
        ::testing::internal::CaptureStderr();
        const Image image = engine::decodeImage(c.data.data(), c.data.size(), c.name, c.callerLimit);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.empty(), c.refused);
        EXPECT_EQ(engine::warningCount() - warningsBefore, c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_NE(log.find("too large"), std::string::npos) << log;
        }
    }
    engine::setMaxDecodeSide(0);
    EXPECT_EQ(engine::maxDecodeSide(), engine::kMaxImageSide);
}

TEST(ImageAlpha, PremultiplyAndUnpremultiplyRoundToNearest) {
    struct Case {
        uint8_t in[4], out[4];
    };
    const Case premultiply[] = {
        {{255, 0, 0, 128}, {128, 0, 0, 128}},
        {{255, 128, 64, 64}, {64, 32, 16, 64}},
        {{100, 200, 50, 255}, {100, 200, 50, 255}},
        {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{1, 2, 3, 1}, {0, 0, 0, 1}},
        {{128, 255, 127, 1}, {1, 1, 0, 1}},
    };
    const Case unpremultiply[] = {
        {{128, 0, 0, 128}, {255, 0, 0, 128}}, {{64, 32, 16, 64}, {255, 128, 64, 64}},
        {{3, 0, 0, 7}, {109, 0, 0, 7}},       {{200, 10, 1, 0}, {0, 0, 0, 0}},
        {{200, 0, 0, 100}, {255, 0, 0, 100}}, // colour above alpha is invalid input: clamped
    };
    auto run = [](const Case* cases, size_t count, void (*convert)(Image&), bool premultipliedIn) {
        Bytes in, out;
        for (size_t i = 0; i < count; ++i) {
            in.insert(in.end(), cases[i].in, cases[i].in + 4);
            out.insert(out.end(), cases[i].out, cases[i].out + 4);
        }
        Image image = makeImage(int(count), 1, in, premultipliedIn);
        convert(image);
        EXPECT_EQ(image.pixels, out);
        EXPECT_EQ(image.premultiplied, !premultipliedIn);
        convert(image); // a second call sees the flag and does nothing
        EXPECT_EQ(image.pixels, out);
    };
    run(premultiply, std::size(premultiply), engine::premultiplyAlpha, false);
    run(unpremultiply, std::size(unpremultiply), engine::unpremultiplyAlpha, true);
}

TEST(ImageLayout, FlipReversesRowsAndKeepsTheRest) {
    const Image original =
        makeImage(2, 3, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6}, true);
    const Image flipped = engine::flippedVertically(original);
    EXPECT_EQ(flipped.width, 2);
    EXPECT_EQ(flipped.height, 3);
    EXPECT_TRUE(flipped.premultiplied);
    EXPECT_EQ(flipped.pixels,
              (Bytes{5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_TRUE(engine::flippedVertically(Image{}).empty());
}

} // namespace
