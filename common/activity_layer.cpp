/*
 * Sets up what activity layers share: takeSceneFactors stores the scale that addBackground applies
 * to its centred picture, and finishActivity, given a background, hooks up the keys and squashes
 * vertically.
 */
#include "common/activity_layer.h"

#include "common/design_space.h"
#include "common/scene_factors.h"
#include "engine/director.h"

void ActivityLayer::takeSceneFactors() {
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
    m_ = f.m;
}

void ActivityLayer::createSettingsPanel(ActivityScene scene, SettingsPanel::SceneMaker restart) {
    panel_ = std::make_unique<SettingsPanel>(*this, scene, std::move(restart));
}

// The key handler captures this, so it may be called only while the layer lives.
bool ActivityLayer::finishActivity(engine::Node& background) {
    listenKeys().onKeyReleased = [this](int code) { onKeyReleased(code); };
    squashVertically(*this, background);
    return true;
}

engine::Sprite* ActivityLayer::addBackground(const char* picture) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    engine::Sprite* background = addChild(engine::Sprite::create(picture));
    background->setPosition(visible.width / 2, visible.height / 2);
    background->setScale(sx_, sy_);
    return background;
}

// The base call must run first: it fills panel_, which is dereferenced to build the Photo.
void PhotoActivityLayer::createSettingsPanel(ActivityScene scene, SettingsPanel::SceneMaker restart) {
    ActivityLayer::createSettingsPanel(scene, std::move(restart));
    photo_ = std::make_unique<Photo>(*this, scene, *panel_);
}
