#include "common/settings_panel.h"

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "common/design_space.h"
#include "common/enum_table.h"
#include "common/scene_factors.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/random.h"
#include "shell/ad_popup.h"
#include "shell/scene_id.h"

using namespace engine;

namespace {

constexpr PanelSlot none() {
    return {};
}
constexpr PanelSlot slot(float x0, float y0, float x1, float y1) {
    return {true, {x0, y0}, {x1, y1}};
}
constexpr PanelSlot fixed(float x, float y) {
    return {true, {x, y}, {x, y}};
}

// One row per row of the design's panel tables: z, the settings button, then each panel node's closed
// and open positions (top row), then the details that differ.
// clang-format off
//                                  z   settings  settings at  more games              camera                    restart                   level                   sound                   marker more-games idle        settings tap             camera start        press turns  level tap sound       level always restart waits
constexpr SettingsPanelLayout kSpaHaldi{16, true, {70, 850}, slot(70, 750, 70, 450), none(),                   slot(70, 850, 70, 550),   slot(70, 850, 70, 650), slot(70, 850, 70, 750), true, MoreGamesIdle::Sway,   SettingsTapEffect::None,  CameraStart::None,   0.2, true,  LevelTapSound::None,  false, true};
constexpr SettingsPanelLayout kMakeup{  15, true, {55, 880}, slot(55, 680, 55, 380), slot(55, 780, 55, 480),   slot(55, 880, 55, 580),   slot(55, 880, 55, 680), slot(55, 880, 55, 780), true, MoreGamesIdle::Wobble, SettingsTapEffect::Spin,  CameraStart::Wobble, 0.2, false, LevelTapSound::None,  false, true};
constexpr SettingsPanelLayout kDressup{ 15, true, {55, 880}, slot(55, 780, 55, 580), slot(155, 880, 255, 880), slot(55, 880, 155, 880), slot(55, 880, 55, 780), slot(55, 880, 55, 680), true, MoreGamesIdle::Sway,   SettingsTapEffect::Press, CameraStart::Plain,  0.1, true,  LevelTapSound::After, false, true};
// clang-format on
// The groom shares the bride's layout; it has no marker, cuts its level click and restarts at once.
constexpr SettingsPanelLayout groomVariant(SettingsPanelLayout l) {
    l.hasMarker = false;
    l.levelTap = LevelTapSound::Before;
    l.restartWaits = false;
    return l;
}
constexpr SettingsPanelLayout kGroomDressup = groomVariant(kDressup);
// clang-format off
constexpr SettingsPanelLayout kReady{   15, false, {},       fixed(55, 780),         fixed(155, 880),          none(),                   fixed(55, 880),         none(),                 false, MoreGamesIdle::Sway,  SettingsTapEffect::None,  CameraStart::Plain,  0.1, true,  LevelTapSound::Before, true, true};
// clang-format on

// Indexed by ActivityScene.
constexpr const SettingsPanelLayout* kLayouts[] = {&kSpaHaldi, &kSpaHaldi,     &kMakeup,
                                                   &kDressup,  &kGroomDressup, &kReady};

constexpr TapSounds kTapSounds[] = {
    {"tapbutton.mp3", "tapbutton.mp3", nullptr, "button_tap.mp3"},                     // Spa
    {"tapbutton.mp3", "tapbutton.mp3", nullptr, nullptr},                              // Haldi
    {"tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", "menuitemclick.mp3"}, // Makeup
    {"tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", nullptr},             // Dressup
    {"tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", nullptr},             // GroomDressup
    {"tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", nullptr},             // Ready
};

constexpr Vec2 kMarkerAt{700, 850}; // top row
constexpr int kMarkerZ = 16;
constexpr float kLockSeconds = 0.5f;
constexpr double kPanelMoveSeconds = 0.5;
constexpr double kRestartFadeSeconds = 0.5;
constexpr int kGoHomeLevel = levelNoOf(SceneId::LevelScreen);

// Scale steps (x, y factors of sx, sy), 0.1 s each, before settling at the mean factor.
constexpr Vec2 kMoreGamesWobble[] = {{0.7f, 0.9f}, {0.9f, 0.7f}, {0.7f, 0.9f},
                                     {0.9f, 0.7f}, {0.9f, 0.7f}, {1, 1}};
constexpr Vec2 kCameraWobble[] = {{0.7f, 0.9f}, {0.9f, 0.7f}, {0.7f, 0.9f}, {1, 1}};

template <size_t N> ActionPtr wobbleForever(const Vec2 (&steps)[N], float sx, float sy, float m) {
    std::vector<ActionPtr> seq;
    seq.push_back(delay(1.0));
    for (Vec2 f : steps) seq.push_back(scaleTo(0.1, f.x * sx, f.y * sy));
    seq.push_back(scaleTo(0.1, m));
    return repeatForever(sequenceOf(std::move(seq)));
}

void play(const char* file) {
    if (file) playSound(file);
}

} // namespace

const SettingsPanelLayout& settingsPanelLayout(ActivityScene scene) {
    return *rowOf<kActivitySceneCount>(kLayouts, scene);
}
const TapSounds& tapSounds(ActivityScene scene) {
    return rowOf<kActivitySceneCount>(kTapSounds, scene);
}

SettingsPanel::SettingsPanel(Layer& layer, ActivityScene scene, SceneMaker restart)
    : layer_(layer), layout_(settingsPanelLayout(scene)), sounds_(tapSounds(scene)),
      restartScene_(std::move(restart)) {
    const SceneFactors f = sceneFactors();
    sx_ = f.sx;
    sy_ = f.sy;
    m_ = f.m;
}

Vec2 SettingsPanel::topRow(Vec2 d) const {
    return {d.x * sx_, d.y * sy_ + I5Height};
}

Sprite* SettingsPanel::addPanelNode(const char* picture, const PanelSlot& slot) {
    Sprite* s = layer_.addChild(Sprite::create(picture), layout_.z);
    s->setPosition(topRow(slot.closed));
    s->setScale(m());
    return s;
}

void SettingsPanel::setSettingPanel() {
    if (layout_.moreGames.present) {
        moreGames_ = addPanelNode("More_games.png", layout_.moreGames);
        if (layout_.moreGamesIdle == MoreGamesIdle::Sway)
            moreGames_->runAction(repeatForever(sequence(rotateTo(1, 2), rotateTo(1, -4), rotateTo(1, 0))));
        else
            moreGames_->runAction(wobbleForever(kMoreGamesWobble, sx_, sy_, m()));
    }
    if (layout_.sound.present) sound_ = addPanelNode(MUSIC == 1 ? "sound.png" : "mute.png", layout_.sound);
    if (layout_.level.present) level_ = addPanelNode("level.png", layout_.level);
    if (layout_.restart.present) restart_ = addPanelNode("refresh.png", layout_.restart);
    if (layout_.camera.present) {
        camera_ = addPanelNode("camera.png", layout_.camera);
        if (layout_.cameraStart == CameraStart::Wobble) {
            camera_->setScale(0); // shows up after a second, then wobbles
            camera_->runAction(wobbleForever(kCameraWobble, sx_, sy_, m()));
        }
    }
    // Last of the panel, so that it covers the buttons folded under it.
    if (layout_.hasSettings) {
        settings_ = layer_.addChild(Sprite::create("setting.png"), layout_.z);
        settings_->setPosition(topRow(layout_.settings));
        settings_->setScale(m());
    }
    if (layout_.hasMarker) {
        marker_ = layer_.addChild(Sprite::createEmpty(), kMarkerZ);
        marker_->setPosition(topRow(kMarkerAt));
        marker_->setScale(m());
        marker_->runAction(
            repeatForever(sequence(scaleTo(0.9, 0.9f * sx_, sy_), scaleTo(0.9, sx_, 0.9f * sy_))));
    }
}

void SettingsPanel::pressEffect(Node* node, double step) const {
    node->runAction(pressAction(step, m()));
}

void SettingsPanel::movePanel(bool opening) {
    const float turn = opening ? 360.0f : -360.0f;
    const auto move = [&](Sprite* s, const PanelSlot& slot, bool turns) {
        if (!s) return;
        const Vec2 to = topRow(opening ? slot.open : slot.closed);
        if (turns)
            s->runAction(spawn(moveTo(kPanelMoveSeconds, to), rotateBy(kPanelMoveSeconds, turn)));
        else
            s->runAction(moveTo(kPanelMoveSeconds, to));
    };
    move(moreGames_, layout_.moreGames, layout_.cameraTurns);
    move(camera_, layout_.camera, layout_.cameraTurns);
    move(restart_, layout_.restart, true);
    move(level_, layout_.level, true);
    move(sound_, layout_.sound, true);
}

void SettingsPanel::onTouchBegan(Vec2 p) {
    // Settings button.
    if (settings_ && settings_->getBoundingBox().containsPoint(p) && !locked_) {
        locked_ = true;
        layer_.scheduleOnce(
            "settingTouchEnabled", [this](float dt) { settingTouchEnabled(dt); }, kLockSeconds);
        if (layout_.settingsTap == SettingsTapEffect::Press)
            pressEffect(settings_, 0.1);
        else if (layout_.settingsTap == SettingsTapEffect::Spin)
            settings_->runAction(rotateBy(0.5, 360));
        if (open_) {
            open_ = false;
            if (onClosed) onClosed();
            playSound("settingclick.mp3");
            layer_.scheduleOnce(
                "isSettingButtonEnabled", [this](float dt) { isSettingButtonEnabled(dt); }, 0);
            movePanel(false);
        } else {
            layer_.scheduleOnce(
                "isSettingButtonEnabled", [this](float dt) { isSettingButtonEnabled(dt); }, kLockSeconds);
            open_ = true;
            playSound("settingclick.mp3");
            movePanel(true);
            if (onOpened) onOpened();
        }
    }
    // More games: always active.
    if (moreGames_ && moreGames_->getBoundingBox().containsPoint(p)) {
        pressEffect(moreGames_, layout_.pressStep);
        TapSound();
        kivShowMoreGames();
    }
    // Sound: the click plays under the old setting, so switching off is heard and switching on is not.
    if (sound_ && sound_->getBoundingBox().containsPoint(p) && buttonsEnabled_) {
        pressEffect(sound_, layout_.pressStep);
        TapSound();
        const bool on = MUSIC != 1;
        setSoundOn(on);
        sound_->setTexture(on ? "sound.png" : "mute.png");
    }
    // Restart: a fresh scene of the same class; the globals stay as they are.
    if (restart_ && restart_->getBoundingBox().containsPoint(p) && buttonsEnabled_ && !levelEnding_) {
        TapSound();
        auto replace = [maker = restartScene_] {
            if (maker) Director::instance().replaceScene(maker(), Fade{kRestartFadeSeconds});
        };
        if (layout_.restartWaits) {
            restart_->runAction(
                sequence(scaleTo(0.2, m() * kPressScale), scaleTo(0.2, m()), callFunc(replace)));
        } else {
            restart_->runAction(pressAction(0.2, m()));
            replace();
        }
    }
    // Level: the go-home popup over the scene.
    if (level_ && level_->getBoundingBox().containsPoint(p) && (buttonsEnabled_ || layout_.levelAlwaysOn)) {
        pressEffect(level_, layout_.pressStep);
        if (layout_.levelTap == LevelTapSound::Before) TapSound();
        is_level_tap = 1;
        openGoHomePopup();
        if (layout_.levelTap == LevelTapSound::After) TapSound();
    }
}

void SettingsPanel::openGoHomePopup() {
    LevelNo = kGoHomeLevel;
    stopAllSounds();
    Director::instance().pushScene(Ad_Popup::createScene());
}

void SettingsPanel::onBackKey(int keyCode) {
    if (keyCode != KeyBack) return;
    is_keyback_clicked = 1;
    openGoHomePopup();
}

void SettingsPanel::settingTouchEnabled(float) {
    locked_ = false;
    if (settings_) settings_->setTexture(open_ ? "closed.png" : "setting.png");
}

void SettingsPanel::isSettingButtonEnabled(float) {
    buttonsEnabled_ = open_;
}

void SettingsPanel::TapSound() const {
    play(sounds_.tap);
}
void SettingsPanel::tooltapSound() const {
    play(sounds_.tool);
}
void SettingsPanel::panelItemTapSound() const {
    play(sounds_.panelItem);
}
void SettingsPanel::nexttapSound() const {
    play(sounds_.next);
}

int SettingsPanel::playRatingSound(int highest) const {
    const int n = randomInt(1, highest);
    playSound("rating_welldone_sound" + std::to_string(n) + ".mp3");
    return n;
}
