// Ad_Popup: "leave this activity?", pushed over the running activity. Yes goes through the loading
// screen to the level screen; no pops back into the activity exactly as it was.
#pragma once

#include <memory>

#include "common/opacity_latch.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class Ad_Popup : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "Ad_Popup"; }
    bool init();

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);

    engine::Sprite* yesButton() const { return yes_; }
    engine::Sprite* noButton() const { return no_; }
    // Armed while the question waits for its answer; the first yes or no disarms it, and later taps do
    // nothing. Kept in the background's opacity.
    OpacityLatch awaitingAnswer() const { return OpacityLatch(background_); }
    bool isAnswered() const { return awaitingAnswer().isDisarmed(); }

  private:
    engine::Size visible_;
    float sx_ = 1, sy_ = 1;
    engine::Sprite* background_ = nullptr; // carries the awaitingAnswer latch
    engine::Sprite* overlay_ = nullptr;
    engine::Sprite* text_ = nullptr;
    engine::Sprite* yes_ = nullptr;
    engine::Sprite* no_ = nullptr;
};
