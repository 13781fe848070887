#include "common/design_space.h"

#include "engine/actions.h"
#include "engine/node.h"

void squashVertically(engine::Node& scene, engine::Node& background) {
    scene.setScaleY(kSceneSquashY);
    background.setScaleY(kBackgroundStretchY);
}

engine::ActionPtr pressAction(double stepSeconds, float restScale) {
    using namespace engine;
    return sequence(scaleTo(stepSeconds, restScale * kPressScale), scaleTo(stepSeconds, restScale));
}
