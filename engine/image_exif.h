// EXIF orientation for the image codec: phones store a picture as the sensor saw it and say in its EXIF
// block how to turn it upright.
//
// Internal to the codec: the JPEG reader hands over its APP1 segments and turns the decoded picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image.h"

namespace engine {

// The orientation tag (1 to 8) of an APP1 segment's payload ("Exif\0\0" then a TIFF block), or 0 when it
// is not EXIF, has no orientation tag or is damaged. Never reads outside `data`.
int exifOrientation(const uint8_t* data, size_t size);

// Turns a decoded picture (rows top first) upright for orientation 2 to 8; 1, 0 and other values leave
// it as it is. Orientations 5 to 8 swap its width and height.
void applyExifOrientation(Image& image, int orientation);

} // namespace engine
