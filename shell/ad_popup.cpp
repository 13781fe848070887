#include "shell/ad_popup.h"

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "common/generator_class.h"
#include "common/scene_factors.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/director.h"
#include "shell/loading_screen.h"

using namespace engine;

namespace {

struct PopupRow {
    const char* picture;
    float x, y;    // design units
    int scaleMode; // of the sprite factory
};

constexpr PopupRow kBackground{"blur_bg.png", 384, 512, 2};
constexpr PopupRow kOverlay{"blur_transport.png", 384, 512, 2};
constexpr PopupRow kText{"blur_txt.png", 384, 200, 2};
constexpr PopupRow kYes{"blur_yes.png", 300, 100, 1};
constexpr PopupRow kNo{"blur_no.png", 500, 100, 1};
constexpr float kButtonScale = 0.97f;
constexpr double kYesFadeSeconds = 1.0;

} // namespace

std::unique_ptr<Scene> Ad_Popup::createScene() {
    return createSceneWith<Ad_Popup>();
}

bool Ad_Popup::init() {
    listenKeys().onKeyReleased = [](int) {}; // the back key does nothing while the popup is up
    visible_ = Director::instance().getVisibleSize();
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
    TouchListener& touch = listenTouches(true);
    touch.onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const Touch& t) { onTouchEnded(t); };
    kivShowRectBannerAds();
    const auto make = [this](const PopupRow& r) {
        return Gen.GetSprite(this, r.scaleMode, r.picture, {r.x * sx_, r.y * sy_});
    };
    background_ = make(kBackground);
    overlay_ = make(kOverlay);
    // The factory's pixel factors would scale them a second time over the stretched design space; the
    // scene factors make them cover the screen on every window size.
    for (Sprite* s : {background_, overlay_}) s->setScale(sx_, sy_);
    text_ = make(kText);
    yes_ = make(kYes);
    no_ = make(kNo);
    for (Sprite* s : {text_, yes_, no_}) s->setScale(kButtonScale);
    return true;
}

bool Ad_Popup::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    if (yes_->getBoundingBox().containsPoint(p) && awaitingAnswer().isArmed()) {
        playSound("tapbutton.mp3");
        awaitingAnswer().disarm();
        kivShowBannerAds();
        is_rect_load = 1;
        // The activity beneath is released with the popup once the loading screen shows: nothing can go
        // back to it, and a phone has no memory to spare for covered scenes.
        Director::instance().replaceAllScenes(LoadingScreen::createScene(), Fade{kYesFadeSeconds});
    } else if (no_->getBoundingBox().containsPoint(p) && awaitingAnswer().isArmed()) {
        playSound("tapbutton.mp3");
        awaitingAnswer().disarm();
        kivShowBannerAds();
        Director::instance().popScene();
    }
    return true;
}

void Ad_Popup::onTouchMoved(const Touch& touch) {
    (void)convertToNodeSpace(touch.location);
}
void Ad_Popup::onTouchEnded(const Touch& touch) {
    (void)convertToNodeSpace(touch.location);
}
