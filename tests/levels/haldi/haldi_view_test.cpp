// The haldi level over the headless engine: the bowl's entry and its lock, drags that cover the bride's
// checkpoints, completion in the middle of a drag, the scrub sound, the marigold basket and the next
// button, a restart, the back key during a drag, and what rubbing shows on screen.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/particle_system.h"
#include "harness/game_fixture.h"
#include "levels/haldi/haldi_view.h"

using namespace engine;
using testing_support::GameTest;

namespace {

constexpr Vec2 kStampFromFinger{-80, -80};
constexpr Vec2 kBowlRest{655, 213};

class HaldiTest : public GameTest {
  protected:
    HaldiView* view = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        director().runWithScene(HaldiView::createScene());
        view = shownLayer<HaldiView>();
        ASSERT_NE(view, nullptr);
    }

    Vec2 world(Vec2 layerPoint) const { return view->convertToWorldSpace(layerPoint); }
    // Where the finger goes so that the stamp lands on `layerPoint`.
    Vec2 fingerFor(Vec2 layerPoint) const { return world(layerPoint - kStampFromFinger); }
    Vec2 checkpointAt(int i) const { return view->checkpoint(i)->getPosition(); }

    void waitForBowl() { seconds(3.2); }
    void pickUpBowl() { touchDown(world(view->bowl()->getPosition())); }
    void rubOver(int checkpoint) { touchMove(fingerFor(checkpointAt(checkpoint))); }
    void rubOver(int first, int last) {
        for (int i = first; i <= last; ++i) rubOver(i);
    }
    void letGo() { touchUp(world(view->bowl()->getPosition())); }

    // Would a stamp on checkpoint `stampOn` touch checkpoint `other`? Taken from the real boxes, so it
    // follows the pictures' sizes.
    bool stampTouches(int stampOn, int other) {
        Sprite* marker = view->coverageMarker();
        const Vec2 was = marker->getPosition();
        marker->setPosition(checkpointAt(stampOn));
        const bool hit = marker->getBoundingBox().intersectsRect(view->checkpoint(other)->getBoundingBox());
        marker->setPosition(was);
        return hit;
    }
    // A checkpoint that no stamp on another checkpoint reaches: covering all the others leaves it alone.
    int loneCheckpoint() {
        for (int k = 0; k < HaldiView::kCheckpointCount; ++k) {
            bool alone = true;
            for (int j = 0; j < HaldiView::kCheckpointCount && alone; ++j)
                if (j != k && stampTouches(j, k)) alone = false;
            if (alone) return k;
        }
        return -1;
    }
    // With the bowl held, rubs every checkpoint except `keep`, which stays the only one uncovered.
    void coverAllBut(int keep) {
        for (int i = 0; i < HaldiView::kCheckpointCount; ++i)
            if (i != keep) rubOver(i);
    }
    void completeThePaste() {
        waitForBowl();
        pickUpBowl();
        rubOver(0, HaldiView::kCheckpointCount - 1);
        letGo();
    }
    int particleEffects() const {
        int n = 0;
        for (const auto& child : view->getChildren())
            n += dynamic_cast<ParticleSystem*>(child.get()) != nullptr && child->getLocalZOrder() == 1100;
        return n;
    }
    // Where the effects over everything (z 1100) were put, in the order they were added.
    std::vector<Vec2> effectsAt() const {
        std::vector<Vec2> at;
        for (const auto& child : view->getChildren())
            if (dynamic_cast<ParticleSystem*>(child.get()) && child->getLocalZOrder() == 1100)
                at.push_back(child->getPosition());
        return at;
    }
    int ratingSounds() const {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += sounds("rating_welldone_sound" + std::to_string(i) + ".mp3");
        return n;
    }
    float distance(Vec2 a, Vec2 b) const { return std::hypot(a.x - b.x, a.y - b.y); }
    // The layer's sprites showing `file`, in the order they were added.
    std::vector<Sprite*> showing(const std::string& file) const {
        std::vector<Sprite*> found;
        for (const auto& child : view->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child.get()); s && picture(s) == file) found.push_back(s);
        return found;
    }
    int indexOf(const Node* node) const {
        const auto& children = view->getChildren();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == node) return int(i);
        return -1;
    }
};

// The scene as it is made, in design units (the test screen is 768 x 1024, so the factors are 1).
struct PlacedPicture {
    const char* file;
    Vec2 at;
    int z;
    bool visible;
    uint8_t opacity;
    Vec2 scale;
};
const PlacedPicture kPlaced[] = {
    {"Haldi_bg.png", {384, 512}, 0, true, 255, {1, 1.3f}}, // squashed scene, stretched background
    {"Haldi_bgFront.png", {384, 512}, 0, true, 255, {1, 1}},
    {"Haldi_Character.png", {391, 473}, 0, true, 255, {1, 1}},
    {"Haldi_haldi.png", {391, 473}, 1, false, 255, {1, 1}},
    {"spabg.png", {391, 473}, 4, false, 255, {0.5f, 0.42f}},
    {"CloseNormal.png", {11711, 211}, 2, true, 0, {0.5f, 0.5f}},
    {"Haldi_Bangels.png", {391, 473}, 5, true, 255, {1, 1}},
    {"Haldi_cloth.png", {391, 473}, 5, true, 255, {1, 1}},
    {"Haldi_Neckless.png", {391, 473}, 5, true, 255, {1, 1}},
    {"Haldi_Hair.png", {391, 473}, 5, true, 255, {1, 1}},
    {"Haldi_LegFlower.png", {391, 473}, 5, true, 255, {1, 1}},
    {"Haldi_CloseEyes.png", {391, 473}, 5, false, 255, {1, 1}},
    {"Haldi_PnlToolhaldi.png", {643, 147}, 5, true, 255, {1, 1}},
    {"Haldi_UsedNoHaldi.png", {655, 213}, 5, true, 255, {1, 1}},
    {"Haldi_Pnlmarigold.png", {132, 123}, 5, true, 254, {1, 1}},
    {"HandIndication.png", {391, 473}, 50, true, 255, {1, 1}},
};

} // namespace

// --- Layout ----------------------------------------------------------------------------------------------

TEST_F(HaldiTest, EveryPictureStartsInItsPlaceAndTheJewelleryDrawsOverThePaint) {
    for (const PlacedPicture& row : kPlaced) {
        SCOPED_TRACE(row.file);
        const std::vector<Sprite*> found = showing(row.file);
        ASSERT_EQ(found.size(), 1u);
        const Sprite* s = found.front();
        EXPECT_EQ(s->getPosition(), row.at);
        EXPECT_EQ(s->getLocalZOrder(), row.z);
        EXPECT_EQ(s->isVisible(), row.visible);
        EXPECT_EQ(s->getOpacity(), row.opacity);
        EXPECT_FLOAT_EQ(s->getScaleX(), row.scale.x);
        EXPECT_FLOAT_EQ(s->getScaleY(), row.scale.y);
    }
    // The checkpoints: hidden, enlarged, under the paint texture, first and last where the bride is.
    const std::vector<Sprite*> checkpoints = showing("pimple.png");
    ASSERT_EQ(checkpoints.size(), size_t(HaldiView::kCheckpointCount));
    for (const Sprite* c : checkpoints) {
        EXPECT_EQ(c->getLocalZOrder(), 2);
        EXPECT_FALSE(c->isVisible());
        EXPECT_EQ(c->getOpacity(), 255);
        EXPECT_FLOAT_EQ(c->getScale(), 1.5f);
    }
    EXPECT_EQ(checkpoints.front()->getPosition(), (Vec2{363, 813}));
    EXPECT_EQ(checkpoints.back()->getPosition(), (Vec2{254, 291}));

    // The paint texture over the paste and under the clothes; the brush parked out of sight below it all.
    const Node* paint = view->paintLayer().getTexture();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->getLocalZOrder(), 3);
    EXPECT_EQ(paint->getPosition(), (Vec2{384, 512}));
    const Sprite* brush = view->paintLayer().getBrush();
    EXPECT_EQ(brush->getLocalZOrder(), -1);
    EXPECT_EQ(brush->getPosition(), (Vec2{1000000, 100000}));
    EXPECT_FLOAT_EQ(brush->getScale(), 3);
    // Same z: drawn in the order they were made, the closed eyes over the hair.
    const char* overPaint[] = {"Haldi_Bangels.png",      "Haldi_cloth.png",       "Haldi_Neckless.png",
                               "Haldi_Hair.png",         "Haldi_LegFlower.png",   "Haldi_CloseEyes.png",
                               "Haldi_PnlToolhaldi.png", "Haldi_UsedNoHaldi.png", "Haldi_Pnlmarigold.png"};
    for (size_t i = 1; i < std::size(overPaint); ++i) {
        SCOPED_TRACE(overPaint[i]);
        EXPECT_LT(indexOf(showing(overPaint[i - 1]).front()), indexOf(showing(overPaint[i]).front()));
    }
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.8f);
    EXPECT_TRUE(view->nextButton()->isEmpty()) << "the next button has no picture yet";

    // The hint hand goes to the tray in 1 s and up the bride in 5 s, over and over.
    Sprite* hand = view->hintHand();
    for (const auto& [after, at] :
         {std::pair{1.0, Vec2{660, 159}}, {5.0, Vec2{581, 426}}, {1.0, Vec2{660, 159}}}) {
        seconds(after);
        EXPECT_LT(distance(hand->getPosition(), at), 0.5f)
            << hand->getPosition().x << "," << hand->getPosition().y;
    }
}

// --- The bowl's entry
// ---------------------------------------------------------------------------------------

TEST_F(HaldiTest, TheBowlTumblesInAndCanOnlyBeTakenOnceItHasLanded) {
    seconds(0.5);
    EXPECT_NEAR(view->bowl()->getPositionY(), 1024, 0.5) << "waits at the top edge for a second";
    seconds(1.0); // in its hops, turning in 3-D
    EXPECT_TRUE(view->bowl()->getRotationX() != 0 || view->bowl()->getRotationY() != 0);
    // Touches on the bowl (and on its tray) while it is still on its way do nothing.
    for (double at : {1.5, 2.4, 3.0}) {
        seconds(at - director().totalTime() > 0 ? at - director().totalTime() : 0);
        SCOPED_TRACE(at);
        EXPECT_TRUE(view->isToolLocked());
        tap(world(view->bowl()->getPosition()));
        tap(world(view->toolPanel()->getPosition()));
        EXPECT_FALSE(view->isPainting());
        EXPECT_TRUE(view->pasteStartPending().isArmed()) << "the paste phase has not started";
        EXPECT_EQ(sounds("tapbutton.mp3"), 0);
    }
    seconds(0.2); // 3.2 s: landed
    EXPECT_FALSE(view->isToolLocked());
    EXPECT_LT(distance(view->bowl()->getPosition(), kBowlRest), 0.5f);
    // Turned the shorter way each time, the bowl ends a whole number of turns from where it began.
    EXPECT_EQ(std::fmod(view->bowl()->getRotationX(), 360.0f), 0);
    EXPECT_EQ(std::fmod(view->bowl()->getRotationY(), 360.0f), 0);
    EXPECT_EQ(view->bowl()->getTexture(), director().textureCache().addImage("Haldi_UsedHaldi.png"));
}

TEST_F(HaldiTest, TheBowlHopsThroughItsSevenStopsAndLandsWithPaste) {
    const struct {
        Vec2 at;
        float aboutX, aboutY; // where each 0.3 s hop ends, up to whole turns
    } stops[] = {
        {{484, 924}, -180, 180}, {{384, 824}, 0, 0},      {{584, 724}, 180, -180}, {{684, 624}, -180, 350},
        {{384, 524}, 350, -180}, {{584, 424}, 180, -180}, {{655, 213}, 0, 0},
    };
    const auto turns = [](float a, float b) {
        const float d = std::fmod(std::abs(a - b), 360.0f);
        return std::min(d, 360 - d);
    };
    seconds(1.0);
    for (size_t i = 0; i < std::size(stops); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(picture(view->bowl()), "Haldi_UsedNoHaldi.png");
        seconds(0.3);
        EXPECT_LT(distance(view->bowl()->getPosition(), stops[i].at), 0.5f);
        EXPECT_LT(turns(view->bowl()->getRotationX(), stops[i].aboutX), 0.5f);
        EXPECT_LT(turns(view->bowl()->getRotationY(), stops[i].aboutY), 0.5f);
    }
    frames(1);
    EXPECT_EQ(picture(view->bowl()), "Haldi_UsedHaldi.png");
    EXPECT_FALSE(view->isToolLocked());
}

// --- Pick-up, release, coverage --------------------------------------------------------------------------

TEST_F(HaldiTest, APickUpWithoutMovingCoversNothingAndTheBowlIsFreeAgainWhenHome) {
    waitForBowl();
    const Vec2 handWas = view->hintHand()->getPosition();
    pickUpBowl();
    // The first touch starts the paste phase and picks the bowl up.
    EXPECT_TRUE(view->isPainting());
    EXPECT_TRUE(view->pasteStartPending().isDisarmed());
    EXPECT_EQ(view->hintHand()->getPosition(), Vec2(10000, 10000));
    EXPECT_NE(handWas, view->hintHand()->getPosition());
    EXPECT_EQ(sounds("tapbutton.mp3"), 2) << "paste phase and pick-up each click";
    letGo();
    EXPECT_FALSE(view->isPainting());
    EXPECT_EQ(view->coverageCount(), 0);
    EXPECT_EQ(view->uncoveredCheckpoints(), HaldiView::kCheckpointCount);
    EXPECT_FALSE(view->pasteOverlay()->isVisible());

    seconds(0.7);
    pickUpBowl();
    EXPECT_FALSE(view->isPainting()) << "still on its way home";
    touchUp({0, 0});
    seconds(0.15);
    EXPECT_LT(distance(view->bowl()->getPosition(), kBowlRest), 0.5f);
    pickUpBowl();
    EXPECT_TRUE(view->isPainting());
    EXPECT_EQ(sounds("tapbutton.mp3"), 3) << "the paste phase starts once";
}

TEST_F(HaldiTest, DraggingMovesTheBowlShowsThePasteAndClosesTheEyesUntilRelease) {
    waitForBowl();
    pickUpBowl();
    const Vec2 finger = world({300, 400});
    touchMove(finger);
    const Vec2 p = view->convertToNodeSpace(finger);
    EXPECT_LT(distance(view->bowl()->getPosition(), p + Vec2{-50, -50}), 0.01f);
    EXPECT_LT(distance(view->coverageMarker()->getPosition(), p + kStampFromFinger), 0.01f);
    EXPECT_LT(distance(view->paintLayer().getBrush()->getPosition(), p + kStampFromFinger), 0.01f);
    EXPECT_TRUE(view->pasteOverlay()->isVisible());
    seconds(5); // no blinking while the bowl is dragged
    EXPECT_TRUE(view->closedEyes()->isVisible());
    letGo();
    EXPECT_FALSE(view->closedEyes()->isVisible());
    seconds(1.1);
    EXPECT_TRUE(view->closedEyes()->isVisible()) << "blinking again";
    seconds(0.8);
    EXPECT_FALSE(view->closedEyes()->isVisible());
}

TEST_F(HaldiTest, MovesWithoutTheBowlChangeNothing) {
    waitForBowl();
    touchDown(world({100, 700})); // nowhere near the bowl
    const Vec2 brush = view->paintLayer().getBrush()->getPosition();
    rubOver(0, 20);
    EXPECT_LT(distance(view->paintLayer().getCurrentPoint(), checkpointAt(20) - kStampFromFinger), 0.01f)
        << "the current point follows the finger all the same";
    touchUp(world({100, 700}));
    EXPECT_EQ(view->paintLayer().getBrush()->getPosition(), brush);
    EXPECT_EQ(view->uncoveredCheckpoints(), HaldiView::kCheckpointCount);
    EXPECT_LT(distance(view->bowl()->getPosition(), kBowlRest), 0.5f);
}

TEST_F(HaldiTest, CoverageAddsUpOverSeveralDrags) {
    waitForBowl();
    pickUpBowl();
    rubOver(0, 24);
    const int afterFirst = view->coverageCount();
    EXPECT_GE(afterFirst, 25);
    EXPECT_EQ(view->uncoveredCheckpoints(), HaldiView::kCheckpointCount - afterFirst);
    letGo();
    seconds(0.9);
    pickUpBowl();
    EXPECT_EQ(view->coverageCount(), afterFirst) << "a new pick-up keeps what was covered";
    rubOver(0, 24); // the same places again
    EXPECT_EQ(view->coverageCount(), afterFirst);
    rubOver(25, 80);
    EXPECT_GT(view->coverageCount(), afterFirst);
    EXPECT_EQ(view->uncoveredCheckpoints(), HaldiView::kCheckpointCount - view->coverageCount());
    EXPECT_TRUE(view->basketActive().isDisarmed()) << "not complete yet";
    EXPECT_EQ(sounds("fix_success.mp3"), 0);
}

TEST_F(HaldiTest, CoveringTheLastCheckpointEndsTheDragAtOnce) {
    waitForBowl();
    pickUpBowl();
    const int keep = loneCheckpoint();
    ASSERT_GE(keep, 0);
    coverAllBut(keep);
    EXPECT_EQ(view->uncoveredCheckpoints(), 1);
    EXPECT_TRUE(view->isPainting());
    EXPECT_EQ(particleEffects(), 0);

    rubOver(keep); // the finger stays down
    EXPECT_EQ(view->uncoveredCheckpoints(), 0);
    EXPECT_FALSE(view->isPainting());
    EXPECT_EQ(view->coverageCount(), 0) << "reset at completion";
    EXPECT_EQ(effectsAt(), std::vector<Vec2>{Vec2(384, 500)}) << "sparkles over the bride";
    EXPECT_EQ(sounds("fix_success.mp3"), 1);
    EXPECT_EQ(ratingSounds(), 1);
    EXPECT_TRUE(view->basketActive().isArmed());
    EXPECT_FALSE(view->isScrubSoundPlaying());

    // Further moves of the same touch are ignored; the bowl flies home on its own.
    const Vec2 brush = view->paintLayer().getBrush()->getPosition();
    touchMove(world({300, 300}));
    touchMove(world({500, 600}));
    EXPECT_EQ(view->paintLayer().getBrush()->getPosition(), brush);
    seconds(0.9);
    EXPECT_LT(distance(view->bowl()->getPosition(), kBowlRest), 0.5f);
    letGo();
    EXPECT_EQ(sounds("fix_success.mp3"), 1);
    EXPECT_FALSE(view->isToolLocked());

    // After completion the bowl still paints but never completes again.
    pickUpBowl();
    EXPECT_TRUE(view->isPainting());
    rubOver(0, HaldiView::kCheckpointCount - 1);
    EXPECT_TRUE(view->isPainting());
    EXPECT_EQ(view->coverageCount(), 0);
    EXPECT_EQ(particleEffects(), 1);
}

// --- Scrub sound ------------------------------------------------------------------------------------------

TEST_F(HaldiTest, TheScrubSoundLoopsOnlyWhileTheBrushIsOverTheScrubRegion) {
    const Rect region = view->scrubRegion()->getBoundingBox();
    const float half = view->paintLayer().getBrush()->getBoundingBox().size.width / 2;
    const Vec2 inside{region.minX() + region.size.width / 2, region.minY() + region.size.height / 2};
    const Vec2 outside{region.maxX() + half + 5, region.minY() + 20}; // the brush's box stays clear
    const Vec2 justTouching{region.maxX() + half - 2, region.minY() + 20};
    waitForBowl();
    pickUpBowl();
    const auto loops = [&] { return director().audio().playingLoopCount(); };

    touchMove(fingerFor(outside));
    EXPECT_EQ(sounds("Scrubber.mp3"), 0);
    touchMove(fingerFor(inside));
    touchMove(fingerFor(inside + Vec2{10, 10}));
    touchMove(fingerFor(justTouching));
    EXPECT_EQ(sounds("Scrubber.mp3"), 1) << "one loop for the whole stay";
    EXPECT_EQ(loops(), 1);
    touchMove(fingerFor(outside));
    EXPECT_EQ(loops(), 0) << "stopped as soon as the brush left";
    touchMove(fingerFor(inside));
    EXPECT_EQ(sounds("Scrubber.mp3"), 2);
    EXPECT_EQ(loops(), 1);
    letGo();
    EXPECT_EQ(loops(), 0) << "stopped when the finger lifts";
    EXPECT_FALSE(view->isScrubSoundPlaying());
}

TEST_F(HaldiTest, TheScrubSoundNeverStartsWithSoundOff) {
    MUSIC = 0;
    waitForBowl();
    pickUpBowl();
    rubOver(0, 40);
    EXPECT_EQ(sounds("Scrubber.mp3"), 0);
    EXPECT_EQ(director().audio().playingLoopCount(), 0);
    EXPECT_FALSE(view->isScrubSoundPlaying());
    MUSIC = 1; // switched on again: the next move over the region starts it
    rubOver(41);
    EXPECT_EQ(sounds("Scrubber.mp3"), 1);
}

// --- Marigold basket and next button ----------------------------------------------------------------------

TEST_F(HaldiTest, TheBasketWorksOnceAndOnlyAfterCompletion) {
    waitForBowl();
    tapNode(view->basket());
    EXPECT_EQ(particleEffects(), 0);
    EXPECT_EQ(sounds("fix_success.mp3"), 0);
    EXPECT_TRUE(view->nextButton()->isEmpty());

    completeThePaste();
    ASSERT_TRUE(view->basketActive().isArmed());
    const int effects = particleEffects();
    // The completion's own rating is drawn from 1 to 6, so only what the basket adds tells.
    const int sixes = sounds("rating_welldone_sound6.mp3");
    seconds(0.5); // pulsing
    tap(world(view->basket()->getPosition()));
    EXPECT_EQ(particleEffects(), effects + 1) << "the flower shower";
    EXPECT_EQ(effectsAt().back(), Vec2(384, 1024)) << "falling from the top edge";
    EXPECT_EQ(sounds("fix_success.mp3"), 2);
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), sixes + 1);
    EXPECT_TRUE(view->basketActive().isDisarmed());
    EXPECT_FALSE(view->nextButton()->isEmpty()) << "the next button has its picture";

    const int taps = sounds("tapbutton.mp3");
    seconds(0.5);
    tap(world(view->basket()->getPosition()));
    EXPECT_EQ(particleEffects(), effects + 1);
    EXPECT_EQ(sounds("fix_success.mp3"), 2);
    EXPECT_EQ(sounds("tapbutton.mp3"), taps);
    seconds(2.5);
    EXPECT_EQ(view->basket()->getScaleX(), 1.0f) << "no pulse after its tap, back to rest";
}

TEST_F(HaldiTest, TheNextButtonCannotBeHitBeforeTheShowerAndThenLeadsToLevelThree) {
    const Vec2 where = world(view->nextButton()->getPosition());
    waitForBowl();
    tap(where);
    completeThePaste();
    tap(where);
    EXPECT_EQ(LevelNo, 0);
    EXPECT_EQ(sounds("tapbutton.mp3"), 2) << "only the paste phase and the pick-up";
    frames(2);
    EXPECT_EQ(shownScene(), "HaldiView");

    tap(world(view->basket()->getPosition()));
    seconds(0.3);
    tap(world(view->nextButton()->getPosition()));
    EXPECT_EQ(LevelNo, 3);
    EXPECT_LE(runUntilScene("LoadingScreen", 1.0), 0.6);
    EXPECT_EQ(shownScene(), "LoadingScreen");
}

// --- Restart and back key ------------------------------------------------------------------------------

TEST_F(HaldiTest, ARestartBringsBackTheEntryAndUncoveredCheckpoints) {
    waitForBowl();
    pickUpBowl();
    rubOver(0, 60);
    letGo();
    ASSERT_GT(view->coverageCount(), 0);
    const SettingsPanel* panel = view->settingsPanel();
    tapNode(panel->settingsButton());
    seconds(1.0);
    tap(world(panel->restartButton()->getPosition()));
    HaldiView* old = view;
    seconds(0.4 + 0.5 + 0.1); // press effect, then the fade
    view = shownLayer<HaldiView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, old);
    EXPECT_TRUE(view->isToolLocked());
    EXPECT_NEAR(view->bowl()->getPositionY(), 1024, 0.5) << "tumbling in again";
    EXPECT_EQ(view->uncoveredCheckpoints(), HaldiView::kCheckpointCount);
    EXPECT_EQ(view->coverageCount(), 0);
    EXPECT_TRUE(view->pasteStartPending().isArmed());
    EXPECT_FALSE(view->pasteOverlay()->isVisible());
    waitForBowl();
    EXPECT_FALSE(view->isToolLocked());
}

TEST_F(HaldiTest, TheBackKeyDuringADragPutsTheBowlDownBeforeThePopup) {
    waitForBowl();
    pickUpBowl();
    rubOver(0, 10);
    ASSERT_TRUE(view->isScrubSoundPlaying());
    director().keyReleased(KeyBack);
    frames(1);
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(shownScene(), "Ad_Popup");
    EXPECT_FALSE(view->isPainting());
    EXPECT_FALSE(view->isScrubSoundPlaying());
    touchUp({0, 0}); // the finger lifts over the popup
    director().popScene();
    seconds(1.0);
    EXPECT_EQ(shownScene(), "HaldiView");
    pickUpBowl();
    EXPECT_TRUE(view->isPainting()) << "the bowl can be taken again";
    const int covered = view->coverageCount();
    rubOver(11, 20);
    EXPECT_GT(view->coverageCount(), covered);
}

// --- What rubbing shows ---------------------------------------------------------------------------------

TEST_F(HaldiTest, RubbingRevealsThePasteWhereTheBrushWentAndNowhereElse) {
    waitForBowl();
    pickUpBowl(); // the paste phase retakes the snapshot
    // A stamp on a leg, and a spot on the other leg well beyond the brush's reach.
    const Vec2 rubbed = checkpointAt(90);
    const Vec2 untouched = checkpointAt(110);
    const float reach = view->paintLayer().getBrush()->getBoundingBox().size.width / 2;
    ASSERT_GT(std::abs(untouched.x - rubbed.x), reach);
    letGo();
    seconds(0.9);
    const Image before = render();

    pickUpBowl();
    touchMove(fingerFor(rubbed));
    letGo();
    seconds(0.9); // the bowl is home again, out of the way
    const Image after = render();
    view->paintLayer().getTexture()->setVisible(false);
    const Image underneath = render(); // the paste overlay and what lies under the paint texture
    view->paintLayer().getTexture()->setVisible(true);

    const auto at = [&](const Image& img, Vec2 layerPoint) {
        const Vec2 w = world(layerPoint);
        return pixelAt(img, w.x, w.y);
    };
    const auto same = [](Color4B a, Color4B b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    const Color4B was = at(before, rubbed), now = at(after, rubbed), paste = at(underneath, rubbed);
    EXPECT_FALSE(same(was, now)) << "the rubbed spot changed";
    EXPECT_TRUE(same(now, paste)) << "and shows the paste overlay: " << int(now.r) << "," << int(now.g) << ","
                                  << int(now.b) << " vs " << int(paste.r) << "," << int(paste.g) << ","
                                  << int(paste.b);
    EXPECT_TRUE(same(at(before, untouched), at(after, untouched))) << "the other leg is untouched";
    EXPECT_FALSE(same(at(after, untouched), at(underneath, untouched))) << "the paste is there, still hidden";
    // Between the legs, within the brush's reach, the overlay holds no paste: rubbing there shows nothing.
    const Vec2 betweenTheLegs = rubbed + Vec2{40, 0};
    ASSERT_TRUE(same(at(before, betweenTheLegs), at(underneath, betweenTheLegs)));
    EXPECT_TRUE(same(at(before, betweenTheLegs), at(after, betweenTheLegs)));
}
