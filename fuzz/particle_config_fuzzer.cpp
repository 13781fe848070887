// Particle effects, with their embedded texture inflated and decoded as the particle node does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/image.h"
#include "engine/particles/particle_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::ParticleConfig config =
        engine::parseParticleConfig(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (!config.textureImageBytes.empty()) {
        engine::decodeImage(config.textureImageBytes.data(), config.textureImageBytes.size(), "fuzz.plist");
    }
    engine::effectiveEmissionRate(config);
    return 0;
}
