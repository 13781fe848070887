// Image codec: PNG, JPEG and TIFF in, PNG out, and the alpha conversions textures need.
//
// Contract: every function that produces an Image hands back an empty one (width 0) on failure, after
// writing exactly one warning under the module "image". Nothing here throws or aborts on bad input.
// An animated PNG shows its still picture (its first frame, or the picture shown where animation is not
// understood), with one warning per name. A JPEG is turned upright as its EXIF orientation says. A JPEG that
// lacks only its end marker is shown as browsers do, with one warning; one cut inside its picture data is
// refused. Pictures over the largest texture the GPU takes (see setMaxDecodeSide), over 16384 pixels on a
// side, or over 256 MiB once decoded, are refused by their header, before any pixel is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoded picture: RGBA8, 4 bytes a pixel, rows top first, straight (not premultiplied) alpha unless
// `premultiplied` says otherwise. An empty Image (width 0) is what every failure returns.
struct Image {
    int width = 0, height = 0;
    bool premultiplied = false;
    std::vector<uint8_t> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
};

constexpr int kMaxImageSide = 16384;                 // pixels on either side
constexpr size_t kMaxImageBytes = size_t(256) << 20; // decoded RGBA8 bytes

// Limit: the GPU's largest texture side, handed over once by the thread that owns the GL context, since
// decoding may run on other threads. Until then (and for a value <= 0) the limit is kMaxImageSide.
void setMaxDecodeSide(int pixels);
int maxDecodeSide();

// Decoding, by signature. `maxSide` (> 0) narrows the limit for this one picture, for pictures from
// untrusted places.
Image decodeImage(const uint8_t* data, size_t size, const char* nameForLog = "", int maxSide = 0);
Image loadImageFile(const std::string& path); // reads the whole file, then decodeImage

// Alpha
void premultiplyAlpha(Image& image);   // rgb = rgb * a / 255, rounded; no-op if already premultiplied
void unpremultiplyAlpha(Image& image); // inverse, rounded to nearest; alpha 0 gives rgb 0

// Encoding
bool encodePng(const Image& image, std::vector<uint8_t>& out); // straight-alpha RGBA8 PNG into `out`
bool savePng(const std::string& path, const Image& image);     // via a temp file renamed over `path`

// Layout
Image flippedVertically(const Image& image); // GL read-back is bottom row first

} // namespace engine
