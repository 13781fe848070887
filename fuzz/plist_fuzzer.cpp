// Property lists, the container of particle effects.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/particles/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
