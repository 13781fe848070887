// What reading a particle file's embedded texture costs in memory, whatever the size of its data: the
// data as read and as decoded, plus at most the 32 MiB cap for the inflated picture. This program counts
// every byte allocated through operator new (the standard containers' way), so the peak is measured, not
// assumed.
#include "engine/particles/particle_config.h"

#include "engine/log.h"
#include "harness/embedded_data.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> inUse{0}, peakInUse{0};

void* counted(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const long long now = inUse += static_cast<long long>(malloc_usable_size(p));
    for (long long peak = peakInUse; now > peak && !peakInUse.compare_exchange_weak(peak, now);) {
    }
    return p;
}

void uncounted(void* p) noexcept {
    if (!p) return;
    inUse -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(size_t n) {
    return counted(n);
}
void* operator new[](size_t n) {
    return counted(n);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    uncounted(p);
}

namespace {

using testing_support::base64;

// Stored (uncompressed) gzip: the data is as large as what it inflates to.
std::vector<uint8_t> storedGzip(size_t bytes) {
    return testing_support::compress(std::vector<uint8_t>(bytes, 0), 15 + 16, Z_NO_COMPRESSION);
}

// The peak bytes in use while a plist holding `data` as its texture is read.
long long peakWhileReading(const std::vector<uint8_t>& data, engine::ParticleConfig& config) {
    const std::string text = "<plist><dict><key>maxParticles</key><integer>5</integer>"
                             "<key>textureImageData</key><string>" +
                             base64(data) + "</string></dict></plist>";
    const long long before = inUse;
    peakInUse = before;
    config = engine::parseParticleConfig(text, "large texture");
    return peakInUse - before;
}

TEST(ParticleTextureMemory, InflatingLargeTextureDataCostsNoMoreThanTheCap) {
    constexpr long long kCap = 32ll << 20;
    const std::vector<uint8_t> gzipped = storedGzip(size_t(34) << 20); // over the cap once inflated
    std::vector<uint8_t> plain = gzipped;
    plain[0] = 0; // no longer gzip: handed on as it is, the cost of reading data of that size
    engine::ParticleConfig config;
    const long long reading = peakWhileReading(plain, config);
    EXPECT_EQ(config.textureImageBytes.size(), plain.size());

    const int warningsBefore = engine::warningCount();
    const long long inflating = peakWhileReading(gzipped, config);
    EXPECT_TRUE(config.valid);
    EXPECT_TRUE(config.textureImageBytes.empty());
    EXPECT_EQ(engine::warningCount() - warningsBefore, 1);
    EXPECT_LE(inflating - reading, kCap + (1ll << 20))
        << "reading " << (reading >> 20) << " MiB, inflating " << (inflating >> 20) << " MiB";
}

} // namespace
