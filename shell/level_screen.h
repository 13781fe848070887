// LevelScreen: a one-button carousel of the first five levels with previous and next arrows, a home
// button and a more-games button. A level button starts its level directly (no loading screen).
#pragma once

#include <memory>

#include "engine/scene.h"
#include "engine/sprite.h"

class NewGame_Test;

class LevelScreen : public engine::Layer {
  public:
    static constexpr int kLevelButtons = 5;

    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "LevelScreen"; }
    bool init();

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch&) {}
    void onTouchEnded(const engine::Touch&) {}
    void onKeyReleased(int keyCode);
    void TapSound();
    void nextprevEnabled(float dt);
    void moreEnable(float dt);
    void replaceScreen(float dt);

    int page() const { return page_; }
    bool isBusy() const { return busy_; }
    engine::Sprite* levelButton(int number) const { return levels_[number - 1]; }
    engine::Sprite* nextArrow() const { return next_; }
    engine::Sprite* previousArrow() const { return previous_; }

  private:
    void fold(engine::Sprite* button);
    void unfold(engine::Sprite* button);
    void leaveForHome();

    float sx_ = 1, sy_ = 1, m_ = 1;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* levels_[kLevelButtons] = {};
    engine::Sprite* moreGames_ = nullptr;
    engine::Sprite* home_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* previous_ = nullptr;
    int page_ = 0;
    bool busy_ = false;
    bool moreGamesEnabled_ = true;
    NewGame_Test* promotion_ = nullptr;
    engine::TexturePtr burstPicture_; // loaded with the screen: the tap that starts a level decodes nothing
};
