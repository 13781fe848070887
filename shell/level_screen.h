// LevelScreen: a one-button carousel of the levels the scene table offers here (the first five) with
// previous and next arrows, a home button and a more-games button. A level button starts its level
// directly (no loading screen).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/scene_id.h"

class NewGame_Test;

class LevelScreen : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    // The level buttons' pictures, one for each level the screen offers.
    static std::vector<std::string> buttonPictures();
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
    // Button `number` (from 1), of levelButtonCount().
    engine::Sprite* levelButton(int number) const { return levels_[number - 1]; }
    int levelButtonCount() const { return static_cast<int>(levels_.size()); }
    engine::Sprite* nextArrow() const { return next_; }
    engine::Sprite* previousArrow() const { return previous_; }

  private:
    void fold(engine::Sprite* button);
    void unfold(engine::Sprite* button);
    void leaveForHome();
    int lastPage() const { return levelButtonCount() - 1; }

    float sx_ = 1, sy_ = 1, m_ = 1;
    engine::Sprite* background_ = nullptr;
    std::vector<SceneId> levelScenes_;    // what button i + 1 opens
    std::vector<engine::Sprite*> levels_; // the buttons, button i + 1 at i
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
