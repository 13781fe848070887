// SpaView: level 1, the facial spa. The bride's face close up, a paging strip of tools at the bottom and
// fifteen steps, each with one measurable goal: three face-mask passes (brush, shower, towel), lemon slices
// on both eyes, steaming off a dirt layer, two dark circles, six pimples and seven stray eyebrow hairs.
// The next button appears when every step is done or the last strip page is reached; it opens the
// loading screen for the haldi level.
//
// A tool is dragged from the strip: its in-hand sprite follows the finger, and an invisible probe sprite
// at the tool's working point is what every coverage and hit test intersects. Tools that reveal something
// rub holes into a full-screen snapshot of the face (the paint layer); tools that remove something take it
// out of the snapshot and redraw it. Many states are latches kept in node opacities (see the latches below).
//
// The source is split by concern: spa_view.cpp (creation, touch dispatch, shared tool machinery, snapshot,
// completion, next button), spa_carousel.cpp, spa_masks.cpp, spa_eyes.cpp, spa_blemishes.cpp; the data
// is in spa_tables.h.
#pragma once

#include <memory>

#include "common/activity_layer.h"
#include "common/opacity_latch.h"
#include "common/paint_layer.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "levels/spa/spa_tables.h"

class SpaView : public ActivityLayer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "SpaView"; }
    bool init();
    void onExit() override;

    // --- Input ----------------------------------------------------------------------------------------
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);

    // --- Scheduled steps -------------------------------------------------------------------------------
    void check_all_tools(float dt);
    void allToolTouchEnabled(float dt);
    void nextprevEnabled(float dt);
    void setLemonchips(float dt);
    void setLemonchips_left(float dt);
    void setLemonchips_right(float dt);

    // --- Paint snapshot and stamp ------------------------------------------------------------------------
    void clearTexture();
    void drawTexture();

    // --- Controls ----------------------------------------------------------------------------------------
    // The rest of the panel's methods come from ActivityLayer.
    void setSettingPanel() { panel_->setSettingPanel(); }
    using ActivityLayer::nexttapSound;

    // --- What tests and traces look at
    // ----------------------------------------------------------------------
    struct LoopSlot {
        bool playing = false;
        int id = 0;
    };
    enum Loop { kScrubLoop, kShowerLoop, kTowelLoop, kSteamLoop, kLoopCount };
    struct PassState {
        int markersCovered = 0; // brush marker counter since its last fresh start
        int dropsShownFlag = 0;
        int dropsShown = 0;
        int towelCounter = 100; // drops the towel still has to dry
    };

    bool isDone(spa::Step step) const { return done_[step]; }
    bool isToolInHand() const { return toolInHand_; }
    bool isActive(spa::ToolSlot slot) const { return tools_[slot].active; }
    int lastTool() const { return lastTool_; }
    int page() const { return page_; }
    bool isArrowLocked() const { return arrowLock_ != 0; }
    const PassState& pass(int n) const { return passes_[n - 1]; } // n = 1..3
    bool isLoopPlaying(Loop loop) const;
    int pimplesPopped() const { return pimplesPopped_; }
    bool isHairPlucked(int i) const { return hairPlucked_[i] != 0; }
    bool isPimplePopped(int i) const { return pimplePopped_[i] != 0; }
    bool isDirtRemoved() const { return dirtRemoved_ != 0; }
    bool isRubbingEnabled(bool left) const { return rubbing_[left ? 0 : 1]; }
    int eyeEverCovered(bool left) const { return everCovered_[left ? 0 : 1]; }

    engine::Sprite* stripItem(spa::PageItem item) const { return items_[item]; }
    engine::Sprite* plateSlice(int n) const { return plateSlices_[n - 1]; } // n = 1, 2
    engine::Sprite* inHand(spa::ToolSlot slot) const { return tools_[slot].hand; }
    engine::Sprite* marker(int i) const { return markers_[i]; }
    engine::Sprite* mask(int n) const { return masks_[n - 1]; }
    engine::Sprite* drop(int i) const { return drops_[i]; }
    engine::Sprite* eyeSlice(bool left) const { return eyeSlices_[left ? 0 : 1]; }
    engine::Sprite* darkCircle(bool left) const { return circles_[left ? 0 : 1]; }
    engine::Sprite* darkCircleStrip(bool left) const { return circleStrips_[left ? 0 : 1]; }
    engine::Sprite* darkCircleDrop(bool left) const { return circleDrops_[left ? 0 : 1]; }
    engine::Sprite* darkCircleHint(bool left) const { return circleHints_[left ? 0 : 1]; }
    engine::Sprite* hintHand() const { return hintHand_; }
    engine::Sprite* pimple(int i) const { return pimples_[i]; }
    engine::Sprite* pimpleTarget(int i) const { return pimpleTargets_[i]; }
    engine::Sprite* strayHair(int i) const { return hairs_[i]; }
    engine::Sprite* faceZone() const { return faceZone_; }
    engine::Sprite* dirtLayer() const { return dirt_; }
    engine::Sprite* hair() const { return hair_; }
    engine::Sprite* closedEyes() const { return closedEyes_; }
    engine::Sprite* probe() const { return probe_; }
    engine::Sprite* nextArrow() const { return nextArrow_; }
    engine::Sprite* previousArrow() const { return previousArrow_; }
    engine::Sprite* nextButton() const { return panel_->marker(); }
    SettingsPanel& settingsPanel() const { return *panel_; }
    PaintLayer& paintLayer() { return paint_; }
    engine::Vec2 sceneFactors() const { return {sx_, sy_}; }

    // --- Latches ----------------------------------------------------------------------------------------
    // Armed while pass n's (1..3) brush starts a fresh application at its next touch; the fresh start
    // disarms it, a shower or towel over the mask or a page change arms it again.
    OpacityLatch maskFresh(int n) const { return OpacityLatch(items_[spa::kPassRows[n - 1].maskItem]); }
    // Armed while brush marker i is not yet covered; covering takes its opacity to 0.
    OpacityLatch markerUncovered(int i) const { return OpacityLatch(markers_[i], OpacityLatch::kGone); }
    // Armed for the instant a lemon slice lands on the eye (the eye then counts as covered once), disarmed
    // while it rests there and a tap slides it off; a bare eye is at opacity 0, neither.
    OpacityLatch eyeSliceLanding(bool left) const { return OpacityLatch(eyeSlices_[left ? 0 : 1]); }
    // Armed until the steamer has taken the dirt layer off (kept in the eyebrow hair sprite).
    OpacityLatch dirtSteamPending() const { return OpacityLatch(hair_); }
    // Armed while the dark circle has no drop of cream; the dab disarms it, rubbing then lowers its opacity.
    OpacityLatch darkCircleUntreated(bool left) const { return OpacityLatch(circles_[left ? 0 : 1]); }
    // Armed while pimple i stands whole, poppable (a redraw arms it again; the popped mark keeps it out).
    OpacityLatch pimpleWhole(int i) const { return OpacityLatch(pimples_[i]); }
    // Armed while stray hair i is in place; plucking disarms it.
    OpacityLatch strayHairInPlace(int i) const { return OpacityLatch(hairs_[i]); }
    // Armed while the next button answers taps (it has no picture before it shows).
    OpacityLatch nextAvailable() const { return OpacityLatch(panel_->marker()); }

  private:
    // The brushes' pulse carries this tag, so that taking a brush ends the pulse alone and leaves a slide
    // onto the page still under way.
    static constexpr int kBrushPulseTag = 1;

    struct Tool {
        engine::Sprite* strip = nullptr; // the strip item it is taken from
        engine::Sprite* hand = nullptr;  // the in-hand sprite
        bool active = false;             // held, and its step has not finished during this touch
    };

    // Creation (spa_view.cpp, then each concern's file).
    void createFaceNodes();
    void createStrip();     // spa_carousel.cpp
    void createMaskTools(); // spa_masks.cpp
    void createEyeTools();  // spa_eyes.cpp
    void createBlemishes(); // spa_blemishes.cpp (pimples and hairs, made among the face nodes)
    void createBlemishTools();
    void createProbeAndPaint();

    // What a held tool does as the finger moves and when it lets go, one row per tool slot.
    struct ToolSteps {
        spa::ToolSlot slot;
        void (*moved)(SpaView&);
        void (*released)(SpaView&);
    };
    static const ToolSteps& toolSteps(spa::ToolSlot slot);

    // Shared tool machinery.
    engine::Vec2 at(engine::Vec2 design) const { return {design.x * sx_, design.y * sy_}; }
    engine::Vec2 workingPoint(spa::ToolSlot slot) const;
    bool probeHits(const engine::Node* target) const;
    bool touchIn(const engine::Node* target) const;
    bool pickUp(spa::ToolSlot slot);   // the shared steps; false when the touch misses or a tool is held
    void useMoves(spa::ToolSlot slot); // in-hand sprite to the finger, probe to the working point
    void sendBack(spa::ToolSlot slot); // in-hand sprite back to its strip item in 0.8 s
    void scheduleReturn();             // allToolTouchEnabled once, 0.8 s from now
    void release(spa::ToolSlot slot);  // the shared release steps (move back, return)
    void finishStep(spa::Step step);   // completion flag and effect
    void stepCompletionEffect();
    void blinkLoop(double firstDelay);
    void keepEyesClosed();
    void startLoop(Loop loop, const char* file);
    void stopLoop(Loop loop);
    void parkNode(engine::Node* node, engine::Vec2 design) { node->setPosition(at(design)); }
    void resetMarkers();

    // Next button.
    bool nextButtonHit() const;
    void showNextButton();

    // Carousel (spa_carousel.cpp).
    void arrowsTouchBegan();
    void changePage(int step, engine::Sprite* arrow);

    // Face masks (spa_masks.cpp).
    void masksTouchBegan(int passIndex);
    void brushMoved(int passIndex);
    void brushReleased(int passIndex);
    void showerMoved(int passIndex);
    void showerReleased(int passIndex);
    void towelMoved(int passIndex);
    void towelReleased(int passIndex);
    void washMask(engine::Sprite* mask, OpacityLatch maskFresh);

    // Eye treatments (spa_eyes.cpp).
    void eyeToolsTouchBegan();
    void darkCirclePlateTouchBegan();
    void eyeSlicesTouchBegan();
    void lemonMoved();
    void lemonReleased();
    void steamerMoved();
    void steamerReleased();
    void applicatorMoved();
    void applicatorReleased();
    void rubDarkCircles();
    void takeSlicesOffBothEyes();
    void slideSliceDown(engine::Sprite* slice);
    void resetEyeSlice(int side, int slice);
    void restartBlinkIfPlateFull();
    void clearDarkCircleTreatment();

    // Blemish tools (spa_blemishes.cpp).
    void blemishToolsTouchBegan();
    void pimpleRemoverMoved();
    void tweezerMoved();

    PaintLayer paint_;

    engine::Vec2 touch_;      // layer coordinates
    engine::Vec2 touchWorld_; // the same touch in world coordinates (for the plate's own space)
    int lastTool_ = spa::kNoTool;
    Tool tools_[spa::kToolSlotCount];
    bool toolInHand_ = false;
    bool done_[spa::kStepCount] = {};
    LoopSlot loops_[kLoopCount];

    // Face.
    engine::Sprite* background_ = nullptr;
    engine::Sprite* character_ = nullptr;
    engine::Sprite* closedEyes_ = nullptr;
    engine::Sprite* dirt_ = nullptr;
    engine::Sprite* markers_[spa::kMarkerCount] = {};
    engine::Sprite* masks_[spa::kPasses] = {};
    engine::Sprite* faceZone_ = nullptr;
    engine::Sprite* circles_[2] = {};
    engine::Sprite* hair_ = nullptr;
    engine::Sprite* probe_ = nullptr;

    // Strip.
    engine::Sprite* stripBackground_ = nullptr;
    engine::Sprite* nextArrow_ = nullptr;
    engine::Sprite* previousArrow_ = nullptr;
    engine::Sprite* items_[spa::kPageItemCount] = {};
    int page_ = 0;
    int arrowLock_ = 0;

    // Face masks.
    engine::Sprite* drops_[spa::kDropCount] = {};
    engine::ParticleSystem* showerEffect_ = nullptr;
    PassState passes_[spa::kPasses];

    // Eye treatments.
    engine::Sprite* plateSlices_[2] = {};
    engine::Sprite* eyeSlices_[2] = {}; // left, right
    engine::ParticleSystem* smoke_ = nullptr;
    engine::Sprite* circleStrips_[2] = {};
    engine::Sprite* circleHints_[2] = {};
    engine::Sprite* circleDrops_[2] = {};
    engine::Sprite* hintHand_ = nullptr;
    int sliceTaken_ = 1;
    int holds_[2][2] = {}; // [eye: left, right][slice 1, 2]
    int everCovered_[2] = {};
    bool rubbing_[2] = {};
    int dirtRemoved_ = 0;

    // Blemishes.
    engine::Sprite* pimples_[spa::kPimpleCount] = {};
    engine::Sprite* pimpleTargets_[spa::kPimpleCount] = {};
    engine::Sprite* hairs_[spa::kHairCount] = {};
    int pimplesPopped_ = 0;
    int pimplePopped_[spa::kPimpleCount] = {};
    int hairPlucked_[spa::kHairCount] = {};
};
