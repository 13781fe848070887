// Command-line reading shared by the engine's flags and the game's own: a flag's value and strict
// numbers. A value is refused when it is missing, that is at the end of the line or when the next word
// is itself a flag ("--host-class --headless"), so that a forgotten value never swallows a flag.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The value of the flag argv[i]: on success `value` holds it and i points at it.
bool takeFlagValue(int argc, char** argv, int& i, std::string& value, std::string& error);

// Decimal digits only (no sign, space or trailing text), at most `max`.
bool parseDecimal(const std::string& text, uint64_t max, uint64_t& out);

// "WxH" (or "WXH") with both sides from 1 to `maxSide`, nothing before or after.
bool parseSize(const std::string& text, int maxSide, int& width, int& height);

} // namespace engine
