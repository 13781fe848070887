// The definition of a particle effect, read from a ".plist" particle file (an XML or a binary property list).
//
// Contract: parseParticleConfig and loadParticleConfig never throw. A file that cannot be read or is not
// a property list with a top-level dict gives a config with valid=false (an effect that emits nothing)
// and one warning from module "particles". A readable file with odd values (out of range, NaN, an
// unknown blend factor, texture data that does not decode) stays valid: each odd value falls back to
// its default, and the file still costs at most one warning, which lists what was replaced.
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class EmitterType { Gravity = 0, Radius = 1 };

constexpr uint32_t kGlZero = 0;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;

constexpr int kMaxParticlesLimit = 10000; // a larger maxParticles is capped to this

struct ParticleConfig {
    bool valid = false;
    std::string configName;

    // Emission
    int maxParticles = 0;
    float duration = -1;     // seconds of emission; negative: forever
    float emissionRate = -1; // particles per second; negative when the file gives none (see below)
    EmitterType emitterType = EmitterType::Gravity;

    // Life
    float particleLifespan = 0, particleLifespanVariance = 0;

    // Start position around the emitter, and direction (degrees counter-clockwise from +x)
    Vec2 sourcePositionVariance;
    float angle = 0, angleVariance = 0;

    // Gravity mode
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    bool rotationIsDir = false; // each particle turns to face its direction of travel

    // Radius mode: particles circle the point they were emitted at, from maxRadius toward minRadius
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0; // degrees per second, counter-clockwise

    // Appearance over life
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = -1, finishParticleSizeVariance = 0; // -1: keep the start size
    float rotationStart = 0, rotationStartVariance = 0;            // degrees, clockwise
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance;
    Color4F finishColor{1, 1, 1, 1}, finishColorVariance;

    // Drawing (for the renderer)
    uint32_t blendFuncSource = kGlOne;
    uint32_t blendFuncDestination = kGlOneMinusSrcAlpha;
    std::string textureFileName;
    std::vector<uint8_t> textureImageBytes; // an encoded image file embedded in the effect, or empty
    int yCoordFlipped = 0;                  // as written by the exporter; the renderer decides its meaning
};

// The mean time one emission holds a place in the pool, the lifespan's variance included: an emission whose
// drawn life is not positive makes no particle and counts as 0, so a lifespan of 0 s with a variance of
// 2 s gives 0.5 s.
float meanLiveLifespan(const ParticleConfig& config);

// Particles per second: the file's emissionRate, or else maxParticles / particleLifespan as the editors
// compute it, whatever the variance. Only a lifespan of 0 (whose particles live by their variance alone)
// takes maxParticles / meanLiveLifespan. 0 when neither gives a finite positive rate (no particle can
// live, or the pool has no room).
float effectiveEmissionRate(const ParticleConfig& config);

ParticleConfig parseParticleConfig(const std::string& text, const char* nameForLog);
ParticleConfig loadParticleConfig(const std::string& path);

} // namespace engine
