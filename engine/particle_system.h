// ParticleSystem: a particle effect from a ".plist" definition, shown as a node.
//
// It emits from its own position; particles, once emitted, stay where they were emitted when the node
// moves (they live in world space). Duration -1 emits forever; a finite effect stops emitting and its node
// stays until removed. A malformed or missing file gives an effect that shows nothing, with one warning.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/particles/particle_emitter.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    explicit ParticleSystem(const std::string& file);
    static std::unique_ptr<ParticleSystem> create(const std::string& file) {
        return std::make_unique<ParticleSystem>(file);
    }
    // The picture the effect of `file` draws, loaded through the texture cache as the effect loads it,
    // so that a scene can have it ready before the effect starts; null when the file gives none.
    static TexturePtr pictureOf(const std::string& file);
    const char* className() const override { return "ParticleSystem"; }

    void onEnter() override;
    bool isValid() const { return valid_; }
    bool isActive() const { return emitter_ && emitter_->isActive(); }
    int getParticleCount() const { return emitter_ ? emitter_->particleCount() : 0; }
    void stopSystem();
    void resetSystem();
    const ParticleEmitter* emitter() const { return emitter_.get(); }

  protected:
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;

  private:
    void tick(float dt);

    std::unique_ptr<ParticleEmitter> emitter_;
    TexturePtr texture_;
    BlendFunc blend_;
    bool valid_ = false;
};

} // namespace engine
