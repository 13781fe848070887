// Decimal numbers in files: the same text gives the same number under any locale and any C++ library.
// std::from_chars for floating point is missing from libc++ before LLVM 20 (the NDK's library), and
// strtod follows the locale's decimal point; this reads the C locale's form on every platform.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The whole of `text` as a double: an optional '-', digits with an optional '.', an optional exponent
// ("1e5", "-.5", "2."), or inf, infinity or nan in any case. No leading '+', space, hexadecimal form or
// trailing text. A value too large for a double, or one that is not zero but rounds to zero, is refused.
std::optional<double> parseDouble(std::string_view text);

} // namespace engine
