#include "shell/level_screen.h"

#include <string>

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "common/design_space.h"
#include "common/scene_factors.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "promo/new_game_test.h"
#include "shell/loading_screen.h"
#include "shell/scene_routes.h"

using namespace engine;

namespace {

constexpr Vec2 kLevelButtonAt{384, 716}; // every level button, anchored at its top centre
constexpr Vec2 kMoreGamesAt{670, 865};   // plus I5Height
constexpr Vec2 kHomeAt{73, 865};         // plus I5Height
constexpr Vec2 kNextAt{711, 450};
constexpr Vec2 kPreviousAt{60, 450};
constexpr int kArrowZ = 10;
constexpr Vec2 kPromotionAt{100, 50};
constexpr int kPromotionZ = 500;
constexpr Vec2 kBurstAt{384, 464}; // not scaled
constexpr int kBurstZ = 150;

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

bool LevelScreen::init() {
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
    m_ = f.m;
    const float m = f.m;

    background_ = addChild(Sprite::create("LevelScreen_bg.png"));
    background_->setPosition(384 * sx_, 512 * sy_);
    background_->setScale(sx_, sy_);

    for (int i = 0; i < kLevelButtons; ++i) {
        Sprite* b = addChild(Sprite::create("LevelScreen_lvlbtn_" + std::to_string(i + 1) + ".png"));
        b->setAnchorPoint({0.5f, 1});
        b->setPosition(kLevelButtonAt.x * sx_, kLevelButtonAt.y * sy_);
        b->setScale(sx_, 0); // folded
        levels_[i] = b;
    }
    levels_[0]->runAction(scaleTo(1.0, sx_, sy_));

    moreGames_ = addChild(Sprite::create("More_games.png"));
    moreGames_->setPosition(kMoreGamesAt.x * sx_, kMoreGamesAt.y * sy_ + I5Height);
    moreGames_->setScale(m);
    std::vector<ActionPtr> wobble;
    wobble.push_back(delay(1.0));
    for (Vec2 f : kWobble) wobble.push_back(scaleTo(0.1, f.x * sx_, f.y * sy_));
    wobble.push_back(scaleTo(0.1, m));
    moreGames_->runAction(repeatForever(sequenceOf(std::move(wobble))));

    home_ = addChild(Sprite::create("home.png"));
    home_->setPosition(kHomeAt.x * sx_, kHomeAt.y * sy_ + I5Height);
    home_->setScale(m * 1.1f);
    home_->runAction(repeatForever(sequence(delay(2.0), rotateBy(0.5, -5), rotateBy(0.5, 5))));

    next_ = addChild(Sprite::create("LevelScreen_previous.png"), kArrowZ);
    next_->setFlippedX(true);
    next_->setPosition(kNextAt.x * sx_, kNextAt.y * sy_);
    next_->setScale(sx_, sy_);
    next_->runAction(sequence(delay(0.8), scaleTo(0.5, m)));

    previous_ = addChild(Sprite::create("LevelScreen_previous.png"), kArrowZ);
    previous_->setPosition(kPreviousAt.x * sx_, kPreviousAt.y * sy_);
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
    button->runAction(scaleTo(0.5, sx_, 0));
}

void LevelScreen::unfold(Sprite* button) {
    button->runAction(sequence(delay(0.7), scaleTo(0.5, sx_, sy_)));
}

bool LevelScreen::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    const float m = m_;

    // 1. More games; checking goes on.
    if (moreGames_->getBoundingBox().containsPoint(p) && moreGamesEnabled_) {
        moreGames_->runAction(sequence(scaleTo(0.2, m * 0.8f), scaleTo(0.2, m)));
        TapSound();
        moreGamesEnabled_ = false;
        moreGames_->runAction(rotateBy(1.0, 360));
        scheduleOnce(
            "moreEnable", [this](float dt) { moreEnable(dt); }, kMoreGamesLock);
        kivShowMoreGames();
    }
    // 2. Home; checking goes on.
    if (home_->getBoundingBox().containsPoint(p)) {
        TapSound();
        home_->runAction(rotateBy(1.0, 360));
        leaveForHome();
    }
    // 3. Next arrow.
    if (next_->isVisible() && next_->getBoundingBox().containsPoint(p) && !busy_) {
        busy_ = true;
        scheduleOnce(
            "nextprevEnabled", [this](float dt) { nextprevEnabled(dt); }, kPageChangeLock);
        playSound("menuitemclick.mp3");
        const int p0 = page_++;
        if (p0 >= 0 && p0 <= 3) {
            next_->setVisible(false);
            previous_->setVisible(false);
            fold(levels_[p0]);
            unfold(levels_[p0 + 1]);
        } else {
            page_ = 4;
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
        if (c >= 0 && c <= 3) {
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
    for (int i = 0; i < kLevelButtons; ++i) {
        Sprite* b = levels_[i];
        if (!b->getBoundingBox().containsPoint(p) || busy_) continue;
        TapSound();
        busy_ = true;
        LevelNo = i + 1;
        auto burst = ParticleSystem::create("LevelSelectionPlst.plist");
        burst->setScale(sx_, sy_);
        burst->setPosition(kBurstAt);
        addChild(std::move(burst), kBurstZ);
        playSound("selectlevel.mp3");
        const float restY = i < 2 ? sy_ : 0.5f * sy_;
        b->runAction(sequence(scaleTo(0.2, 1.1f * sx_, 1.1f * sy_), scaleTo(0.2, sx_, restY)));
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
    LevelNo = 0;
    Director::instance().replaceScene(LoadingScreen::createScene());
}

void LevelScreen::TapSound() {
    playSound("tapbutton.mp3");
}

void LevelScreen::nextprevEnabled(float) {
    busy_ = false;
    next_->setVisible(page_ < 4);
    previous_->setVisible(page_ > 0);
}

void LevelScreen::moreEnable(float) {
    moreGamesEnabled_ = true;
}

void LevelScreen::replaceScreen(float) {
    promotion_->destroy_newicon();
    if (LevelNo < 1 || LevelNo > kLevelButtons) return;
    if (auto next = createSceneForLevel(LevelNo))
        Director::instance().replaceScene(std::move(next), Fade{kLevelFadeSeconds});
}
