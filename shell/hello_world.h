// HelloWorld, the home screen: the couple with blinking eyes, the game's name, falling flowers, and the
// play, sound, more-games and rate buttons. Play leads to the level screen; the back key leaves the app.
#pragma once

#include <memory>

#include "common/opacity_latch.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class NewGame_Test;

class HelloWorld : public engine::Layer {
  public:
    // I5Height is set on creation to this times the vertical scene factor (1 under the stretch policy).
    static constexpr int kTopRowOffset = 80;

    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "HelloWorld"; }
    bool init();

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch&) {}
    void onTouchEnded(const engine::Touch&) {}
    void onKeyReleased(int keyCode);
    void call_java_func();
    void TapSound();
    engine::Sprite* playButton() const { return playButton_; }

    // Armed until play is tapped: one tap starts the way to the level screen, later ones do nothing.
    OpacityLatch playAvailable() const { return OpacityLatch(playButton_); }
    // Armed while the more-games and rate buttons answer taps (kept in the more-games button).
    OpacityLatch linkButtonsEnabled() const { return OpacityLatch(moreGamesButton_); }

  private:
    void pressFeedback(engine::Node* button, double stepSeconds);

    float sx_ = 1, sy_ = 1, m_ = 1;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* soundButton_ = nullptr;
    engine::Sprite* moreGamesButton_ = nullptr;
    engine::Sprite* rateButton_ = nullptr;
    engine::Sprite* playButton_ = nullptr;
    NewGame_Test* promotion_ = nullptr;
};
