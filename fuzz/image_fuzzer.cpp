// Picture decoding (PNG and JPEG), then what a texture does with the pixels.
#include <cstddef>
#include <cstdint>

#include "engine/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A GPU of modest size, so that the limit itself is on the fuzzed path.
    engine::setMaxDecodeSide(4096);
    engine::Image image = engine::decodeImage(data, size, "fuzz", size % 2 ? 1024 : 0);
    if (!image.empty()) {
        engine::premultiplyAlpha(image);
        engine::flippedVertically(image);
    }
    return 0;
}
