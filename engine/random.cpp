#include "engine/random.h"

#include <random>
#include <utility>

namespace engine {

namespace {
std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
} // namespace

void seedRandom(uint32_t seed) {
    generator().seed(seed);
}

// Maps the generator's 32 bits onto the range by the multiply-and-shift method with rejection (Lemire's),
// written out here rather than left to std::uniform_int_distribution, whose algorithm each C++ library
// chooses for itself: a seeded run then plays the same with GCC's library (the desktop), libc++ (Android's
// NDK, the web) and any other. It is the method GCC's library uses, so desktop runs are as they were.
int randomInt(int low, int high) {
    if (low > high) std::swap(low, high);
    const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
    std::mt19937& gen = generator();
    if (span > UINT32_MAX) return int(int64_t(low) + int64_t(uint32_t(gen()))); // every 32-bit value
    const auto range = uint32_t(span);
    uint64_t product = uint64_t(uint32_t(gen())) * range;
    auto rest = uint32_t(product);
    if (rest < range) {
        const uint32_t threshold = uint32_t(-range) % range;
        while (rest < threshold) {
            product = uint64_t(uint32_t(gen())) * range;
            rest = uint32_t(product);
        }
    }
    return int(int64_t(low) + int64_t(product >> 32));
}

} // namespace engine
