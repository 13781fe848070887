// The encodings particle files use for texture data embedded in them: base64 over gzip or zlib streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Standard base64 with padding; `wrapLines` breaks the text over lines the way exporters do.
std::string base64(const std::vector<uint8_t>& in, bool wrapLines = false);

// A deflate stream of `in` at zlib `level`: `windowBits` 15 for a zlib stream, 15 + 16 for gzip.
std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int windowBits, int level);

// `in` as a gzip stream at the best compression.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in);

} // namespace testing_support
