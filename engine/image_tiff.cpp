#include "engine/image_tiff.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <tiffio.h>

namespace engine {

namespace {

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    std::string error;
};

tmsize_t memRead(thandle_t h, void* out, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (n <= 0 || f->pos >= f->size) return 0;
    const size_t count = std::min(size_t(n), f->size - f->pos);
    std::memcpy(out, f->data + f->pos, count);
    f->pos += count;
    return tmsize_t(count);
}

tmsize_t memWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t memSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->size;
    const uint64_t target = base + offset;
    if (target < base) return toff_t(-1); // wrapped: a hostile offset
    f->pos = target > f->size ? f->size : size_t(target);
    return f->pos;
}

int memClose(thandle_t) {
    return 0;
}

toff_t memSize(thandle_t h) {
    return static_cast<MemoryFile*>(h)->size;
}

// No mapping: libtiff then reads through memRead, which bounds every access.
int memMap(thandle_t, void**, toff_t*) {
    return 0;
}
void memUnmap(thandle_t, void*, toff_t) {}

int keepFirstError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* f = static_cast<MemoryFile*>(user);
    if (f->error.empty()) {
        char message[256];
        std::vsnprintf(message, sizeof message, format, args);
        f->error = message;
    }
    return 1; // handled: nothing reaches libtiff's default handler (stderr)
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff's own allocations (strips, tiles) are capped like the decoded picture.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t(256) << 20;

// Grey pictures of 8 or 16 bits, with or without an alpha sample, are read here from their samples:
// libtiff's RGBA reader hands back 8-bit grey with straight alpha unchanged (though associated alpha is
// what it promises) and drops the alpha of 16-bit grey.
struct GreyLayout {
    uint16_t bits = 8;
    uint16_t samples = 1; // grey, then alpha when there is one
    bool separatePlanes = false;
    bool whiteIsZero = false;
    bool alpha = false;
    bool associatedAlpha = false;
};

bool greyLayout(TIFF* tif, GreyLayout& out) {
    uint16_t photometric = 0, bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE) return false;
    if ((bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT || samples < 1 || samples > 2) return false;
    out.bits = bits;
    out.samples = samples;
    out.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    out.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    uint16_t extraCount = 0;
    const uint16_t* extra = nullptr;
    if (samples == 2 && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount >= 1) {
        // An extra sample of unspecified meaning is no alpha, as libtiff's own reader has it.
        out.alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
        out.associatedAlpha = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return true;
}

// Puts one sample of `count` pixels (`stride` samples apart in `in`) into RGBA8 `out`: sample 0 is the
// grey, sample 1 the alpha.
void putGreySamples(const GreyLayout& g, const uint8_t* in, size_t stride, int sample, size_t count,
                    uint8_t* out) {
    for (size_t i = 0; i < count; ++i, out += 4) {
        uint32_t v;
        if (g.bits == 8) {
            v = in[i * stride];
        } else {
            uint16_t wide; // libtiff hands samples over in the machine's byte order
            std::memcpy(&wide, in + i * stride * 2, 2);
            v = (uint32_t(wide) * 255 + 32767) / 65535;
        }
        if (sample == 0)
            out[0] = out[1] = out[2] = uint8_t(v);
        else if (g.alpha && sample == 1)
            out[3] = uint8_t(v);
    }
}

// The stored rows, top row first as the file keeps them; the orientation is applied afterwards.
bool readGreySamples(TIFF* tif, const GreyLayout& g, uint32_t width, uint32_t height, Image& image,
                     std::string& error) {
    const int planes = g.separatePlanes ? g.samples : 1;
    const size_t perPixel = g.separatePlanes ? 1 : g.samples; // samples a pixel has in one plane
    const size_t sampleBytes = g.bits / 8;
    std::vector<uint8_t> buffer;
    auto putRun = [&](const uint8_t* in, int plane, size_t count, uint8_t* out) {
        for (size_t s = 0; s < perPixel; ++s)
            putGreySamples(g, in + s * sampleBytes, perPixel, plane + int(s), count, out);
    };
    if (TIFFIsTiled(tif)) {
        uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
        const uint64_t need = uint64_t(tileWidth) * tileHeight * perPixel * sampleBytes;
        if (tileWidth == 0 || tileHeight == 0 || need > uint64_t(kMaxSingleAlloc) ||
            uint64_t(TIFFTileSize64(tif)) < need) {
            error = "bad TIFF tile size";
            return false;
        }
        buffer.resize(size_t(TIFFTileSize64(tif)));
        for (int plane = 0; plane < planes; ++plane)
            for (uint32_t ty = 0; ty < height; ty += tileHeight)
                for (uint32_t tx = 0; tx < width; tx += tileWidth) {
                    if (TIFFReadTile(tif, buffer.data(), tx, ty, 0, uint16_t(plane)) < 0) return false;
                    const uint32_t rows = std::min(tileHeight, height - ty);
                    const uint32_t columns = std::min(tileWidth, width - tx);
                    for (uint32_t r = 0; r < rows; ++r)
                        putRun(buffer.data() + size_t(r) * tileWidth * perPixel * sampleBytes, plane, columns,
                               image.pixels.data() + ((size_t(ty) + r) * width + tx) * 4);
                }
        return true;
    }
    const uint64_t need = uint64_t(width) * perPixel * sampleBytes;
    if (uint64_t(TIFFScanlineSize64(tif)) < need || need > uint64_t(kMaxSingleAlloc)) {
        error = "bad TIFF row size";
        return false;
    }
    buffer.resize(size_t(TIFFScanlineSize64(tif)));
    // Scanlines are read in order, one whole plane after the other.
    for (int plane = 0; plane < planes; ++plane)
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tif, buffer.data(), y, uint16_t(plane)) < 0) return false;
            putRun(buffer.data(), plane, width, image.pixels.data() + size_t(y) * width * 4);
        }
    return true;
}

// Turns the stored rows upright the way libtiff's RGBA reader does, so that grey and colour pictures of
// one orientation agree: mirrored, flipped or both (the transposing orientations as their unturned
// counterparts).
void orientGrey(TIFF* tif, uint32_t width, uint32_t height, Image& image) {
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    const bool mirror = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                        orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    const bool flip = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                      orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels.data());
    if (mirror)
        for (uint32_t y = 0; y < height; ++y)
            std::reverse(pixels + size_t(y) * width, pixels + size_t(y + 1) * width);
    if (flip)
        for (uint32_t y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels + size_t(y) * width, pixels + size_t(y + 1) * width,
                             pixels + size_t(height - 1 - y) * width);
}

bool readGrey(TIFF* tif, const GreyLayout& g, uint32_t width, uint32_t height, Image& image,
              std::string& error, MemoryFile& file) {
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    if (!readGreySamples(tif, g, width, height, image, error)) {
        if (error.empty()) error = file.error.empty() ? "damaged TIFF pixel data" : file.error;
        return false;
    }
    if (g.whiteIsZero) {
        // Associated alpha scales the stored whiteness too: grey times alpha is alpha minus it.
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            const uint8_t top = g.associatedAlpha ? image.pixels[i + 3] : 255;
            const uint8_t v = uint8_t(top - std::min(image.pixels[i], top));
            image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = v;
        }
    }
    orientGrey(tif, width, height, image);
    image.premultiplied = g.associatedAlpha;
    return true;
}

} // namespace

bool hasTiffSignature(const uint8_t* data, size_t size) {
    if (!data || size < 4) return false;
    return (data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0) ||
           (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43));
}

Image decodeTiff(const uint8_t* data, size_t size, const char* (*sizeProblem)(uint64_t, uint64_t),
                 std::string& error) {
    MemoryFile file{data, size, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        error = "out of memory creating the TIFF reader";
        return {};
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepFirstError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAlloc);
    // "m": never map the file.
    TIFF* tif = TIFFClientOpenExt("<memory>", "rm", &file, memRead, memWrite, memSeek, memClose, memSize,
                                  memMap, memUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        error = file.error.empty() ? "not a readable TIFF" : file.error;
        return {};
    }

    Image image;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    char why[1024] = {};
    if (const char* problem = sizeProblem(width, height)) {
        error = problem;
    } else if (!TIFFRGBAImageOK(tif, why)) {
        error = std::string("unsupported TIFF layout (") + why + ")";
    } else {
        try {
            image.pixels.resize(size_t(width) * height * 4);
        } catch (const std::bad_alloc&) {
            error = "out of memory for the pixels";
        }
    }
    GreyLayout grey;
    const bool isGrey = error.empty() && greyLayout(tif, grey);
    if (isGrey) {
        readGrey(tif, grey, width, height, image, error, file);
    } else if (error.empty()) {
        // The raster is one packed 32-bit word a pixel; the vector's storage is suitably aligned.
        auto* raster = reinterpret_cast<uint32_t*>(image.pixels.data());
        if (!TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1)) {
            error = file.error.empty() ? "damaged TIFF pixel data" : file.error;
        } else {
            for (size_t i = 0; i < size_t(width) * height; ++i) {
                const uint32_t p = raster[i];
                uint8_t* out = image.pixels.data() + i * 4;
                out[0] = uint8_t(TIFFGetR(p));
                out[1] = uint8_t(TIFFGetG(p));
                out[2] = uint8_t(TIFFGetB(p));
                out[3] = uint8_t(TIFFGetA(p));
            }
            image.premultiplied = true;
        }
    }
    TIFFClose(tif);
    if (!error.empty()) return {};
    image.width = int(width);
    image.height = int(height);
    return image;
}

} // namespace engine
