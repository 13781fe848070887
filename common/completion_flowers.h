// The level-completion flowers: one particle effect falling from the middle of the top edge, shown by
// every level that ends with a next button.
#pragma once

namespace engine {
class Node;
class ParticleSystem;
} // namespace engine

constexpr int kCompletionFlowersZ = 1100; // over every control, in the scenes that do not say otherwise

// Adds "LevelCompleteFlower.plist" to `parent` at (384, 1024) scaled by (sx, sy), at `z`.
engine::ParticleSystem* addCompletionFlowers(engine::Node& parent, float sx, float sy, int z);
