#include "shell/hello_world.h"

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
#include "shell/scene_registry.h"

using namespace engine;

namespace {

enum Element {
    Background,
    Couple,
    GroomEyes,
    BrideEyes,
    Hairs,
    Sound,
    MoreGames,
    Rate,
    Play,
    Name,
    kElementCount
};

struct LayoutRow {
    Element element;
    const char* picture; // the sound button's picture depends on MUSIC
    float x, y;          // design units; y before the I5Height terms below
    int i5Height;        // times I5Height added to y
};

// In the order the elements are added (all at z 0).
constexpr LayoutRow kLayout[] = {
    {Background, "MainScreen_bg.png", 384, 512, 0},
    {Couple, "MainScreen_character.png", 385, 510, -2},
    {GroomEyes, "MainScreen_CloseEyes.png", 385, 510, -2},
    {BrideEyes, "MainScreen_CloseEyesBride.png", 385, 510, -2},
    {Hairs, "MainScreen_hairs.png", 385, 510, -2},
    {Sound, nullptr, 78, 51, 0},
    {MoreGames, "MainScreen_Moregames.png", 236, 231, 0},
    {Rate, "rate-us.png", 236, -20, 0},
    {Play, "MainScreen_paly.png", 137, 421, 0},
    {Name, "MainScreen_name.png", 382, 808, 1},
};

constexpr float kFlowersX = 384, kFlowersY = 960; // plus I5Height
constexpr int kFlowersZ = 1100;
constexpr int kPromotionZ = 500;
constexpr Vec2 kPromotionAt{650, 50};
constexpr double kPlayFadeSeconds = 0.5;

const char* soundPicture() {
    return MUSIC == 1 ? "MainScreen_sound.png" : "MainScreen_mute.png";
}

} // namespace

std::unique_ptr<Scene> HelloWorld::createScene() {
    return createSceneWith<HelloWorld>();
}

bool HelloWorld::init() {
    // 1. Scene factors, and the top-row offset every later scene uses.
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
    m_ = f.m;
    I5Height = static_cast<int>(sy_ * kTopRowOffset);

    // 2. The layout, with its animations.
    Sprite* made[kElementCount] = {};
    for (const LayoutRow& row : kLayout) {
        Sprite* s = addChild(Sprite::create(row.picture ? row.picture : soundPicture()));
        s->setPosition(row.x * sx_, (row.y + row.i5Height * I5Height) * sy_);
        s->setScale(sx_, sy_);
        made[row.element] = s;
    }
    background_ = made[Background];
    soundButton_ = made[Sound];
    moreGamesButton_ = made[MoreGames];
    rateButton_ = made[Rate];
    playButton_ = made[Play];
    made[GroomEyes]->runAction(repeatForever(sequence(delay(1.2), hide(), delay(0.5), show())));
    made[BrideEyes]->runAction(repeatForever(sequence(delay(0.5), show(), delay(1.0), hide())));
    playButton_->runAction(repeatForever(sequence(delay(2.0), rotateBy(0.5, -5), rotateBy(0.5, 5))));
    made[Name]->runAction(
        repeatForever(sequence(scaleTo(1.0, 0.95f * sx_, 0.95f * sy_), scaleTo(1.0, sx_, sy_))));
    auto flowers = ParticleSystem::create("FloweFallParticle.plist");
    flowers->setScale(sx_, sy_);
    flowers->setPosition(kFlowersX * sx_, (kFlowersY + I5Height) * sy_);
    addChild(std::move(flowers), kFlowersZ);

    // 3. Touches.
    TouchListener& touch = listenTouches(true);
    touch.onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const Touch& t) { onTouchEnded(t); };

    // 4. The vertical squash, with the background stretched to still cover the screen.
    squashVertically(*this, *background_);

    // 5. The back key.
    listenKeys().onKeyReleased = [this](int code) { onKeyReleased(code); };

    // 6. The promotion icon.
    promotion_ = addChild(NewGame_Test::create(), kPromotionZ);
    promotion_->set_newicon(kPromotionAt.x, kPromotionAt.y);

    // 7. While the home screen waits for the tap, the level screen's pictures are prepared (from the
    // next step on: the build that made this scene lets go of what was prepared for it).
    scheduleOnce(
        "prepareLevelScreen", [](float) { prepareScene(SceneId::LevelScreen); }, 0);
    return true;
}

void HelloWorld::pressFeedback(Node* button, double stepSeconds) {
    button->runAction(pressAction(stepSeconds, m_));
}

bool HelloWorld::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    if (moreGamesButton_->getBoundingBox().containsPoint(p) && linkButtonsEnabled().isArmed()) {
        pressFeedback(moreGamesButton_, 0.1);
        TapSound();
        kivShowMoreGames();
    } else if (rateButton_->getBoundingBox().containsPoint(p) && linkButtonsEnabled().isArmed()) {
        pressFeedback(rateButton_, 0.1);
        TapSound();
        openLink(rate_link);
    } else if (soundButton_->getBoundingBox().containsPoint(p)) {
        pressFeedback(soundButton_, 0.2);
        TapSound(); // heard only when sound was on
        setSoundOn(MUSIC != 1);
        soundButton_->setTexture(soundPicture());
    } else if (playButton_->getBoundingBox().containsPoint(p) && playAvailable().isArmed()) {
        playAvailable().disarm();
        playButton_->runAction(rotateBy(1.0, 360));
        playSound("button_tap.mp3");
        promotion_->destroy_newicon();
        Director::instance().replaceScene(makeScene(SceneId::LevelScreen), Fade{kPlayFadeSeconds});
    }
    return true;
}

void HelloWorld::onKeyReleased(int keyCode) {
    if (keyCode == KeyBack) call_java_func();
}

void HelloWorld::call_java_func() {
    kivExitByBackKey();
}

void HelloWorld::TapSound() {
    playSound("tapbutton.mp3");
}
