// The numbers every scene shares, with one home: the design space, the vertical squash at the end of
// creation, the points far off screen where nodes wait, and the press feedback of buttons. Scenes scale
// design units by their factors (common/scene_factors.h) where they use them.
#pragma once

#include "engine/action.h"
#include "engine/math.h"

namespace engine {
class Node;
}

// Every scene lays out in 768 x 1024 design units with the origin at the bottom left.
constexpr float kDesignWidth = 768, kDesignHeight = 1024;
constexpr engine::Size kDesignSize{kDesignWidth, kDesignHeight};

// At the end of its creation a scene squashes itself vertically and stretches its background back.
constexpr float kSceneSquashY = 0.8f, kBackgroundStretchY = 1.3f;
void squashVertically(engine::Node& scene, engine::Node& background);

// Far off screen, in design units: nodes leave play by being parked, never removed.
constexpr engine::Vec2 kParkedAt{11711, 211};        // in-hand sprites and effects waiting after creation
constexpr engine::Vec2 kSentAwayAt{150000, 1200000}; // where a return step puts an in-hand sprite
constexpr engine::Vec2 kGoneAt{150000, 120000};      // a layer whose step is over for good

// Press feedback: a scale to 0.9 of the rest scale and back, `stepSeconds` each way.
constexpr float kPressScale = 0.9f;
engine::ActionPtr pressAction(double stepSeconds, float restScale);
