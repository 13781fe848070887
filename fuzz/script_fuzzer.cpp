// Scripts of input commands (--script).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    engine::parseScript(std::string(reinterpret_cast<const char*>(data), size), errors);
    return 0;
}
