#include "engine/flags.h"

namespace engine {

bool takeFlagValue(int argc, char** argv, int& i, std::string& value, std::string& error) {
    const std::string flag = argv[i];
    if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
        error = flag + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

bool parseDecimal(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        if (digit > max || n > (max - digit) / 10)
            return false; // n * 10 + digit would pass max (or overflow)
        n = n * 10 + digit;
    }
    out = n;
    return true;
}

bool parseSize(const std::string& text, int maxSide, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    uint64_t w = 0, h = 0;
    if (x == std::string::npos || !parseDecimal(text.substr(0, x), uint64_t(maxSide), w) ||
        !parseDecimal(text.substr(x + 1), uint64_t(maxSide), h) || w == 0 || h == 0)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

} // namespace engine
