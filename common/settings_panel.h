// The controls every activity scene carries around its activity: the settings button that unfolds a
// small panel (sound, restart, level screen, and in some scenes the camera), the more-games button, the
// marker that serves as a next button or latch, the back key and the tap sounds.
//
// One component, configured by the scene's row of the layout table; the scene answers to the named methods
// (setSettingPanel, settingTouchEnabled, isSettingButtonEnabled, TapSound, ...), which call into it, most
// of them through ActivityLayer. Every panel node is a plain sprite hit-tested by its box in the scene
// layer's space.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/scene.h"
#include "engine/sprite.h"

enum class ActivityScene { Spa, Haldi, Makeup, Dressup, GroomDressup, Ready };
constexpr std::size_t kActivitySceneCount = static_cast<std::size_t>(ActivityScene::Ready) + 1;

// The tap effects, idle animations and sounds that differ between scenes.
enum class MoreGamesIdle { Sway, Wobble };
enum class SettingsTapEffect { None, Press, Spin };
enum class CameraStart { None, Plain, Wobble };
enum class LevelTapSound { None, Before, After };

struct PanelSlot {
    bool present = false;
    engine::Vec2 closed, open; // design units, top row
};

struct SettingsPanelLayout {
    int z;
    bool hasSettings;
    engine::Vec2 settings;
    PanelSlot moreGames, camera, restart, level, sound;
    bool hasMarker;
    MoreGamesIdle moreGamesIdle;
    SettingsTapEffect settingsTap;
    CameraStart cameraStart;
    double pressStep; // seconds each way of the more-games and sound press effect
    bool cameraTurns; // camera and more games turn while they move (not in the makeup scene)
    LevelTapSound levelTap;
    bool levelAlwaysOn; // the final scene's level button needs no open panel
    bool restartWaits;  // the restart waits for its press effect (not in the groom dress-up)
};

struct TapSounds {
    const char* tap;
    const char* tool;      // null: none
    const char* panelItem; // null: none
    const char* next;      // null: none
};

const SettingsPanelLayout& settingsPanelLayout(ActivityScene scene);
const TapSounds& tapSounds(ActivityScene scene);

class SettingsPanel {
  public:
    using SceneMaker = std::function<std::unique_ptr<engine::Scene>()>;

    // `layer` is the scene's layer (it owns the nodes); `restart` makes a fresh scene of the same class.
    SettingsPanel(engine::Layer& layer, ActivityScene scene, SceneMaker restart);

    void setSettingPanel();                     // builds the nodes
    void onTouchBegan(engine::Vec2 layerPoint); // settings, more games, sound, restart, level, in order
    void onBackKey(int keyCode);
    void settingTouchEnabled(float dt);
    void isSettingButtonEnabled(float dt);

    void TapSound() const;
    void tooltapSound() const;
    void panelItemTapSound() const;
    void nexttapSound() const;
    int playRatingSound(int highest) const; // "rating_welldone_sound<1..highest>.mp3", each equally likely

    // Dress-ups: opening the panel slides their side panels out; the bride's closing stops her menu's
    // breathing. Set before the first tap.
    std::function<void()> onOpened, onClosed;

    // The level is ending (a next or done tap): the restart button does nothing from now on.
    void endLevel() { levelEnding_ = true; }
    bool isLevelEnding() const { return levelEnding_; }
    bool isOpen() const { return open_; }
    bool areButtonsEnabled() const { return buttonsEnabled_; }
    bool isLocked() const { return locked_; }
    engine::Sprite* settingsButton() const { return settings_; }
    engine::Sprite* moreGamesButton() const { return moreGames_; }
    engine::Sprite* soundButton() const { return sound_; }
    engine::Sprite* restartButton() const { return restart_; }
    engine::Sprite* levelButton() const { return level_; }
    engine::Sprite* cameraButton() const { return camera_; }
    engine::Sprite* marker() const { return marker_; }
    float sx() const { return sx_; }
    float sy() const { return sy_; }
    float m() const { return m_; }
    engine::Vec2 topRow(engine::Vec2 design) const; // (x sx, y sy + I5Height)

  private:
    engine::Sprite* addPanelNode(const char* picture, const PanelSlot& slot);
    void pressEffect(engine::Node* node, double step) const;
    void movePanel(bool opening);
    void openGoHomePopup();

    engine::Layer& layer_;
    const SettingsPanelLayout& layout_;
    const TapSounds& sounds_;
    SceneMaker restartScene_;
    float sx_ = 1, sy_ = 1, m_ = 1;
    bool open_ = false, locked_ = false, buttonsEnabled_ = false, levelEnding_ = false;
    engine::Sprite* settings_ = nullptr;
    engine::Sprite* moreGames_ = nullptr;
    engine::Sprite* sound_ = nullptr;
    engine::Sprite* restart_ = nullptr;
    engine::Sprite* level_ = nullptr;
    engine::Sprite* camera_ = nullptr;
    engine::Sprite* marker_ = nullptr;
};
