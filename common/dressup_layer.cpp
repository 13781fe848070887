#include "common/dressup_layer.h"

#include "engine/actions.h"

namespace {
constexpr float kCategoryPressScale = 1.1f;
constexpr double kPressSeconds = 0.2;
constexpr float kCategoryLockSeconds = 1;
} // namespace

void DressupLayer::pressCategoryButton(engine::Node* button) const {
    using namespace engine;
    button->runAction(sequence(scaleTo(kPressSeconds, kCategoryPressScale * sx_, kCategoryPressScale * sy_),
                               scaleTo(kPressSeconds, sx_, sy_)));
}

void DressupLayer::lockCategories() {
    categoryLock_ = true;
    scheduleOnce(
        "toolTouchEnabled", [this](float dt) { toolTouchEnabled(dt); }, kCategoryLockSeconds);
}

void DressupLayer::sendPanelsOutForControls() {
    panel_->onOpened = [this] {
        currentCategory_ = kMenuCategory;
        outSidePanel();
    };
    photo_->onPhotoStart = [this] {
        currentCategory_ = kPhotoCategory;
        outSidePanel();
    };
}
