// Scene and Layer: the roots the director shows.
//
// A scene and a layer both take the visible size as their content size. Their position places their
// bottom-left corner, while scale and rotation turn about their centre: a layer at vertical scale 0.8 is
// squashed toward the middle of the screen, with everything in it.
#pragma once

#include <memory>

#include "engine/input.h"
#include "engine/node.h"

namespace engine {

class Scene : public Node {
  public:
    Scene();
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
    const char* className() const override { return "Scene"; }
    // The class name of the layer the scene holds (its first child), for traces.
    const char* contentName() const;

  private:
    friend class Director;
    // This scene's own code has already asked to be replaced or popped: the director drops any further
    // scene change it asks for.
    bool askedToLeave_ = false;
};

class Layer : public Node {
  public:
    Layer();
    const char* className() const override { return "Layer"; }
};

// A layer filled with one colour.
class ColorLayer : public Layer {
  public:
    explicit ColorLayer(Color4B color);
    static std::unique_ptr<ColorLayer> create(Color4B color) { return std::make_unique<ColorLayer>(color); }
    const char* className() const override { return "ColorLayer"; }

  protected:
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;
};

} // namespace engine
