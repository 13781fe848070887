// LoadingScreen: shown at launch and between levels. A skeletal "Loading" animation plays over a
// particle effect while a hidden progress value counts 0..100 in 0.07 s steps; the host's ads are asked
// for at fixed points; at 100 % the scene that LevelNo names replaces it through a 1 s fade.
#pragma once

#include <memory>

#include "engine/progress_timer.h"
#include "engine/scene.h"

class LoadingScreen : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "LoadingScreen"; }
    bool init();

    void loadingProcess(float dt);
    void call_full_ad();
    void replaceScreen(float dt);

    bool onTouchBegan(const engine::Touch&) { return true; }
    void onTouchMoved(const engine::Touch&) {}
    void onTouchEnded(const engine::Touch&) {}

    float getPercentage() const { return progress_->getPercentage(); }

  private:
    float sx_ = 1, sy_ = 1;
    engine::Node* animation_ = nullptr;
    engine::ProgressTimer* progress_ = nullptr;
    bool preparing_ = false; // the next scene's pictures have been asked for
};
