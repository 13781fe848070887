#include "common/scene_factors.h"

#include "common/design_space.h"
#include "engine/director.h"

SceneFactors sceneFactors() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    SceneFactors f;
    f.sx = visible.width / kDesignWidth;
    f.sy = visible.height / kDesignHeight;
    f.m = (f.sx + f.sy) / 2;
    return f;
}
