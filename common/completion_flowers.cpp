#include "common/completion_flowers.h"

#include "common/design_space.h"
#include "engine/particle_system.h"

namespace {
constexpr engine::Vec2 kFlowersAt{kDesignWidth / 2, kDesignHeight}; // the middle of the top edge
} // namespace

engine::ParticleSystem* addCompletionFlowers(engine::Node& parent, float sx, float sy, int z) {
    auto flowers = engine::ParticleSystem::create("LevelCompleteFlower.plist");
    flowers->setScale(sx, sy);
    flowers->setPosition(kFlowersAt.x * sx, kFlowersAt.y * sy);
    return parent.addChild(std::move(flowers), z);
}
