// The promotion server's answer, up to the 64 KiB the client accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "promo/promotion_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(64) << 10)) return -1; // never reaches the parser
    readPromotionAnswer(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
