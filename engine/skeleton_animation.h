// SkeletonAnimation: a skeletal animation (skeleton JSON with its text atlas) shown as a node.
//
// One track: a named animation, looping or not, and a skin over the default one. The skeleton's origin
// sits at the node's position. Atlas pages are the pictures beside the atlas file; pages marked
// premultiplied are drawn as they are, pages without a size line take their picture's. Each slot draws
// with its blend mode (normal, additive, multiply, screen). Malformed or missing files give a node that
// shows nothing, with one warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"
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
    // Shows the named skin over the default one; false (with a warning) for an unknown name.
    bool setSkin(const std::string& name);
    const SkeletonAnimationState* state() const { return state_.get(); }
    void onEnter() override;

  protected:
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;

  private:
    std::unique_ptr<SkeletonAnimationState> state_;
    std::vector<TexturePtr> pages_;
    SkeletonDrawList drawList_;
    std::vector<Vertex> vertices_; // one item's corners in world space, reused every frame
};

} // namespace engine
