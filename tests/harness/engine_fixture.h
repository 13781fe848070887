// Test harness: a real GL ES context (SDL's offscreen driver over Mesa), the director with a 768 x 1024
// design space in a window of the same pixel size, and helpers to step time, touch and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace testing_support {

// Window pixel size of the harness; the design space is always 768 x 1024.
constexpr int kWindowWidth = 768;
constexpr int kWindowHeight = 1024;
constexpr double kFrame = 1.0 / 60;

// Opens the headless window once per process and empties the scene stack before each test.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director& director() { return engine::Director::instance(); }
    // Runs a scene holding `layer` and returns the layer.
    template <class T> T* show(std::unique_ptr<T> layer) {
        auto scene = engine::Scene::create();
        T* raw = scene->addChild(std::move(layer));
        director().runWithScene(std::move(scene));
        return raw;
    }
    // Game time since this test began (the tests of one program share a director and its clock).
    double now() const { return engine::Director::instance().totalTime() - startTime_; }
    void frames(int n);     // steps n frames of 1/60 s
    void seconds(double s); // steps whole frames covering s seconds (rounded to the nearest frame)
    engine::Image render(); // draws the current frame and reads the window back (top row first)
    // Pixel of the last render at design point (x, y), origin bottom left.
    engine::Color4B pixelAt(const engine::Image& image, float x, float y) const;
    // Touches in design units (converted to window pixels as the platform would deliver them).
    void touchDown(engine::Vec2 p);
    void touchMove(engine::Vec2 p);
    void touchUp(engine::Vec2 p);
    void tap(engine::Vec2 p);

    // A solid-colour picture added to the texture cache under `key`.
    engine::TexturePtr solidTexture(const std::string& key, int w, int h, engine::Color4B straightColor);
    std::string tempDir(); // a fresh writable directory for this test

    std::vector<std::string> traceLines;            // every trace line written during the test
    std::vector<std::string> scenesEntered() const; // from the trace, in order: each scene's layer class

  private:
    double startTime_ = 0;
};

engine::Vec2 designToWindow(engine::Vec2 p);

// Expects the colour channels (not alpha) of `got` within `tolerance` of `want`; `what` names the place.
inline void expectColourNear(engine::Color4B got, engine::Color4B want, int tolerance,
                             const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

} // namespace testing_support
