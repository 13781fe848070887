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
#include "shell/scene_registry.h"

#include <string>

using namespace engine;

namespace {
// Where each node sits (design units, scaled) and how it is scaled beyond the scene's factors.
struct NodeRow {
    const char* file;
    Vec2 at;
    float extraScaleY; // times sy
    int z;
};
// clang-format off
constexpr NodeRow kAnimation{"loading.json",     {365, 0},   1.0f, 0};
constexpr NodeRow kBar      {"blackimage.png",   {518, 300}, 1.3f, 0};
constexpr NodeRow kEffect   {"p_view_3.plist",   {384, 960}, 1.0f, 1100};
// clang-format on
constexpr const char* kAtlasFile = "loading.atlas";
// What the screen's pictures are (the bar's, the atlas page, the effect's): it comes between every two
// scenes, so they stay in the texture cache and no level's end decodes them on the main thread.
constexpr const char* kKeptPictures[] = {kBar.file, "loading.png", "particle_petal.png"};
constexpr const char* kAnimationName = "Loading";
constexpr float kStretchX = 1.3f; // the whole screen, about its centre

constexpr float kProgressStepSeconds = 0.07f;
constexpr float kInterstitialAt = 85;
constexpr float kDone = 100;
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
    auto skeleton = SkeletonAnimation::createWithFiles(kAnimation.file, kAtlasFile, 1.0f);
    skeleton->setScale(sx_, sy_ * kAnimation.extraScaleY);
    skeleton->setPosition(kAnimation.at.x * sx_, kAnimation.at.y * sy_);
    SkeletonAnimation* anim = addChild(std::move(skeleton), kAnimation.z);
    anim->setAnimation(0, kAnimationName, true);
    animation_ = anim;

    // 3. The progress value, held by an invisible bar that grows from the left.
    auto bar = ProgressTimer::create(Sprite::create(kBar.file));
    bar->setScaleX(sx_);
    bar->setScaleY(sy_ * kBar.extraScaleY);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(kBar.at.x * sx_, kBar.at.y * sy_);
    progress_ = addChild(std::move(bar), kBar.z);
    progress_->setVisible(false);

    // 4. The count.
    schedule(
        "loadingProcess", [this](float dt) { loadingProcess(dt); }, kProgressStepSeconds);

    // 5. The particle effect.
    auto effect = ParticleSystem::create(kEffect.file);
    effect->setScale(sx_, sy_ * kEffect.extraScaleY);
    effect->setPosition(kEffect.at.x * sx_, kEffect.at.y * sy_);
    addChild(std::move(effect), kEffect.z);

    // 6. Touches stop here.
    TouchListener& touch = listenTouches(true);
    touch.onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const Touch& t) { onTouchEnded(t); };

    // 7. On the way home (and at launch) the host shows its pop-up ad.
    if (LevelNo == levelNoOf(SceneId::Home)) kivShowPopupAds();

    // 8. Stretch horizontally about the centre.
    setScaleX(kStretchX);

    Director::instance().textureCache().keep(
        std::vector<std::string>(std::begin(kKeptPictures), std::end(kKeptPictures)));
    return true;
}

void LoadingScreen::loadingProcess(float) {
    // The next scene's pictures are prepared once the scene before has gone with its own.
    if (!preparing_ && !Director::instance().isInTransition()) {
        preparing_ = true;
        if (const std::optional<SceneId> next = sceneOfLevelNo(LevelNo)) prepareScene(*next);
    }
    const float percentage = progress_->getPercentage();
    if (percentage == kInterstitialAt && LevelNo != levelNoOf(SceneId::Home)) call_full_ad();
    if (percentage != kDone) {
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
    const std::optional<SceneId> next = sceneOfLevelNo(LevelNo);
    if (!next) {
        logWarning("loading", "LevelNo " + std::to_string(LevelNo) + " names no scene (0 to " +
                                  std::to_string(kSceneCount - 1) + " do); the loading screen stays");
        return;
    }
    Director::instance().replaceScene(makeScene(*next), Fade{kFadeSeconds});
}
