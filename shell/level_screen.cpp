#include "shell/level_screen.h"

#include <string>

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "common/catalogue.h"
#include "common/design_space.h"
#include "common/scene_factors.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "promo/new_game_test.h"
#include "shell/loading_screen.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

// Where each node sits: design units, scaled; top-row nodes add I5Height unscaled.
struct NodeRow {
    const char* picture;
    Vec2 at;
    bool topRow;
    int z;
};
// clang-format off
constexpr NodeRow kBackground {"LevelScreen_bg.png",       {384, 512}, false, 0};
constexpr NodeRow kLevelButton{"LevelScreen_lvlbtn_%d.png", {384, 716}, false, 0}; // N from 1; top centre
constexpr NodeRow kMoreGames  {"More_games.png",           {670, 865}, true,  0};
constexpr NodeRow kHome       {"home.png",                 {73, 865},  true,  0};
constexpr NodeRow kNext       {"LevelScreen_previous.png", {711, 450}, false, 10}; // mirrored
constexpr NodeRow kPrevious   {"LevelScreen_previous.png", {60, 450},  false, 10};
// clang-format on
constexpr Vec2 kPromotionAt{100, 50};
constexpr int kPromotionZ = 500;
constexpr const char* kBurstEffect = "LevelSelectionPlst.plist";
constexpr Vec2 kBurstAt{384, 464}; // not scaled
constexpr int kBurstZ = 150;

// Level buttons: the first unfolds at once; a page change folds one and unfolds the next after a pause.
constexpr double kFirstUnfoldSeconds = 1.0, kFoldSeconds = 0.5, kUnfoldDelay = 0.7;
// Home sways (pause, seconds each way, degrees) at 1.1 times the mean factor; the next arrow grows in.
constexpr double kHomeSwayPause = 2.0, kHomeSwaySeconds = 0.5, kNextGrowDelay = 0.8, kNextGrowSeconds = 0.5;
constexpr float kHomeSwayDegrees = 5, kHomeScale = 1.1f;
// Presses, 0.2 s each way: more games to 0.8 of the mean factor, a level button to 1.1 of the factors
// (levels 3 to 5 settle at half height); taps spin more games and home once in 1 s.
constexpr double kWobblePause = 1.0, kWobbleStep = 0.1, kPressStep = 0.2, kSpinSeconds = 1.0;
constexpr float kMoreGamesPressScale = 0.8f, kLevelPressScale = 1.1f, kLaterLevelRestScaleY = 0.5f;
constexpr float kSpinDegrees = 360;

constexpr float kPageChangeLock = 1.3f;
constexpr float kMoreGamesLock = 1.1f;
constexpr float kLevelStartDelay = 0.5f;
constexpr double kLevelFadeSeconds = 1.0;

// The more-games button's idle wobble: (x, y) scale factors of its seven 0.1 s steps before the rest.
constexpr Vec2 kWobble[] = {{0.9f, 1.0f}, {1.0f, 0.9f}, {0.9f, 1.0f},
                            {1.0f, 0.9f}, {1.0f, 0.7f}, {1.15f, 1.15f}};

} // namespace

std::unique_ptr<Scene> LevelScreen::createScene() {
    return createSceneWith<LevelScreen>();
}

std::vector<std::string> LevelScreen::buttonPictures() {
    std::vector<std::string> files;
    const int buttons = static_cast<int>(levelScreenScenes().size());
    for (int number = 1; number <= buttons; ++number)
        files.push_back(cellPictureName(kLevelButton.picture, number));
    return files;
}

bool LevelScreen::init() {
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
    m_ = f.m;
    const float m = f.m;

    const auto place = [this](const NodeRow& row) {
        Sprite* s = addChild(Sprite::create(row.picture), row.z);
        s->setPosition(row.at.x * sx_, row.at.y * sy_ + (row.topRow ? I5Height : 0));
        return s;
    };
    background_ = place(kBackground);
    background_->setScale(sx_, sy_);
    burstPicture_ = ParticleSystem::pictureOf(kBurstEffect);

    levelScenes_ = levelScreenScenes();
    const std::vector<std::string> buttons = buttonPictures();
    for (const std::string& picture : buttons) {
        NodeRow row = kLevelButton;
        row.picture = picture.c_str();
        Sprite* b = place(row);
        b->setAnchorPoint({0.5f, 1});
        b->setScale(sx_, 0); // folded
        levels_.push_back(b);
    }
    if (!levels_.empty()) levels_[0]->runAction(scaleTo(kFirstUnfoldSeconds, sx_, sy_));

    moreGames_ = place(kMoreGames);
    moreGames_->setScale(m);
    std::vector<ActionPtr> wobble;
    wobble.push_back(delay(kWobblePause));
    for (Vec2 f : kWobble) wobble.push_back(scaleTo(kWobbleStep, f.x * sx_, f.y * sy_));
    wobble.push_back(scaleTo(kWobbleStep, m));
    moreGames_->runAction(repeatForever(sequenceOf(std::move(wobble))));

    home_ = place(kHome);
    home_->setScale(m * kHomeScale);
    home_->runAction(
        repeatForever(sequence(delay(kHomeSwayPause), rotateBy(kHomeSwaySeconds, -kHomeSwayDegrees),
                               rotateBy(kHomeSwaySeconds, kHomeSwayDegrees))));

    next_ = place(kNext);
    next_->setFlippedX(true);
    next_->setScale(sx_, sy_);
    next_->runAction(sequence(delay(kNextGrowDelay), scaleTo(kNextGrowSeconds, m)));

    previous_ = place(kPrevious);
    previous_->setScale(sx_, sy_);
    previous_->setVisible(false);

    promotion_ = addChild(NewGame_Test::create(), kPromotionZ);
    promotion_->set_newicon(kPromotionAt.x, kPromotionAt.y);

    TouchListener& touch = listenTouches(true);
    touch.onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const Touch& t) { onTouchEnded(t); };
    listenKeys().onKeyReleased = [this](int code) { onKeyReleased(code); };

    squashVertically(*this, *background_);
    return true;
}

void LevelScreen::fold(Sprite* button) {
    button->runAction(scaleTo(kFoldSeconds, sx_, 0));
}

void LevelScreen::unfold(Sprite* button) {
    button->runAction(sequence(delay(kUnfoldDelay), scaleTo(kFoldSeconds, sx_, sy_)));
}

bool LevelScreen::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    const float m = m_;

    // 1. More games; checking goes on.
    if (moreGames_->getBoundingBox().containsPoint(p) && moreGamesEnabled_) {
        moreGames_->runAction(
            sequence(scaleTo(kPressStep, m * kMoreGamesPressScale), scaleTo(kPressStep, m)));
        TapSound();
        moreGamesEnabled_ = false;
        moreGames_->runAction(rotateBy(kSpinSeconds, kSpinDegrees));
        scheduleOnce(
            "moreEnable", [this](float dt) { moreEnable(dt); }, kMoreGamesLock);
        kivShowMoreGames();
    }
    // 2. Home; checking goes on.
    if (home_->getBoundingBox().containsPoint(p)) {
        TapSound();
        home_->runAction(rotateBy(kSpinSeconds, kSpinDegrees));
        leaveForHome();
    }
    // 3. Next arrow.
    if (next_->isVisible() && next_->getBoundingBox().containsPoint(p) && !busy_) {
        busy_ = true;
        scheduleOnce(
            "nextprevEnabled", [this](float dt) { nextprevEnabled(dt); }, kPageChangeLock);
        playSound("menuitemclick.mp3");
        const int p0 = page_++;
        if (p0 >= 0 && p0 <= lastPage() - 1) {
            next_->setVisible(false);
            previous_->setVisible(false);
            fold(levels_[p0]);
            unfold(levels_[p0 + 1]);
        } else {
            page_ = lastPage();
        }
        return true;
    }
    // 4. Previous arrow.
    if (previous_->isVisible() && previous_->getBoundingBox().containsPoint(p) && !busy_) {
        busy_ = true;
        scheduleOnce(
            "nextprevEnabled", [this](float dt) { nextprevEnabled(dt); }, kPageChangeLock);
        const int c = --page_;
        playSound("menuitemclick.mp3");
        if (c >= 0 && c <= lastPage() - 1) {
            next_->setVisible(false);
            previous_->setVisible(false);
            unfold(levels_[c]);
            fold(levels_[c + 1]);
        } else {
            page_ = 0;
        }
        return true;
    }
    // 5. Level buttons.
    for (int i = 0; i < levelButtonCount(); ++i) {
        Sprite* b = levels_[i];
        if (!b->getBoundingBox().containsPoint(p) || busy_) continue;
        TapSound();
        busy_ = true;
        LevelNo = levelNoOf(levelScenes_[i]);
        prepareScene(levelScenes_[i]);
        auto burst = ParticleSystem::create(kBurstEffect);
        burst->setScale(sx_, sy_);
        burst->setPosition(kBurstAt);
        addChild(std::move(burst), kBurstZ);
        playSound("selectlevel.mp3");
        const float restY = i < 2 ? sy_ : kLaterLevelRestScaleY * sy_;
        b->runAction(sequence(scaleTo(kPressStep, kLevelPressScale * sx_, kLevelPressScale * sy_),
                              scaleTo(kPressStep, sx_, restY)));
        scheduleOnce(
            "replaceScreen", [this](float dt) { replaceScreen(dt); }, kLevelStartDelay);
        break;
    }
    return true;
}

void LevelScreen::onKeyReleased(int keyCode) {
    if (keyCode == KeyBack) leaveForHome();
}

void LevelScreen::leaveForHome() {
    promotion_->destroy_newicon();
    LevelNo = levelNoOf(SceneId::Home);
    Director::instance().replaceScene(LoadingScreen::createScene());
}

void LevelScreen::TapSound() {
    playSound("tapbutton.mp3");
}

void LevelScreen::nextprevEnabled(float) {
    busy_ = false;
    next_->setVisible(page_ < lastPage());
    previous_->setVisible(page_ > 0);
}

void LevelScreen::moreEnable(float) {
    moreGamesEnabled_ = true;
}

void LevelScreen::replaceScreen(float) {
    promotion_->destroy_newicon();
    const std::optional<SceneId> level = sceneOfLevelNo(LevelNo);
    if (!level || !isOnLevelScreen(*level)) return;
    if (auto next = makeScene(*level))
        Director::instance().replaceScene(std::move(next), Fade{kLevelFadeSeconds});
}
