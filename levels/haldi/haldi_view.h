// HaldiView, level 2: the haldi ceremony. A bowl of turmeric paste tumbles in; the player drags it over
// the bride until every one of 165 invisible checkpoints is covered (the paste is revealed through the
// paint layer wherever the bowl passes), then taps the marigold basket for a flower shower, and the next
// button that shows up leads to the makeup level.
//
// State lives in the scene object and in latches kept in node opacity (see the latches below): the tool
// panel's, the marigold basket's, the next button's and one per checkpoint.
#pragma once

#include <memory>

#include "common/activity_layer.h"
#include "common/opacity_latch.h"
#include "common/paint_layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "levels/haldi/haldi_checkpoints.h"

class HaldiView : public ActivityLayer {
  public:
    static constexpr int kCheckpointCount = haldi::kCheckpointCount;

    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "HaldiView"; }
    bool init();

    // --- Input ------------------------------------------------------------------------------------------
    bool onTouchBegan(const engine::Touch& touch); // always takes the touch
    void onTouchMoved(const engine::Touch& touch); // only while the bowl is held
    void onTouchEnded(const engine::Touch& touch); // only while the bowl is held
    // The back key is ActivityLayer's. A drag in progress ends when the go-home popup covers the scene
    // (the engine ends the touch), so the bowl is put down and not left held behind the popup.

    // --- Settings panel, tap sounds -----------------------------------------------------------------------
    // The rest of the panel's methods come from ActivityLayer.
    void setSettingPanel();

    // --- Paint layer and scheduled steps ----------------------------------------------------------------
    void clearTexture(); // snapshot of the bride without paste; hides the paste overlay
    void drawTexture();  // one stamp of the brush where it stands
    void allToolTouchEnabled(float dt);

    // --- State, for tests and tools -------------------------------------------------------------------
    bool isToolLocked() const { return toolLock_; }
    bool isPainting() const { return painting_; }
    int coverageCount() const { return coverage_; }
    int uncoveredCheckpoints() const;
    bool isScrubSoundPlaying() const { return scrubPlaying_; }
    engine::Sprite* bowl() const { return bowl_; }
    engine::Sprite* toolPanel() const { return toolPanel_; }
    engine::Sprite* basket() const { return basket_; }
    engine::Sprite* hintHand() const { return hintHand_; }
    engine::Sprite* closedEyes() const { return closedEyes_; }
    engine::Sprite* pasteOverlay() const { return pasteOverlay_; }
    engine::Sprite* scrubRegion() const { return scrubRegion_; }
    engine::Sprite* coverageMarker() const { return coverageMarker_; }
    engine::Sprite* checkpoint(int index) const; // 0-based; null outside 0..164
    engine::Sprite* nextButton() const { return panel_ ? panel_->marker() : nullptr; }
    engine::Sprite* background() const { return background_; }
    const PaintLayer& paintLayer() const { return paint_; }

    // --- Latches ----------------------------------------------------------------------------------------
    // Armed until the paste phase starts (the first touch on the tray or the landed bowl).
    OpacityLatch pasteStartPending() const { return OpacityLatch(toolPanel_); }
    // Armed from the bride's full coverage until the basket's tap.
    OpacityLatch basketActive() const { return OpacityLatch(basket_); }
    // Armed while the next button answers taps (it has no picture before the flower shower).
    OpacityLatch nextAvailable() const { return OpacityLatch(nextButton()); }
    // Armed while checkpoint `index` (0-based) is not yet covered; covering it takes its opacity to 0.
    OpacityLatch checkpointUncovered(int index) const { return uncovered(checkpoint(index)); }

  private:
    static OpacityLatch uncovered(engine::Sprite* c) { return OpacityLatch(c, OpacityLatch::kGone); }
    void runBowlEntry();
    void blink();
    void startPastePhase();
    void pickUpBowl(engine::Vec2 p);
    void updateScrubSound();
    void coverCheckpoints();
    void release(); // the bowl goes home; also the end of the drag at completion
    void complete();
    void tapBasket();
    void tapNextButton();

    bool toolLock_ = true;
    bool painting_ = false;
    int releaseFlag_ = 0;
    int coverage_ = 0;
    bool scrubPlaying_ = false;
    int scrubId_ = 0;

    engine::Sprite* background_ = nullptr;
    engine::Sprite* front_ = nullptr;
    engine::Sprite* character_ = nullptr;
    engine::Sprite* hintHand_ = nullptr;
    engine::Sprite* closedEyes_ = nullptr;
    engine::Sprite* toolPanel_ = nullptr;
    engine::Sprite* bowl_ = nullptr;
    engine::Sprite* basket_ = nullptr;
    engine::Sprite* checkpoints_[kCheckpointCount] = {};
    engine::Sprite* pasteOverlay_ = nullptr;
    engine::Sprite* scrubRegion_ = nullptr;
    engine::Sprite* coverageMarker_ = nullptr;
    PaintLayer paint_;
};
