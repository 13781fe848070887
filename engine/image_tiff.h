// TIFF reading for the image codec: the pictures particle editors embed in their effects.
//
// Internal to the codec: decodeImage dispatches here by signature and writes the warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/image.h"

namespace engine {

// "II*\0" or "MM\0*" (and the BigTIFF forms with 43).
bool hasTiffSignature(const uint8_t* data, size_t size);

// Decodes the file's first picture, whatever its compression, sample layout or orientation, into RGBA8
// rows top first. Colour pictures come premultiplied (libtiff hands back associated alpha); grey ones of
// 8 or 16 bits come straight, or premultiplied when their alpha is stored associated. `sizeProblem`
// vets the picture's size before any pixel memory is taken (a reason, or null when it is fine). On
// failure returns an empty Image with a short reason in `error`; never writes to the log or stderr.
Image decodeTiff(const uint8_t* data, size_t size, const char* (*sizeProblem)(uint64_t, uint64_t),
                 std::string& error);

} // namespace engine
