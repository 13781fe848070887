#include "engine/particles/particle_config.h"

#include "engine/log.h"
#include "harness/embedded_data.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Exporters wrap long data over lines.
std::string base64(const std::vector<uint8_t>& in) {
    return testing_support::base64(in, true);
}

std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int windowBits) {
    return testing_support::compress(in, windowBits, Z_BEST_COMPRESSION);
}

using testing_support::gzip;

// Looks like the head of a PNG followed by bytes of every value, so that a decoder that treats the data
// as text, stops at a zero or drops high bytes is caught.
std::vector<uint8_t> imageLikeBytes() {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 5000; ++i) b.push_back(static_cast<uint8_t>((i * 7 + i / 256) & 0xFF));
    return b;
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

std::string entry(const std::string& key, const std::string& value, const char* tag = "real") {
    return "  <key>" + key + "</key>\n  <" + tag + ">" + value + "</" + tag + ">\n";
}

// A file as a particle editor writes it, every value distinct so that a key read into the wrong field shows.
const std::string kFlowers =
    plist(entry("configName", "Flowers", "string") + entry("maxParticles", "120", "integer") +
          entry("duration", "2.5") + entry("emitterType", "1", "integer") + entry("particleLifespan", "3") +
          entry("particleLifespanVariance", "0.5") + entry("speed", "80") + entry("speedVariance", "8") +
          entry("angle", "270") + entry("angleVariance", "15") + entry("sourcePositionVariancex", "300") +
          entry("sourcePositionVariancey", "4") + entry("gravityx", "-5") + entry("gravityy", "-60") +
          entry("radialAcceleration", "11") + entry("radialAccelVariance", "12") +
          entry("tangentialAcceleration", "-13") + entry("tangentialAccelVariance", "14") +
          entry("startParticleSize", "32") + entry("startParticleSizeVariance", "6") +
          entry("finishParticleSize", "-1") + entry("finishParticleSizeVariance", "2") +
          entry("rotationStart", "10") + entry("rotationStartVariance", "20") + entry("rotationEnd", "370") +
          entry("rotationEndVariance", "30") + entry("startColorRed", "1") + entry("startColorGreen", "0.5") +
          entry("startColorBlue", "0.25") + entry("startColorAlpha", "0.75") +
          entry("startColorVarianceRed", "0.1") + entry("startColorVarianceGreen", "0.2") +
          entry("startColorVarianceBlue", "0.3") + entry("startColorVarianceAlpha", "0.4") +
          entry("finishColorRed", "0.6") + entry("finishColorGreen", "0.7") +
          entry("finishColorBlue", "0.8") + entry("finishColorAlpha", "0") +
          entry("finishColorVarianceRed", "0.05") + entry("finishColorVarianceGreen", "0.06") +
          entry("finishColorVarianceBlue", "0.07") + entry("finishColorVarianceAlpha", "0.08") +
          entry("blendFuncSource", "770", "integer") + entry("blendFuncDestination", "1", "integer") +
          entry("maxRadius", "150") + entry("maxRadiusVariance", "9") + entry("minRadius", "15") +
          entry("minRadiusVariance", "3") + entry("rotatePerSecond", "45") +
          entry("rotatePerSecondVariance", "5") + "  <key>rotationIsDir</key><true/>\n" +
          entry("textureFileName", "petal.png", "string") + entry("yCoordFlipped", "-1", "integer"));

TEST(ParticleConfig, ReadsEveryFieldOfAnEditorFile) {
    const int warningsBefore = warningCount();
    const ParticleConfig c = parseParticleConfig(kFlowers, "Flowers.plist");
    EXPECT_EQ(warningCount(), warningsBefore);
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.configName, "Flowers");
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_EQ(c.emitterType, EmitterType::Radius);
    EXPECT_EQ(c.textureFileName, "petal.png");
    EXPECT_TRUE(c.textureImageBytes.empty());
    EXPECT_EQ(c.blendFuncSource, kGlSrcAlpha);
    EXPECT_EQ(c.blendFuncDestination, kGlOne);
    EXPECT_TRUE(c.rotationIsDir);
    EXPECT_EQ(c.yCoordFlipped, -1);
    EXPECT_EQ(c.emissionRate, -1); // not in the file
    EXPECT_FLOAT_EQ(effectiveEmissionRate(c), 40);

    const struct {
        const char* field;
        float actual, expected;
    } floats[] = {
        {"duration", c.duration, 2.5f},
        {"particleLifespan", c.particleLifespan, 3},
        {"particleLifespanVariance", c.particleLifespanVariance, 0.5f},
        {"speed", c.speed, 80},
        {"speedVariance", c.speedVariance, 8},
        {"angle", c.angle, 270},
        {"angleVariance", c.angleVariance, 15},
        {"sourcePositionVariance.x", c.sourcePositionVariance.x, 300},
        {"sourcePositionVariance.y", c.sourcePositionVariance.y, 4},
        {"gravity.x", c.gravity.x, -5},
        {"gravity.y", c.gravity.y, -60},
        {"radialAcceleration", c.radialAcceleration, 11},
        {"radialAccelerationVariance", c.radialAccelerationVariance, 12},
        {"tangentialAcceleration", c.tangentialAcceleration, -13},
        {"tangentialAccelerationVariance", c.tangentialAccelerationVariance, 14},
        {"startParticleSize", c.startParticleSize, 32},
        {"startParticleSizeVariance", c.startParticleSizeVariance, 6},
        {"finishParticleSize", c.finishParticleSize, -1},
        {"finishParticleSizeVariance", c.finishParticleSizeVariance, 2},
        {"rotationStart", c.rotationStart, 10},
        {"rotationStartVariance", c.rotationStartVariance, 20},
        {"rotationEnd", c.rotationEnd, 370},
        {"rotationEndVariance", c.rotationEndVariance, 30},
        {"startColor.r", c.startColor.r, 1},
        {"startColor.g", c.startColor.g, 0.5f},
        {"startColor.b", c.startColor.b, 0.25f},
        {"startColor.a", c.startColor.a, 0.75f},
        {"startColorVariance.r", c.startColorVariance.r, 0.1f},
        {"startColorVariance.g", c.startColorVariance.g, 0.2f},
        {"startColorVariance.b", c.startColorVariance.b, 0.3f},
        {"startColorVariance.a", c.startColorVariance.a, 0.4f},
        {"finishColor.r", c.finishColor.r, 0.6f},
        {"finishColor.g", c.finishColor.g, 0.7f},
        {"finishColor.b", c.finishColor.b, 0.8f},
        {"finishColor.a", c.finishColor.a, 0},
        {"finishColorVariance.r", c.finishColorVariance.r, 0.05f},
        {"finishColorVariance.g", c.finishColorVariance.g, 0.06f},
        {"finishColorVariance.b", c.finishColorVariance.b, 0.07f},
        {"finishColorVariance.a", c.finishColorVariance.a, 0.08f},
        {"maxRadius", c.maxRadius, 150},
        {"maxRadiusVariance", c.maxRadiusVariance, 9},
        {"minRadius", c.minRadius, 15},
        {"minRadiusVariance", c.minRadiusVariance, 3},
        {"rotatePerSecond", c.rotatePerSecond, 45},
        {"rotatePerSecondVariance", c.rotatePerSecondVariance, 5},
    };
    for (const auto& f : floats) EXPECT_FLOAT_EQ(f.actual, f.expected) << f.field;
}

TEST(ParticleConfig, MissingOptionalKeysTakeTheirDefaults) {
    const ParticleConfig c = parseParticleConfig(
        plist(entry("maxParticles", "10", "integer") + entry("emissionRate", "25") +
              entry("radialAccelerationVariance", "7")), // the long spelling some hand-written files use
        "minimal.plist");
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.blendFuncSource, kGlOne);
    EXPECT_EQ(c.blendFuncDestination, kGlOneMinusSrcAlpha);
    EXPECT_EQ(c.duration, -1);
    EXPECT_EQ(c.finishParticleSize, -1);
    EXPECT_EQ(c.emitterType, EmitterType::Gravity);
    EXPECT_EQ(c.emissionRate, 25);
    EXPECT_EQ(c.radialAccelerationVariance, 7);
    EXPECT_FLOAT_EQ(effectiveEmissionRate(c), 25);
}

TEST(ParticleConfig, EffectiveEmissionRate) {
    // Without a rate, maxParticles / lifespan as the editors have it, the variance left out even where it
    // passes the lifespan (a short burst: 2000 over 0.5 +- 1.5 s is 4000 a second, not 2000 / 0.667).
    // Only a lifespan of 0 takes the mean life of L +- V with the lives under 0 made no particle:
    // (L + V)^2 / 4V.
    const struct {
        int maxParticles;
        float lifespan, variance, emissionRate, expected;
    } cases[] = {
        {100, 2, 0, -1, 50},  {100, 2, 1, -1, 50},
        {100, 2, 0, 7, 7},    {100, 2, 0, 0, 0},
        {100, 0, 0, -1, 0},   {0, 2, 0, -1, 0},
        {100, NAN, 0, -1, 0}, {100, 0, 2, -1, 200},
        {100, 1, 3, -1, 100}, {2000, 0.5f, 1.5f, -1, 4000},
        {100, 0, NAN, -1, 0},
    };
    for (const auto& c : cases) {
        ParticleConfig config;
        config.maxParticles = c.maxParticles;
        config.particleLifespan = c.lifespan;
        config.particleLifespanVariance = c.variance;
        config.emissionRate = c.emissionRate;
        EXPECT_FLOAT_EQ(effectiveEmissionRate(config), c.expected)
            << c.maxParticles << " over " << c.lifespan << " +- " << c.variance << " s, rate "
            << c.emissionRate;
    }
}

TEST(ParticleConfig, EmbeddedTextureDecodesToTheOriginalBytes) {
    const std::vector<uint8_t> image = imageLikeBytes();
    const struct {
        const char* what;
        std::vector<uint8_t> stored;
    } cases[] = {
        {"gzip", gzip(image)},
        {"zlib", compress(image, 15)},
        {"plain", image},
    };
    for (const auto& c : cases) {
        const std::string text =
            plist(entry("maxParticles", "5", "integer") + entry("textureFileName", "spark.png", "string") +
                  entry("textureImageData", base64(c.stored), "string"));
        const int warningsBefore = warningCount();
        const ParticleConfig config = parseParticleConfig(text, c.what);
        EXPECT_EQ(warningCount(), warningsBefore) << c.what;
        EXPECT_TRUE(config.valid) << c.what;
        EXPECT_EQ(config.textureImageBytes, image) << c.what;
    }
}

TEST(ParticleConfig, DamagedTextureDataKeepsTheEffectWithOneWarning) {
    std::vector<uint8_t> truncated = gzip(imageLikeBytes());
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> corrupt = gzip(imageLikeBytes());
    for (size_t i = 12; i < corrupt.size(); i += 5) corrupt[i] ^= 0x5A;
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"truncated gzip", base64(truncated)},
        {"corrupt gzip", base64(corrupt)},
        {"not base64", "H4sI%%%%"},
    };
    for (const auto& c : cases) {
        const int warningsBefore = warningCount();
        const ParticleConfig config = parseParticleConfig(
            plist(entry("maxParticles", "5", "integer") + entry("textureFileName", "spark.png", "string") +
                  entry("textureImageData", c.data, "string")),
            c.what);
        EXPECT_EQ(warningCount(), warningsBefore + 1) << c.what;
        EXPECT_TRUE(config.valid) << c.what;
        EXPECT_EQ(config.maxParticles, 5) << c.what;
        EXPECT_EQ(config.textureFileName, "spark.png") << c.what;
        EXPECT_TRUE(config.textureImageBytes.empty()) << c.what;
    }
}

// Embedded texture data inflates to at most 32 MiB, gzip or zlib alike: a small bomb costs no more than
// that and one warning, and the effect keeps its settings without the picture.
TEST(ParticleConfig, InflatedTextureStopsAtTheCapWithOneWarning) {
    constexpr size_t kCap = size_t(32) << 20;
    const std::vector<uint8_t> atCap(kCap, 0), overCap(kCap + 1, 0), bomb(size_t(64) << 20, 0);
    const struct {
        const char* what;
        std::vector<uint8_t> stored;
        size_t expectedBytes; // 0: refused
    } cases[] = {
        {"gzip bomb", gzip(bomb), 0},
        {"zlib bomb", compress(bomb, 15), 0},
        {"gzip one byte over the cap", gzip(overCap), 0},
        {"gzip exactly at the cap", gzip(atCap), kCap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.stored.size(), size_t(1) << 20) << "a bomb is small";
        const int warningsBefore = warningCount();
        const ParticleConfig config =
            parseParticleConfig(plist(entry("maxParticles", "5", "integer") +
                                      entry("textureImageData", base64(c.stored), "string")),
                                c.what);
        EXPECT_TRUE(config.valid);
        EXPECT_EQ(config.maxParticles, 5);
        EXPECT_EQ(config.textureImageBytes.size(), c.expectedBytes);
        EXPECT_EQ(warningCount() - warningsBefore, c.expectedBytes ? 0 : 1);
    }
}

TEST(ParticleConfig, MalformedFileIsInvalidWithOneWarning) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not xml", "maxParticles=10"},
        {"unclosed dict", "<plist><dict><key>maxParticles</key><integer>10</integer>"},
        {"array at the top", "<plist><array><integer>1</integer></array></plist>"},
        {"string at the top", "<plist><string>fire</string></plist>"},
    };
    for (const auto& c : cases) {
        const int warningsBefore = warningCount();
        const ParticleConfig config = parseParticleConfig(c.text, c.what);
        EXPECT_EQ(warningCount(), warningsBefore + 1) << c.what;
        EXPECT_FALSE(config.valid) << c.what;
        EXPECT_EQ(config.maxParticles, 0) << c.what;
    }
}

TEST(ParticleConfig, OddValuesFallBackSafelyWithOneWarningPerFile) {
    const struct {
        const char* what;
        std::string entries;
        bool (*check)(const ParticleConfig&);
    } cases[] = {
        {"huge maxParticles", entry("maxParticles", "5000000", "integer"),
         [](const ParticleConfig& c) { return c.maxParticles == kMaxParticlesLimit; }},
        {"negative maxParticles", entry("maxParticles", "-20", "integer"),
         [](const ParticleConfig& c) { return c.maxParticles == 0; }},
        {"NaN maxParticles", entry("maxParticles", "nan"),
         [](const ParticleConfig& c) { return c.maxParticles == 0; }},
        {"NaN lifespan", entry("particleLifespan", "nan"),
         [](const ParticleConfig& c) { return c.particleLifespan == 0; }},
        {"infinite speed", entry("speed", "inf"), [](const ParticleConfig& c) { return c.speed == 0; }},
        {"negative lifespan", entry("particleLifespan", "-3"),
         [](const ParticleConfig& c) { return c.particleLifespan == 0; }},
        {"negative size", entry("startParticleSize", "-8"),
         [](const ParticleConfig& c) { return c.startParticleSize == 0; }},
        {"colour channel in 0..255", entry("startColorRed", "200"),
         [](const ParticleConfig& c) { return c.startColor.r == 1; }},
        {"negative emission rate", entry("emissionRate", "-4"),
         [](const ParticleConfig& c) { return c.emissionRate == -1; }},
        {"unknown blend factor", entry("blendFuncSource", "12345", "integer"),
         [](const ParticleConfig& c) { return c.blendFuncSource == kGlOne; }},
        {"emitter type 7", entry("emitterType", "7", "integer"),
         [](const ParticleConfig& c) { return c.emitterType == EmitterType::Gravity; }},
        {"a dict for a number", "<key>speed</key><dict/>",
         [](const ParticleConfig& c) { return c.speed == 0; }},
        {"several at once",
         entry("maxParticles", "99999", "integer") + entry("speed", "nan") + entry("finishColorAlpha", "-1"),
         [](const ParticleConfig& c) {
             return c.maxParticles == kMaxParticlesLimit && c.speed == 0 && c.finishColor.a == 0;
         }},
    };
    for (const auto& c : cases) {
        const std::string entries = std::string(c.entries).find("maxParticles") == std::string::npos
                                        ? entry("maxParticles", "10", "integer") + c.entries
                                        : c.entries;
        const int warningsBefore = warningCount();
        const ParticleConfig config = parseParticleConfig(plist(entries), c.what);
        EXPECT_EQ(warningCount(), warningsBefore + 1) << c.what;
        EXPECT_TRUE(config.valid) << c.what;
        EXPECT_TRUE(c.check(config)) << c.what;
    }
}

TEST(ParticleConfig, DamagedFilesCostAtMostOneWarningEach) {
    // Deterministic byte damage of a real file: whatever survives must be safe to use, and no file may
    // flood the log.
    uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    const std::string texture = entry("textureImageData", base64(gzip(imageLikeBytes())), "string");
    const std::string original =
        kFlowers.substr(0, kFlowers.rfind("</dict>")) + texture + "</dict>\n</plist>\n";
    for (int round = 0; round < 500; ++round) {
        std::string damaged = original;
        for (int hits = 1 + next() % 4; hits > 0; --hits) {
            const size_t at = next() % damaged.size();
            switch (next() % 3) {
            case 0:
                damaged[at] = static_cast<char>(next());
                break;
            case 1:
                damaged.erase(at, 1 + next() % 16);
                break;
            default:
                damaged.insert(at, 1, "<>&/;=#x0"[next() % 9]);
                break;
            }
        }
        const int warningsBefore = warningCount();
        const ParticleConfig c = parseParticleConfig(damaged, "damaged.plist");
        EXPECT_LE(warningCount() - warningsBefore, 1) << "round " << round;
        EXPECT_GE(c.maxParticles, 0);
        EXPECT_LE(c.maxParticles, kMaxParticlesLimit);
        EXPECT_TRUE(std::isfinite(c.particleLifespan) && c.particleLifespan >= 0) << "round " << round;
        if (!c.valid) {
            EXPECT_TRUE(c.textureImageBytes.empty());
        }
    }
}

TEST(ParticleConfig, NumbersWrittenAsStringsAndEmptyNumbersAreRead) {
    const int warningsBefore = warningCount();
    const ParticleConfig c =
        parseParticleConfig(plist(entry("maxParticles", "64", "string") + entry("gravityy", "", "integer") +
                                  entry("angle", " 90.5 ", "string")),
                            "strings.plist");
    EXPECT_EQ(warningCount(), warningsBefore);
    EXPECT_EQ(c.maxParticles, 64);
    EXPECT_EQ(c.gravity.y, 0);
    EXPECT_FLOAT_EQ(c.angle, 90.5f);
}

TEST(ParticleConfig, LoadsFromAFileAndWarnsOnceWhenItIsMissing) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::filesystem::path path =
        dir / ("particle_config_test_" + std::to_string(::getpid()) + ".plist");
    {
        std::ofstream out(path, std::ios::binary);
        out << kFlowers;
    }
    const ParticleConfig loaded = loadParticleConfig(path.string());
    std::filesystem::remove(path);
    EXPECT_TRUE(loaded.valid);
    EXPECT_EQ(loaded.maxParticles, 120);
    EXPECT_EQ(loaded.textureFileName, "petal.png");

    const int warningsBefore = warningCount();
    const ParticleConfig missing = loadParticleConfig((dir / "no_such_effect_here.plist").string());
    EXPECT_EQ(warningCount(), warningsBefore + 1);
    EXPECT_FALSE(missing.valid);
    const ParticleConfig directory = loadParticleConfig(dir.string());
    EXPECT_EQ(warningCount(), warningsBefore + 2);
    EXPECT_FALSE(directory.valid);
}

} // namespace
