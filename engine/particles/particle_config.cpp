#include "engine/particles/particle_config.h"

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/particles/plist.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

namespace engine {

namespace {

constexpr const char* kModule = "particles";
constexpr float kMagnitudeLimit = 1e7f;        // keeps positions finite however long an effect runs
constexpr size_t kMaxFileBytes = 64u << 20;    // a particle file is a few kilobytes; refuse nonsense
constexpr size_t kMaxTextureBytes = 32u << 20; // decompressed embedded image

// How a value from the file is made safe before use. Variances are symmetric (value +- variance), so a
// negative variance means the same as a positive one.
enum class Rule { Any, NonNegative, Variance, Unit, UnitVariance, FinishSize };

struct FloatKey {
    const char* key;
    const char* alias; // an alternative spelling seen in hand-written files, or null
    float& (*field)(ParticleConfig&);
    Rule rule;
};

#define FIELD(expr) [](ParticleConfig& c) -> float& { return c.expr; }
constexpr FloatKey kFloatKeys[] = {
    {"duration", nullptr, FIELD(duration), Rule::Any},
    {"particleLifespan", nullptr, FIELD(particleLifespan), Rule::NonNegative},
    {"particleLifespanVariance", nullptr, FIELD(particleLifespanVariance), Rule::Variance},
    {"sourcePositionVariancex", nullptr, FIELD(sourcePositionVariance.x), Rule::Variance},
    {"sourcePositionVariancey", nullptr, FIELD(sourcePositionVariance.y), Rule::Variance},
    {"angle", nullptr, FIELD(angle), Rule::Any},
    {"angleVariance", nullptr, FIELD(angleVariance), Rule::Variance},
    {"gravityx", nullptr, FIELD(gravity.x), Rule::Any},
    {"gravityy", nullptr, FIELD(gravity.y), Rule::Any},
    {"speed", nullptr, FIELD(speed), Rule::Any},
    {"speedVariance", nullptr, FIELD(speedVariance), Rule::Variance},
    {"radialAcceleration", nullptr, FIELD(radialAcceleration), Rule::Any},
    {"radialAccelVariance", "radialAccelerationVariance", FIELD(radialAccelerationVariance), Rule::Variance},
    {"tangentialAcceleration", nullptr, FIELD(tangentialAcceleration), Rule::Any},
    {"tangentialAccelVariance", "tangentialAccelerationVariance", FIELD(tangentialAccelerationVariance),
     Rule::Variance},
    {"maxRadius", nullptr, FIELD(maxRadius), Rule::NonNegative},
    {"maxRadiusVariance", nullptr, FIELD(maxRadiusVariance), Rule::Variance},
    {"minRadius", nullptr, FIELD(minRadius), Rule::NonNegative},
    {"minRadiusVariance", nullptr, FIELD(minRadiusVariance), Rule::Variance},
    {"rotatePerSecond", nullptr, FIELD(rotatePerSecond), Rule::Any},
    {"rotatePerSecondVariance", nullptr, FIELD(rotatePerSecondVariance), Rule::Variance},
    {"startParticleSize", nullptr, FIELD(startParticleSize), Rule::NonNegative},
    {"startParticleSizeVariance", nullptr, FIELD(startParticleSizeVariance), Rule::Variance},
    {"finishParticleSize", nullptr, FIELD(finishParticleSize), Rule::FinishSize},
    {"finishParticleSizeVariance", nullptr, FIELD(finishParticleSizeVariance), Rule::Variance},
    {"rotationStart", nullptr, FIELD(rotationStart), Rule::Any},
    {"rotationStartVariance", nullptr, FIELD(rotationStartVariance), Rule::Variance},
    {"rotationEnd", nullptr, FIELD(rotationEnd), Rule::Any},
    {"rotationEndVariance", nullptr, FIELD(rotationEndVariance), Rule::Variance},
    {"startColorRed", nullptr, FIELD(startColor.r), Rule::Unit},
    {"startColorGreen", nullptr, FIELD(startColor.g), Rule::Unit},
    {"startColorBlue", nullptr, FIELD(startColor.b), Rule::Unit},
    {"startColorAlpha", nullptr, FIELD(startColor.a), Rule::Unit},
    {"startColorVarianceRed", "startColorRedVariance", FIELD(startColorVariance.r), Rule::UnitVariance},
    {"startColorVarianceGreen", "startColorGreenVariance", FIELD(startColorVariance.g), Rule::UnitVariance},
    {"startColorVarianceBlue", "startColorBlueVariance", FIELD(startColorVariance.b), Rule::UnitVariance},
    {"startColorVarianceAlpha", "startColorAlphaVariance", FIELD(startColorVariance.a), Rule::UnitVariance},
    {"finishColorRed", nullptr, FIELD(finishColor.r), Rule::Unit},
    {"finishColorGreen", nullptr, FIELD(finishColor.g), Rule::Unit},
    {"finishColorBlue", nullptr, FIELD(finishColor.b), Rule::Unit},
    {"finishColorAlpha", nullptr, FIELD(finishColor.a), Rule::Unit},
    {"finishColorVarianceRed", "finishColorRedVariance", FIELD(finishColorVariance.r), Rule::UnitVariance},
    {"finishColorVarianceGreen", "finishColorGreenVariance", FIELD(finishColorVariance.g),
     Rule::UnitVariance},
    {"finishColorVarianceBlue", "finishColorBlueVariance", FIELD(finishColorVariance.b), Rule::UnitVariance},
    {"finishColorVarianceAlpha", "finishColorAlphaVariance", FIELD(finishColorVariance.a),
     Rule::UnitVariance},
};
#undef FIELD

// The blend factors OpenGL ES 2 accepts.
constexpr uint32_t kBlendFactors[] = {kGlZero, kGlOne, 0x0300, 0x0301, kGlSrcAlpha, kGlOneMinusSrcAlpha,
                                      0x0304,  0x0305, 0x0306, 0x0307, 0x0308,      0x8001,
                                      0x8002,  0x8003, 0x8004};

// Collects what had to be replaced so that a file costs one warning however many values are odd.
struct Notes {
    std::string text;
    void add(const std::string& what) { text += (text.empty() ? "" : ", ") + what; }
};

const PlistValue* lookup(const PlistValue& dict, const char* key, const char* alias) {
    const PlistValue* v = dict.find(key);
    if (!v && alias) v = dict.find(alias);
    return v;
}

// A number from the file; numbers written as <string> are accepted, as some exporters do that.
std::optional<double> numberOf(const PlistValue& v) {
    if (v.isNumber() || v.kind == PlistKind::Bool) return v.number;
    if (v.kind == PlistKind::String) {
        const char* b = v.string.data();
        const char* e = b + v.string.size();
        while (b < e && (*b == ' ' || *b == '+')) ++b;
        while (e > b && e[-1] == ' ') --e;
        if (b != e) return parseDouble(std::string_view(b, size_t(e - b)));
    }
    return std::nullopt;
}

void readFloat(const PlistValue& dict, const FloatKey& k, ParticleConfig& config, Notes& notes) {
    const PlistValue* v = lookup(dict, k.key, k.alias);
    if (!v) return;
    float& field = k.field(config);
    const std::optional<double> n = numberOf(*v);
    if (!n || !std::isfinite(*n)) {
        notes.add(std::string(k.key) + " (not a finite number)");
        return; // keep the default
    }
    double d = *n;
    const double original = d;
    switch (k.rule) {
    case Rule::Any:
        break;
    case Rule::NonNegative:
        d = std::max(d, 0.0);
        break;
    case Rule::Variance:
        d = std::fabs(d);
        break;
    case Rule::Unit:
        d = std::clamp(d, 0.0, 1.0);
        break;
    case Rule::UnitVariance:
        d = std::min(std::fabs(d), 1.0);
        break;
    case Rule::FinishSize:
        if (d != -1) d = std::max(d, 0.0);
        break;
    }
    d = std::clamp(d, double(-kMagnitudeLimit), double(kMagnitudeLimit));
    // A sign flip of a variance changes nothing, so it is not worth a warning.
    if (d != original && !(k.rule == Rule::Variance && d == -original)) {
        notes.add(std::string(k.key) + " (out of range)");
    }
    field = static_cast<float>(d);
}

// An integer-valued setting; nullopt (and a note) when it is present but not a finite number.
std::optional<double> readWhole(const PlistValue& dict, const char* key, Notes& notes) {
    const PlistValue* v = dict.find(key);
    if (!v) return std::nullopt;
    const std::optional<double> n = numberOf(*v);
    if (!n || !std::isfinite(*n)) {
        notes.add(std::string(key) + " (not a finite number)");
        return std::nullopt;
    }
    return std::trunc(*n);
}

void readBlend(const PlistValue& dict, const char* key, uint32_t& field, Notes& notes) {
    const std::optional<double> n = readWhole(dict, key, notes);
    if (!n) return;
    for (uint32_t factor : kBlendFactors) {
        if (*n == double(factor)) {
            field = factor;
            return;
        }
    }
    notes.add(std::string(key) + " (not a blend factor)");
}

bool hasGzipMagic(const std::vector<uint8_t>& b) {
    return b.size() >= 2 && b[0] == 0x1F && b[1] == 0x8B;
}
bool hasZlibHeader(const std::vector<uint8_t>& b) {
    return b.size() >= 2 && (b[0] & 0x0F) == 8 && (b[0] >> 4) <= 7 && ((b[0] << 8) | b[1]) % 31 == 0;
}

enum class Inflated { Ok, Damaged, TooLarge };

// Inflates a gzip or zlib stream (zlib tells them apart by the header) into at most kMaxTextureBytes:
// the buffer never grows past the cap, whatever the input's size, and a stream that would go on beyond
// it is refused as soon as it tries. Damaged means a broken or truncated stream.
Inflated inflateBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return Inflated::Damaged;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    out.resize(std::clamp<size_t>(in.size() * 4, 4096, kMaxTextureBytes));
    size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == out.size()) {
            if (out.size() == kMaxTextureBytes) {
                // Full at the cap: over it unless the stream ends right here.
                uint8_t probe = 0;
                zs.next_out = &probe;
                zs.avail_out = 1;
                status = inflate(&zs, Z_NO_FLUSH);
                if (status == Z_STREAM_END && zs.avail_out == 1) break;
                inflateEnd(&zs);
                out.clear();
                return status == Z_OK || status == Z_STREAM_END ? Inflated::TooLarge : Inflated::Damaged;
            }
            out.resize(std::min(out.size() * 2, kMaxTextureBytes));
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        status = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        if (status == Z_BUF_ERROR && zs.avail_in == 0) break; // input ended before the stream did
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END) {
        out.clear();
        return Inflated::Damaged;
    }
    out.resize(produced);
    return Inflated::Ok;
}

void readTexture(const PlistValue& dict, ParticleConfig& config, Notes& notes) {
    if (const PlistValue* name = dict.find("textureFileName"); name && name->kind == PlistKind::String)
        config.textureFileName = name->string;

    const PlistValue* data = dict.find("textureImageData");
    if (!data) return;
    std::vector<uint8_t> raw;
    if (data->kind == PlistKind::Data) {
        raw.assign(data->string.begin(), data->string.end());
    } else if (data->kind != PlistKind::String || !decodeBase64(data->string, raw)) {
        notes.add("textureImageData (not base64)");
        return;
    }
    if (hasGzipMagic(raw) || hasZlibHeader(raw)) {
        std::vector<uint8_t> inflated;
        switch (inflateBytes(raw, inflated)) {
        case Inflated::Ok:
            config.textureImageBytes = std::move(inflated);
            return;
        case Inflated::TooLarge:
            notes.add("textureImageData (over " + std::to_string(kMaxTextureBytes >> 20) + " MiB inflated)");
            return;
        case Inflated::Damaged:
            if (hasGzipMagic(raw)) {
                notes.add("textureImageData (damaged gzip data)");
                return;
            }
            break; // two bytes that merely look like a zlib header: hand the data on unchanged
        }
    }
    config.textureImageBytes = std::move(raw);
}

ParticleConfig fromDict(const PlistValue& dict, Notes& notes) {
    ParticleConfig config;
    config.valid = true;
    if (const PlistValue* name = dict.find("configName"); name && name->kind == PlistKind::String)
        config.configName = name->string;

    if (const std::optional<double> n = readWhole(dict, "maxParticles", notes)) {
        const double capped = std::clamp(*n, 0.0, double(kMaxParticlesLimit));
        if (capped != *n) notes.add("maxParticles (out of range)");
        config.maxParticles = static_cast<int>(capped);
    } else if (!dict.find("maxParticles")) {
        notes.add("maxParticles (missing)");
    }
    if (const std::optional<double> n = readWhole(dict, "emitterType", notes)) {
        if (*n == 1)
            config.emitterType = EmitterType::Radius;
        else if (*n != 0)
            notes.add("emitterType (neither 0 nor 1)");
    }
    for (const FloatKey& k : kFloatKeys) readFloat(dict, k, config, notes);
    if (const PlistValue* v = dict.find("emissionRate")) {
        const std::optional<double> n = numberOf(*v);
        if (n && std::isfinite(*n) && *n >= 0)
            config.emissionRate = static_cast<float>(std::min(*n, 1e6));
        else
            notes.add("emissionRate (not a number >= 0)");
    }
    if (const PlistValue* v = dict.find("rotationIsDir"))
        config.rotationIsDir = numberOf(*v).value_or(0) != 0;
    if (const std::optional<double> n = readWhole(dict, "yCoordFlipped", notes))
        config.yCoordFlipped = static_cast<int>(std::clamp(*n, -1e6, 1e6));
    readBlend(dict, "blendFuncSource", config.blendFuncSource, notes);
    readBlend(dict, "blendFuncDestination", config.blendFuncDestination, notes);
    readTexture(dict, config, notes);
    return config;
}

} // namespace

float meanLiveLifespan(const ParticleConfig& config) {
    // Each particle lives L + V u for u uniform in [-1, 1]; one that would live no time is never made, so
    // it takes no place in the pool: what counts is the mean of max(0, L + V u).
    const double l = std::max(0.0, double(config.particleLifespan));
    const double v = std::fabs(double(config.particleLifespanVariance));
    if (!std::isfinite(l) || !std::isfinite(v)) return 0;
    if (v <= l) return float(l);
    return float((l + v) * (l + v) / (4 * v));
}

float effectiveEmissionRate(const ParticleConfig& config) {
    double rate = config.emissionRate;
    if (!(rate >= 0)) { // negative or NaN: not given
        // The editors' convention, whatever the variance: authors tune short bursts against it.
        const double lifespan = config.particleLifespan;
        const double life = lifespan > 0 ? lifespan : meanLiveLifespan(config);
        rate = life > 0 ? double(config.maxParticles) / life : 0.0;
    }
    return std::isfinite(rate) && rate > 0 ? static_cast<float>(std::min(rate, 1e6)) : 0.0f;
}

ParticleConfig parseParticleConfig(const std::string& text, const char* nameForLog) {
    const std::string name = nameForLog && *nameForLog ? nameForLog : "(particle effect)";
    try {
        const PlistResult plist = parsePlist(text);
        if (!plist.ok) {
            logWarning(kModule, name + ": not a property list (" + plist.error + "); the effect stays empty");
            return {};
        }
        if (plist.root.kind != PlistKind::Dict) {
            logWarning(kModule, name + ": the property list holds no dict; the effect stays empty");
            return {};
        }
        Notes notes;
        ParticleConfig config = fromDict(plist.root, notes);
        if (!notes.text.empty()) logWarning(kModule, name + ": replaced by defaults: " + notes.text);
        return config;
    } catch (const std::exception& e) { // allocation failure on an absurd file
        logWarning(kModule, name + ": " + e.what() + "; the effect stays empty");
        return {};
    }
}

ParticleConfig loadParticleConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size >= 0 && static_cast<size_t>(size) <= kMaxFileBytes) {
            text.resize(static_cast<size_t>(size));
            in.read(text.data(), size);
            if (in.gcount() == size) return parseParticleConfig(text, path.c_str());
        }
    }
    logWarning(kModule, path + ": cannot read the particle file; the effect stays empty");
    return {};
}

} // namespace engine
