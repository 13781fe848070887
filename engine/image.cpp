#include "engine/image.h"

#include "engine/image_exif.h"
#include "engine/image_tiff.h"
#include "engine/log.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

// Both C libraries report fatal errors by longjmp. Each function that calls setjmp below works only on
// plain structs owned by its caller, so a longjmp never skips a C++ destructor; every std::vector is
// sized by the caller between two such calls, where an exception can unwind normally.

namespace engine {

namespace {

const char* kModule = "image";

void warnDecode(const char* name, const std::string& why) {
    logWarning(kModule, std::string(name && *name ? name : "<memory>") + ": " + why);
}

// Checked before any pixel buffer is allocated.
const char* sizeProblem(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) return "has no pixels";
    if (width > uint64_t(kMaxImageSide) || height > uint64_t(kMaxImageSide))
        return "is too large (over 16384 pixels on a side)";
    if (width * height * 4 > kMaxImageBytes) return "is too large (over 256 MiB decoded)";
    return nullptr;
}

std::atomic<int> gpuMaxSide{0};

// The side limit of one decode: the GPU's, narrowed by the caller's.
int sideLimit(int callerMaxSide) {
    const int limit = maxDecodeSide();
    return callerMaxSide > 0 && callerMaxSide < limit ? callerMaxSide : limit;
}

// sizeProblem, and then the side limit of this decode. The message lives with the thread, as decoding
// may run on several.
const char* sizeProblemWithin(uint64_t width, uint64_t height, int maxSide) {
    if (const char* problem = sizeProblem(width, height)) return problem;
    if (width <= uint64_t(maxSide) && height <= uint64_t(maxSide)) return nullptr;
    thread_local char message[96];
    std::snprintf(message, sizeof message, "is too large (%llu x %llu, over %d pixels on a side)",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), maxSide);
    return message;
}

// The TIFF reader takes its size check as a plain function: this decode's limit rides along per thread.
thread_local int tiffMaxSide = kMaxImageSide;
const char* tiffSizeProblem(uint64_t width, uint64_t height) {
    return sizeProblemWithin(width, height, tiffMaxSide);
}

// ---- PNG reading ------------------------------------------------------------------------------------

struct PngReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
    int maxSide = kMaxImageSide;
    char error[256] = {};
};

void pngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->error, sizeof reader->error, "%s", message ? message : "unknown PNG error");
    png_longjmp(png, 1);
}

// Ancillary-chunk complaints (odd iCCP profiles and the like) do not stop a load.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->pos) png_error(png, "data is truncated");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

// Reads the header and sets the transforms that turn every colour type and depth into RGBA8. No gamma
// or colour-space conversion: the bytes in the file are the bytes we draw.
bool pngReadHeader(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, pngRead);
    png_read_info(r.png, r.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (const char* problem = sizeProblemWithin(width, height, r.maxSide)) {
        std::snprintf(r.error, sizeof r.error, "%s", problem);
        return false;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    const bool hasTrns = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    if (hasTrns) png_set_tRNS_to_alpha(r.png);
    if (depth == 16) png_set_scale_16(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);

    if (png_get_bit_depth(r.png, r.info) != 8 || png_get_channels(r.png, r.info) != 4 ||
        png_get_rowbytes(r.png, r.info) != size_t(width) * 4) {
        std::snprintf(r.error, sizeof r.error, "unsupported PNG layout");
        return false;
    }
    r.width = width;
    r.height = height;
    return true;
}

bool pngReadPixels(PngReader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

// What follows the pixels (text, IEND) is only checked for form; a file cut off after its image data
// still shows the whole picture, so that is accepted.
void pngReadEnd(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return;
    png_read_end(r.png, nullptr);
}

// The IHDR must come first, so its size can be refused before libpng reads (and buffers) anything else.
const char* pngHeaderSizeProblem(const uint8_t* data, size_t size, int maxSide) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return nullptr; // libpng will say what is wrong
    auto be32 = [](const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    return sizeProblemWithin(be32(data + 16), be32(data + 20), maxSide);
}

// libpng allocates a chunk's whole announced length before it reads the chunk, so a few bytes can ask for
// a gigabyte. A chunk that runs past the end of the data cannot be read anyway: one before the image data
// refuses the picture (false); one after it ends the data there (`readable`), since a file cut off after
// its image data still shows the whole picture. Image data itself is read piecewise and is left alone.
// `animated`: an animation control chunk comes before the image data (an APNG, whose frames libpng skips).
bool pngChunksFit(const uint8_t* data, size_t size, size_t& readable, bool& animated) {
    readable = size;
    animated = false;
    bool pastImageData = false;
    for (uint64_t pos = 8; pos + 8 <= size;) {
        const uint64_t length = uint64_t(data[pos]) << 24 | uint64_t(data[pos + 1]) << 16 |
                                uint64_t(data[pos + 2]) << 8 | data[pos + 3];
        const bool imageData = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
        animated = animated || (!pastImageData && std::memcmp(data + pos + 4, "acTL", 4) == 0);
        pastImageData = pastImageData || imageData;
        if (!imageData && length + 12 > size - pos) {
            if (!pastImageData) return false;
            readable = size_t(pos);
            return true;
        }
        pos += length + 12;
    }
    return true;
}

Image decodePng(const uint8_t* data, size_t size, const char* name, int maxSide) {
    if (const char* problem = pngHeaderSizeProblem(data, size, maxSide)) {
        warnDecode(name, std::string("bad PNG: ") + problem);
        return {};
    }
    size_t readable = size;
    bool animated = false;
    if (!pngChunksFit(data, size, readable, animated)) {
        warnDecode(name, "bad PNG: a chunk runs past the end of the data");
        return {};
    }
    PngReader r;
    r.maxSide = maxSide;
    r.data = data;
    r.size = readable;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngError, pngWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        png_destroy_read_struct(&r.png, &r.info, nullptr);
        warnDecode(name, "out of memory creating the PNG reader");
        return {};
    }

    Image image;
    bool ok = pngReadHeader(r);
    if (ok) {
        std::vector<png_bytep> rows;
        try {
            image.pixels.resize(size_t(r.width) * r.height * 4);
            rows.resize(r.height);
        } catch (const std::bad_alloc&) {
            std::snprintf(r.error, sizeof r.error, "out of memory for %ux%u pixels", r.width, r.height);
            ok = false;
        }
        if (ok) {
            for (png_uint_32 y = 0; y < r.height; ++y)
                rows[y] = image.pixels.data() + size_t(y) * r.width * 4;
            ok = pngReadPixels(r, rows.data());
        }
        if (ok) pngReadEnd(r);
    }
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (!ok) {
        warnDecode(name, std::string("bad PNG: ") + r.error);
        return {};
    }
    image.width = int(r.width);
    image.height = int(r.height);
    if (animated) {
        const std::string shown = name && *name ? name : "<memory>";
        logWarningOnce(kModule, "animated " + shown,
                       shown + ": an animated PNG; only its first frame is shown");
    }
    return image;
}

// ---- JPEG reading -----------------------------------------------------------------------------------

struct JpegReader {
    jpeg_decompress_struct cinfo = {};
    jpeg_error_mgr errorManager = {};
    std::jmp_buf jump = {};
    bool endReached = false;  // the data ran out before an end marker
    bool dataMissing = false; // ... and the scan still wanted more of it
    bool adobeCmyk = false;   // output is CMYK, converted to RGB here
    int orientation = 0;      // EXIF orientation, 0 when none is given
    int maxSide = kMaxImageSide;
    char error[JMSG_LENGTH_MAX] = {};
};

JpegReader* jpegReader(j_common_ptr cinfo) {
    // errorManager is a member of JpegReader, which is standard layout; recover the owner from it.
    return reinterpret_cast<JpegReader*>(reinterpret_cast<char*>(cinfo->err) -
                                         offsetof(JpegReader, errorManager));
}

void jpegErrorExit(j_common_ptr cinfo) {
    JpegReader* reader = jpegReader(cinfo);
    // Running out of data usually surfaces as some later complaint about the padding; name the cause.
    if (reader->endReached)
        std::snprintf(reader->error, sizeof reader->error, "data is truncated");
    else
        cinfo->err->format_message(cinfo, reader->error);
    std::longjmp(reader->jump, 1);
}

// libjpeg pads a stream that stops early with a fake end marker and carries on. A stream that lacks only
// its end marker decodes completely; one cut inside its picture data then finds the marker where it
// wanted more data (or a restart marker), which is what tells the two apart. Other warnings are
// recoverable and stay quiet.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    JpegReader* reader = jpegReader(cinfo);
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF)
        reader->endReached = true;
    else if (reader->endReached && (code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC))
        reader->dataMissing = true;
}

// A progressive picture is complete when every coefficient has had its last refinement.
bool progressiveScansComplete(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return true;
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] != 0) return false;
    return true;
}

bool jpegReadHeader(JpegReader& r, const uint8_t* data, size_t size) {
    if (setjmp(r.jump)) return false;
    jpeg_create_decompress(&r.cinfo);
    // Progressive files keep every coefficient until the end; bound that like the decoded pixels.
    r.cinfo.mem->max_memory_to_use = long(2 * kMaxImageBytes);
    jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&r.cinfo, JPEG_APP0 + 1, 0xffff); // EXIF
    jpeg_read_header(&r.cinfo, TRUE);
    if (r.endReached) {
        std::snprintf(r.error, sizeof r.error, "data is truncated");
        return false;
    }
    for (jpeg_saved_marker_ptr m = r.cinfo.marker_list; m && !r.orientation; m = m->next)
        if (m->marker == JPEG_APP0 + 1) r.orientation = exifOrientation(m->data, m->data_length);
    if (const char* problem = sizeProblemWithin(r.cinfo.image_width, r.cinfo.image_height, r.maxSide)) {
        std::snprintf(r.error, sizeof r.error, "%s", problem);
        return false;
    }
    const J_COLOR_SPACE in = r.cinfo.jpeg_color_space;
    r.adobeCmyk = in == JCS_CMYK || in == JCS_YCCK;
    r.cinfo.out_color_space = r.adobeCmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&r.cinfo);
    if (r.cinfo.output_components != 4) {
        std::snprintf(r.error, sizeof r.error, "unsupported JPEG layout");
        return false;
    }
    return true;
}

bool jpegReadPixels(JpegReader& r, uint8_t* pixels) {
    if (setjmp(r.jump)) return false;
    const size_t stride = size_t(r.cinfo.output_width) * 4;
    while (r.cinfo.output_scanline < r.cinfo.output_height && !r.dataMissing) {
        JSAMPROW row = pixels + size_t(r.cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    if (r.dataMissing || (r.endReached && !progressiveScansComplete(r.cinfo))) {
        std::snprintf(r.error, sizeof r.error, "data is truncated");
        return false;
    }
    jpeg_finish_decompress(&r.cinfo);
    if (r.dataMissing) {
        std::snprintf(r.error, sizeof r.error, "data is truncated");
        return false;
    }
    return true;
}

// Adobe writes CMYK JPEGs inverted (255 = no ink), which is what libjpeg hands back.
void cmykToRgba(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned k = pixels[i + 3];
        for (int c = 0; c < 3; ++c) pixels[i + c] = uint8_t((pixels[i + c] * k + 127) / 255);
        pixels[i + 3] = 255;
    }
}

Image decodeJpeg(const uint8_t* data, size_t size, const char* name, int maxSide) {
    JpegReader r;
    r.maxSide = maxSide;
    r.cinfo.err = jpeg_std_error(&r.errorManager);
    r.errorManager.error_exit = jpegErrorExit;
    r.errorManager.emit_message = jpegEmitMessage;

    Image image;
    bool ok = jpegReadHeader(r, data, size);
    if (ok) {
        try {
            image.pixels.resize(size_t(r.cinfo.output_width) * r.cinfo.output_height * 4);
        } catch (const std::bad_alloc&) {
            std::snprintf(r.error, sizeof r.error, "out of memory for %ux%u pixels", r.cinfo.output_width,
                          r.cinfo.output_height);
            ok = false;
        }
        if (ok) ok = jpegReadPixels(r, image.pixels.data());
    }
    const int width = int(r.cinfo.output_width), height = int(r.cinfo.output_height);
    jpeg_destroy_decompress(&r.cinfo);
    if (!ok) {
        warnDecode(name, std::string("bad JPEG: ") + r.error);
        return {};
    }
    if (r.adobeCmyk) cmykToRgba(image.pixels);
    image.width = width;
    image.height = height;
    if (r.endReached)
        warnDecode(name, "JPEG has no end marker; its picture data is complete, so it is shown");
    applyExifOrientation(image, r.orientation);
    return image;
}

// ---- PNG writing ------------------------------------------------------------------------------------

struct PngWriter {
    std::vector<uint8_t>* out = nullptr;
    bool outOfMemory = false;
    char error[256] = {};
};

void pngWriteError(png_structp png, png_const_charp message) {
    auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(writer->error, sizeof writer->error, "%s", message ? message : "unknown PNG error");
    png_longjmp(png, 1);
}

// Runs inside libpng: an exception must not cross it, so a failed append is only noted.
void pngWrite(png_structp png, png_bytep data, size_t length) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    if (writer->outOfMemory) return;
    try {
        writer->out->insert(writer->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        writer->outOfMemory = true;
    }
}

void pngFlush(png_structp) {}

bool pngWriteImage(png_structp png, png_infop info, PngWriter& w, int width, int height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &w, pngWrite, pngFlush);
    // Saving happens on the main thread (photos, screenshots): on a full-screen picture zlib level 3 with
    // two filters to choose from is about 4x faster than libpng's defaults for files about 12% larger.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool isWellFormed(const Image& image) {
    return !image.empty() && !sizeProblem(uint64_t(image.width), uint64_t(image.height)) &&
           image.pixels.size() == size_t(image.width) * size_t(image.height) * 4;
}

} // namespace

// ---- Public interface -------------------------------------------------------------------------------

void setMaxDecodeSide(int pixels) {
    gpuMaxSide.store(pixels, std::memory_order_relaxed);
}

int maxDecodeSide() {
    const int gpu = gpuMaxSide.load(std::memory_order_relaxed);
    return gpu > 0 && gpu < kMaxImageSide ? gpu : kMaxImageSide;
}

Image decodeImage(const uint8_t* data, size_t size, const char* nameForLog, int maxSide) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size == 0) {
        warnDecode(nameForLog, "no data");
        return {};
    }
    const int limit = sideLimit(maxSide);
    if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0) return decodePng(data, size, nameForLog, limit);
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return decodeJpeg(data, size, nameForLog, limit);
    if (hasTiffSignature(data, size)) {
        std::string error;
        tiffMaxSide = limit;
        Image image = decodeTiff(data, size, tiffSizeProblem, error);
        if (image.empty()) warnDecode(nameForLog, "bad TIFF: " + error);
        return image;
    }
    warnDecode(nameForLog, "neither PNG, JPEG nor TIFF");
    return {};
}

Image loadImageFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        logWarning(kModule, path + ": cannot open (" + std::strerror(errno) + ")");
        return {};
    }
    std::vector<uint8_t> bytes;
    bool readOk = true;
    try {
        uint8_t chunk[64 * 1024];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        readOk = !std::ferror(file);
    } catch (const std::bad_alloc&) {
        readOk = false;
    }
    std::fclose(file);
    if (!readOk) {
        logWarning(kModule, path + ": read error");
        return {};
    }
    return decodeImage(bytes.data(), bytes.size(), path.c_str());
}

void premultiplyAlpha(Image& image) {
    if (image.premultiplied) return;
    auto& p = image.pixels;
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        const unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c) p[i + c] = uint8_t((p[i + c] * a + 127) / 255);
    }
    image.premultiplied = true;
}

void unpremultiplyAlpha(Image& image) {
    if (!image.premultiplied) return;
    auto& p = image.pixels;
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        const unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c) {
            const unsigned v = a == 0 ? 0 : (p[i + c] * 255u + a / 2) / a;
            p[i + c] = uint8_t(v > 255 ? 255 : v);
        }
    }
    image.premultiplied = false;
}

bool encodePng(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    if (!isWellFormed(image)) {
        logWarning(kModule, "encodePng: image is empty or its pixel buffer does not match its size");
        return false;
    }
    const Image* source = &image;
    Image straight;
    std::vector<png_bytep> rows;
    try {
        if (image.premultiplied) {
            straight = image;
            unpremultiplyAlpha(straight);
            source = &straight;
        }
        rows.resize(size_t(image.height));
    } catch (const std::bad_alloc&) {
        logWarning(kModule, "encodePng: out of memory");
        return false;
    }
    // libpng only reads through these pointers.
    auto* base = const_cast<uint8_t*>(source->pixels.data());
    for (int y = 0; y < image.height; ++y) rows[size_t(y)] = base + size_t(y) * size_t(image.width) * 4;

    PngWriter w;
    w.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, pngWriteError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && pngWriteImage(png, info, w, image.width, image.height, rows.data());
    png_destroy_write_struct(&png, &info);
    if (w.outOfMemory) {
        ok = false;
        std::snprintf(w.error, sizeof w.error, "out of memory");
    }
    if (!ok) {
        out.clear();
        logWarning(kModule,
                   std::string("encodePng: ") + (w.error[0] ? w.error : "cannot create the PNG writer"));
    }
    return ok;
}

bool savePng(const std::string& path, const Image& image) {
    // A reader never sees a half-written file at `path`: the bytes land beside it and are renamed over.
    // The file is opened before encoding, so a place that cannot be written fails at once.
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        logWarning(kModule, path + ": cannot write (" + std::strerror(errno) + ")");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!encodePng(image, bytes)) {
        std::fclose(file);
        std::remove(temp.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logWarning(kModule, path + ": cannot write (" + std::strerror(errno) + ")");
        std::remove(temp.c_str());
    }
    return ok;
}

Image flippedVertically(const Image& image) {
    Image flipped;
    if (!isWellFormed(image)) return flipped;
    flipped.width = image.width;
    flipped.height = image.height;
    flipped.premultiplied = image.premultiplied;
    flipped.pixels.resize(image.pixels.size());
    const size_t stride = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(flipped.pixels.data() + size_t(y) * stride,
                    image.pixels.data() + size_t(image.height - 1 - y) * stride, stride);
    }
    return flipped;
}

} // namespace engine
