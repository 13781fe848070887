#include "engine/particle_system.h"

#include <cmath>
#include <optional>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/random.h"

namespace engine {

namespace {
constexpr uint32_t kGlSrcAlphaEnum = 0x0302, kGlOneEnum = 1;

// The named picture file when there is one, else the picture embedded in the definition.
TexturePtr effectPicture(const ParticleConfig& config, const std::string& file) {
    TextureCache& cache = Director::instance().textureCache();
    TexturePtr texture;
    if (!config.textureFileName.empty()) texture = cache.find(config.textureFileName);
    if (!texture && !config.textureFileName.empty() && FileUtils::instance().hasAsset(config.textureFileName))
        texture = cache.addImage(config.textureFileName);
    if (!texture && !config.textureImageBytes.empty()) {
        const std::string key = file + "#texture";
        texture = cache.find(key);
        if (!texture) {
            const Image img =
                decodeImage(config.textureImageBytes.data(), config.textureImageBytes.size(), key.c_str());
            if (!img.empty()) texture = cache.addImage(img, key);
        }
    }
    return texture;
}

std::optional<ParticleConfig> readConfig(const std::string& file) {
    const auto text = FileUtils::instance().readText(file);
    if (!text) {
        logWarningOnce("particles", file, "particle effect \"" + file + "\" not found");
        return std::nullopt;
    }
    ParticleConfig config = parseParticleConfig(*text, file.c_str());
    if (!config.valid) return std::nullopt; // the reader has warned
    return config;
}
} // namespace

TexturePtr ParticleSystem::pictureOf(const std::string& file) {
    const auto config = readConfig(file);
    return config ? effectPicture(*config, file) : nullptr;
}

ParticleSystem::ParticleSystem(const std::string& file) {
    setAnchorPoint({0.5f, 0.5f});
    auto read = readConfig(file);
    if (!read) return;
    ParticleConfig& config = *read;
    texture_ = effectPicture(config, file);
    if (!texture_)
        logWarningOnce("particles", file, "particle effect \"" + file + "\" has no usable texture");
    // Textures are premultiplied, so a source factor of "source alpha" becomes "one".
    blend_.src = config.blendFuncSource == kGlSrcAlphaEnum ? kGlOneEnum : config.blendFuncSource;
    blend_.dst = config.blendFuncDestination;
    emitter_ = std::make_unique<ParticleEmitter>(config, static_cast<uint32_t>(randomInt(0, 0x7fffffff)));
    valid_ = true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (emitter_ && !isScheduled("particles")) schedule("particles", [this](float dt) { tick(dt); });
}

void ParticleSystem::tick(float dt) {
    if (emitter_) emitter_->update(dt, convertToWorldSpace({0, 0}));
}

void ParticleSystem::stopSystem() {
    if (emitter_) emitter_->stop();
}

void ParticleSystem::resetSystem() {
    if (emitter_) emitter_->reset();
}

void ParticleSystem::draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) {
    if (!emitter_ || !texture_ || emitter_->particleCount() == 0) return;
    // Particles live in world space; only the node's scale carries into their size.
    const float scale = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
    const float nodeAlpha = opacity / 255.0f;
    for (const Particle& p : emitter_->particles()) {
        const float half = p.size * scale / 2;
        if (half <= 0) continue;
        const float a = std::clamp(p.color.a * nodeAlpha, 0.0f, 1.0f);
        const auto channel = [a](float c) {
            return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * a * 255 + 0.5f);
        };
        const uint8_t r = channel(p.color.r), g = channel(p.color.g), b = channel(p.color.b);
        const auto alpha = static_cast<uint8_t>(a * 255 + 0.5f);
        const double rad = -p.rotation * M_PI / 180.0; // clockwise on screen
        const float cs = static_cast<float>(std::cos(rad)) * half,
                    sn = static_cast<float>(std::sin(rad)) * half;
        const Vec2 c = p.position;
        // corners (-1,-1), (1,-1), (-1,1), (1,1) turned by the rotation
        const Vertex q[4] = {{c.x - cs + sn, c.y - sn - cs, r, g, b, alpha, 0, 1},
                             {c.x + cs + sn, c.y + sn - cs, r, g, b, alpha, 1, 1},
                             {c.x - cs - sn, c.y - sn + cs, r, g, b, alpha, 0, 0},
                             {c.x + cs - sn, c.y + sn + cs, r, g, b, alpha, 1, 0}};
        renderer.drawQuad(texture_.get(), blend_, nullptr, q);
    }
}

} // namespace engine
