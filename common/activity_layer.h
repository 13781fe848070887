// ActivityLayer: what every activity scene's layer carries besides its activity: the settings panel, the
// scene factors taken when the scene is created, the back key and, in PhotoActivityLayer (the scenes with
// a camera), the photo; and the steps with which every activity's creation starts and ends.
//
// The scenes answer to the panel's and the photo's methods under the names they have always had. Every
// activity has the public ones of ActivityLayer; PhotoActivityLayer adds those of the scenes with a
// camera. The protected forwarders are names only some scenes have: such a scene makes its own public
// with a using declaration, so no scene answers to a name it does not have.
#pragma once

#include <memory>

#include "common/photo.h"
#include "common/settings_panel.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class ActivityLayer : public engine::Layer {
  public:
    // --- Input: the back key opens the go-home popup; moves and ends do nothing unless a scene says so --
    void onKeyReleased(int keyCode) { panel_->onBackKey(keyCode); }
    void onTouchMoved(const engine::Touch&) {}
    void onTouchEnded(const engine::Touch&) {}

    // --- Settings panel: scheduled steps, tap sounds -----------------------------------------------------
    void settingTouchEnabled(float dt) { panel_->settingTouchEnabled(dt); }
    void isSettingButtonEnabled(float dt) { panel_->isSettingButtonEnabled(dt); }
    void TapSound() const { panel_->TapSound(); }
    void tooltapSound() const { panel_->tooltapSound(); }

    SettingsPanel* settingsPanel() const { return panel_.get(); }

  protected:
    void panelItemTapSound() const { panel_->panelItemTapSound(); }
    void nexttapSound() const { panel_->nexttapSound(); }

    // How most activities' creation starts: the scene factors, the settings panel (and the photo, in a
    // scene with a camera; their nodes come later) and touches to the scene's own handlers.
    template <class Scene> void beginActivity(Scene& self, ActivityScene which) {
        takeSceneFactors();
        createSettingsPanel(which, [] { return Scene::createScene(); });
        listenSceneTouches(self);
    }

    // How every activity's creation ends: the back key to onKeyReleased, then the squash, with
    // `background` stretched back. Answers true, for init to return.
    bool finishActivity(engine::Node& background);

    // sx_, sy_ and m_ from the visible size, as at every scene's creation.
    void takeSceneFactors();
    // Touches to the scene's own onTouchBegan, onTouchMoved and onTouchEnded.
    template <class Scene> void listenSceneTouches(Scene& self) {
        engine::TouchListener& touch = listenTouches(true);
        touch.onBegan = [&self](const engine::Touch& t) { return self.onTouchBegan(t); };
        touch.onMoved = [&self](const engine::Touch& t) { self.onTouchMoved(t); };
        touch.onEnded = [&self](const engine::Touch& t) { self.onTouchEnded(t); };
    }
    // The settings panel (its nodes are built later, by setSettingPanel); `restart` makes a fresh scene.
    virtual void createSettingsPanel(ActivityScene scene, SettingsPanel::SceneMaker restart);
    // The scene's background picture, centred on the visible area at the scene factors.
    engine::Sprite* addBackground(const char* picture);

    std::unique_ptr<SettingsPanel> panel_;
    float sx_ = 1, sy_ = 1;
    float m_ = 1; // (sx_ + sy_) / 2
};

class PhotoActivityLayer : public ActivityLayer {
  public:
    using ActivityLayer::panelItemTapSound;

    // --- Photo: scheduled steps ------------------------------------------------------------------------
    void createScreenshot(float dt) { photo_->createScreenshot(dt); }
    void setFrame(float dt) { photo_->setFrame(dt); }

    Photo* photo() const { return photo_.get(); }

  protected:
    // A touch began at `p` (layer space): outside photo mode the settings panel's buttons, the scene's own
    // `controls` and then the camera; the photo frame's share and close in any mode.
    template <class Controls> void touchControls(engine::Vec2 p, Controls&& controls) {
        if (!photo_->isPhotoMode()) {
            panel_->onTouchBegan(p);
            controls();
            photo_->onCameraTouch(p);
        }
        photo_->onFrameTouch(p);
    }

    // The settings panel and the photo that works its camera button.
    void createSettingsPanel(ActivityScene scene, SettingsPanel::SceneMaker restart) override;

    std::unique_ptr<Photo> photo_;
};
