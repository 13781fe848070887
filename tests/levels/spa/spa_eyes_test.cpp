// The eye treatments: lemon slices on and off the eyes, the steamer over the dirt layer, and the dark
// circles dabbed and rubbed away.
#include <algorithm>

#include "tests/levels/spa/spa_fixture.h"

using namespace engine;
using namespace spa;
using spa_testing::SpaTest;

namespace {

class SpaEyesTest : public SpaTest {
  protected:
    // A plate slice's centre in the layer's coordinates.
    Vec2 plateSliceAt(int n) const {
        return view->convertToNodeSpace(
            view->stripItem(kLemonPlate)->convertToWorldSpace(view->plateSlice(n)->getPosition()));
    }
    void placeSlice(int n, bool left) {
        down(plateSliceAt(n));
        move(view->eyeSlice(left)->getPosition());
    }
    void rub(bool left, int times) {
        for (int i = 0; i < times; ++i) move(view->darkCircle(left)->getPosition());
    }
    void applyTo(bool left) {
        take(kDarkCirclePlate);
        workOn(kApplicatorSlot, view->darkCircle(left));
    }
};

} // namespace

TEST_F(SpaEyesTest, BothEyesCoveredFinishTheLemonStepAndNoSliceCanBePlacedAfterwards) {
    pageTo(6);
    placeSlice(1, true);
    Sprite* left = view->eyeSlice(true);
    EXPECT_TRUE(view->eyeSliceLanding(true).isDisarmed());
    EXPECT_FALSE(view->isActive(kLemonSlot)) << "let go as soon as it is placed";
    EXPECT_FALSE(view->isToolInHand());
    EXPECT_FALSE(view->plateSlice(1)->isVisible());
    EXPECT_FALSE(view->isDone(kLemonDone));
    EXPECT_TRUE(view->closedEyes()->isVisible());
    up();

    placeSlice(2, false);
    EXPECT_TRUE(view->isDone(kLemonDone));
    EXPECT_EQ(completionEffects(), 1);
    up();

    // Tapped off, the slice is back on the plate a second later and the eye's target is reset.
    tapOn(left);
    EXPECT_EQ(sounds("earringclick.mp3"), 1);
    seconds(1.05);
    EXPECT_TRUE(view->plateSlice(1)->isVisible());
    EXPECT_EQ(left->getOpacity(), 0);
    EXPECT_NEAR(left->getPositionX(), 275, 0.01);
    EXPECT_NEAR(left->getPositionY(), 565, 0.01);
    EXPECT_TRUE(view->isDone(kLemonDone)) << "tapping off does not undo the step";

    placeSlice(1, true);
    EXPECT_EQ(left->getOpacity(), 0) << "no slice is placed once the step is done";
    EXPECT_TRUE(view->isActive(kLemonSlot));
    up(); // dropped away from the eyes: it waits below the plate, then goes back onto it
    EXPECT_EQ(view->lastTool(), kLemon);
    seconds(0.5);
    EXPECT_NEAR(view->inHand(kLemonSlot)->getPositionX(), 185, 40);
    seconds(0.35);
    EXPECT_TRUE(view->plateSlice(1)->isVisible());
    EXPECT_FALSE(view->isToolInHand());
    EXPECT_EQ(completionEffects(), 1);
}

TEST_F(SpaEyesTest, TheSteamerTakesTheSlicesOffAndSteamingGoesOnFromWhereItWasReleased) {
    pageTo(6);
    placeSlice(1, true);
    up();
    take(kSteamerItem);
    EXPECT_TRUE(view->isDirtRemoved());
    EXPECT_EQ(view->dirtLayer()->getLocalZOrder(), 4) << "above the redrawn snapshot";
    Sprite* dirt = view->dirtLayer();
    for (int i = 0; i < 100; ++i) workOn(kSteamerSlot, dirt);
    EXPECT_EQ(dirt->getOpacity(), 155);
    EXPECT_TRUE(view->isLoopPlaying(SpaView::kSteamLoop));
    up();
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kSteamLoop));
    seconds(1.05); // the slices come back onto the plate a second after the pick-up
    EXPECT_EQ(dirt->getOpacity(), 155);
    EXPECT_TRUE(view->plateSlice(1)->isVisible()) << "the slice came off the eye";
    EXPECT_EQ(view->eyeSlice(true)->getOpacity(), 0);

    take(kSteamerItem);
    for (int i = 0; i < 154; ++i) workOn(kSteamerSlot, dirt);
    EXPECT_EQ(dirt->getOpacity(), 1);
    EXPECT_FALSE(view->isDone(kSteamerDone));
    workOn(kSteamerSlot, dirt);
    EXPECT_TRUE(view->isDone(kSteamerDone));
    EXPECT_TRUE(view->dirtSteamPending().isDisarmed());
    EXPECT_GT(dirt->getPositionX(), 100000);
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kSteamLoop));
    EXPECT_EQ(view->lastTool(), kSteamer);
    EXPECT_EQ(sounds("Steam.mp3"), 2);
    up();
    seconds(0.85);
    // One blink loop runs (the return's, replaced a moment later by the one the slices' return to the
    // plate starts): closed now, then open for 2 s, then closed again.
    EXPECT_EQ(view->closedEyes()->getNumberOfRunningActions(), 1);
    EXPECT_TRUE(view->closedEyes()->isVisible());
    seconds(1.0);
    EXPECT_FALSE(view->closedEyes()->isVisible());
    seconds(1.9);
    EXPECT_FALSE(view->closedEyes()->isVisible());
    seconds(0.2);
    EXPECT_TRUE(view->closedEyes()->isVisible());
}

TEST_F(SpaEyesTest, ADarkCircleFinishesOn51RubsAfterTheDabAndTheEffectPlaysOnceForBoth) {
    pageTo(7);
    rub(true, 60); // nothing to rub before the applicator has touched it
    EXPECT_EQ(view->darkCircleStrip(true)->getOpacity(), 0);
    EXPECT_TRUE(view->darkCircleUntreated(true).isArmed());

    applyTo(true);
    EXPECT_TRUE(view->darkCircleUntreated(true).isDisarmed());
    // The hint hand comes beside the dabbed circle and wobbles there: a 10-unit swing about (354, 432),
    // wherever in its swing it was when it came.
    float least = 1e9f, most = -1e9f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const Vec2 at = view->hintHand()->getPosition();
        EXPECT_NEAR(at.y, 432, 1e-3);
        least = std::min(least, at.x), most = std::max(most, at.x);
    }
    EXPECT_NEAR(most - least, 10, 0.5);
    EXPECT_GE(least, 344 - 0.5);
    EXPECT_LE(most, 364 + 0.5);
    EXPECT_TRUE(view->isRubbingEnabled(true));
    EXPECT_FALSE(view->isToolInHand());
    EXPECT_FALSE(view->isActive(kApplicatorSlot));
    rub(true, 50);
    EXPECT_GT(view->hintHand()->getPositionX(), 500000) << "rubbing sends the hint away";
    EXPECT_EQ(view->darkCircleStrip(true)->getOpacity(), 250);
    EXPECT_EQ(view->darkCircle(true)->getOpacity(), 4);
    EXPECT_FALSE(view->isDone(kLeftCircleDone));
    rub(true, 1);
    EXPECT_TRUE(view->isDone(kLeftCircleDone));
    EXPECT_EQ(view->darkCircle(true)->getOpacity(), 0);
    EXPECT_EQ(completionEffects(), 0);
    up();

    seconds(2); // the applicator goes back and the plate comes back
    ASSERT_TRUE(view->stripItem(kDarkCirclePlate)->isVisible());
    applyTo(false);
    up();
    take(kPimpleRemoverItem); // rubbing works whatever is in hand
    rub(false, 51);
    EXPECT_TRUE(view->isDone(kRightCircleDone));
    EXPECT_EQ(completionEffects(), 1);
    rub(true, 51);
    rub(false, 51);
    EXPECT_EQ(completionEffects(), 1);
    up();
}

TEST_F(SpaEyesTest, APageChangeClearsATreatmentInProgressButRubbingCarriesOnWithoutANewDab) {
    pageTo(7);
    applyTo(true);
    up();
    down(view->darkCircle(true)->getPosition());
    rub(true, 10);
    ASSERT_EQ(view->darkCircleStrip(true)->getOpacity(), 50);
    seconds(2);
    applyTo(false);
    rub(false, 51);
    up();
    ASSERT_TRUE(view->isDone(kRightCircleDone));

    pageTo(6);
    EXPECT_TRUE(view->darkCircleUntreated(true).isArmed());
    EXPECT_EQ(view->darkCircleStrip(true)->getOpacity(), 0);
    EXPECT_EQ(view->darkCircleDrop(true)->getOpacity(), 0);
    EXPECT_EQ(view->darkCircle(false)->getOpacity(), 0) << "a finished circle stays gone";
    EXPECT_TRUE(view->isRubbingEnabled(true));

    pageTo(7);
    down(view->darkCircle(true)->getPosition());
    rub(true, 50);
    EXPECT_FALSE(view->isDone(kLeftCircleDone));
    rub(true, 1);
    EXPECT_TRUE(view->isDone(kLeftCircleDone));
    EXPECT_EQ(completionEffects(), 1);
    up();
}
