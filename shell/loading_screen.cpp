#include "shell/loading_screen.h"

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "common/scene_factors.h"
#include "common/scene_factory.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "engine/sprite.h"
#include "shell/scene_routes.h"

#include <string>

using namespace engine;

namespace {
constexpr float kProgressStepSeconds = 0.07f;
constexpr float kInterstitialAt = 85;
constexpr double kFadeSeconds = 1.0;
} // namespace

std::unique_ptr<Scene> LoadingScreen::createScene() {
    return createSceneWith<LoadingScreen>();
}

bool LoadingScreen::init() {
    // 1. Scene factors.
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;

    // 2. The loading animation.
    auto skeleton = SkeletonAnimation::createWithFiles("loading.json", "loading.atlas", 1.0f);
    skeleton->setScale(sx_, sy_);
    skeleton->setPosition(365 * sx_, 0 * sy_);
    SkeletonAnimation* anim = addChild(std::move(skeleton));
    anim->setAnimation(0, "Loading", true);
    animation_ = anim;

    // 3. The progress value, held by an invisible bar that grows from the left.
    auto bar = ProgressTimer::create(Sprite::create("blackimage.png"));
    bar->setScaleX(sx_);
    bar->setScaleY(sy_ * 1.3f);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(518 * sx_, 300 * sy_);
    progress_ = addChild(std::move(bar));
    progress_->setVisible(false);

    // 4. The count.
    schedule(
        "loadingProcess", [this](float dt) { loadingProcess(dt); }, kProgressStepSeconds);

    // 5. The particle effect.
    auto effect = ParticleSystem::create("p_view_3.plist");
    effect->setScale(sx_, sy_);
    effect->setPosition(384 * sx_, 960 * sy_);
    addChild(std::move(effect), 1100);

    // 6. Touches stop here.
    TouchListener& touch = listenTouches(true);
    touch.onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const Touch& t) { onTouchEnded(t); };

    // 7. On the way home (and at launch) the host shows its pop-up ad.
    if (LevelNo == 0) kivShowPopupAds();

    // 8. Stretch horizontally about the centre.
    setScaleX(1.3f);
    return true;
}

void LoadingScreen::loadingProcess(float) {
    const float percentage = progress_->getPercentage();
    if (percentage == kInterstitialAt && LevelNo != 0) call_full_ad();
    if (percentage != 100) {
        progress_->setPercentage(percentage + 1);
        return;
    }
    unschedule("loadingProcess");
    scheduleOnce(
        "replaceScreen", [this](float dt) { replaceScreen(dt); }, 0);
}

void LoadingScreen::call_full_ad() {
    kivShowInterstitialAds();
}

void LoadingScreen::replaceScreen(float) {
    // An unknown LevelNo leaves the loading screen where it is, and says so once.
    auto next = createSceneForLevel(LevelNo);
    if (!next) {
        logWarning("loading", "LevelNo " + std::to_string(LevelNo) +
                                  " names no scene (0 to 7 do); the loading screen stays");
        return;
    }
    Director::instance().replaceScene(std::move(next), Fade{kFadeSeconds});
}
