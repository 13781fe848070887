// SkeletonAnimation: a skeletal animation (skeleton JSON with its text atlas) shown as a node.
//
// One track: a named animation, looping or not. The skeleton's origin sits at the node's position.
// Malformed or missing files give a node that shows nothing, with one warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/skeleton/skeleton_animation_state.h"
#include "engine/texture.h"

namespace engine {

class SkeletonAnimation : public Node {
  public:
    SkeletonAnimation(const std::string& jsonFile, const std::string& atlasFile, float scale);
    static std::unique_ptr<SkeletonAnimation> createWithFiles(const std::string& jsonFile,
                                                              const std::string& atlasFile, float scale) {
        return std::make_unique<SkeletonAnimation>(jsonFile, atlasFile, scale);
    }
    const char* className() const override { return "SkeletonAnimation"; }

    bool isValid() const { return state_ != nullptr; }
    // Only track 0 exists; answers false (with a warning) for another track or an unknown name.
    bool setAnimation(int track, const std::string& name, bool loop);
    const SkeletonAnimationState* state() const { return state_.get(); }
    void onEnter() override;

  protected:
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;

  private:
    std::unique_ptr<SkeletonAnimationState> state_;
    std::vector<TexturePtr> pages_;
    mutable std::vector<SkeletonQuad> quads_;
};

} // namespace engine
