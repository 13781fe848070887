#include "engine/image_tiff.h"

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
    if (error.empty()) {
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
        }
    }
    TIFFClose(tif);
    if (!error.empty()) return {};
    image.width = int(width);
    image.height = int(height);
    image.premultiplied = true;
    return image;
}

} // namespace engine
