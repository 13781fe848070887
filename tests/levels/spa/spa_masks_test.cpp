// The face-mask passes: the brush needs every coverage marker (and what resets its count), the scrub
// sound per pass, washing a mask off move by move, the drops and the towel that dries them.
#include <cmath>
#include <functional>

#include "tests/levels/spa/spa_fixture.h"

using namespace engine;
using namespace spa;
using spa_testing::SpaTest;

namespace {

class SpaMaskTest : public SpaTest {
  protected:
    Vec2 markerAt(int i) const { return view->marker(i)->getPosition(); }
    // Would the brush-1 probe on marker `on` also cover marker `other`? Taken from the real boxes.
    bool probeReaches(int on, int other) {
        Sprite* probe = view->probe();
        const Vec2 was = probe->getPosition();
        const float scale = probe->getScaleX();
        probe->setScale(0.22f);
        probe->setPosition(markerAt(on));
        const bool hit = probe->getBoundingBox().intersectsRect(view->marker(other)->getBoundingBox());
        probe->setPosition(was);
        probe->setScale(scale);
        return hit;
    }
    // A marker that no probe on another marker reaches: covering all the others leaves it alone.
    int loneMarker() {
        for (int k = kMarkerCount - 1; k >= 0; --k) {
            bool alone = true;
            for (int j = 0; j < kMarkerCount && alone; ++j) alone = j == k || !probeReaches(j, k);
            if (alone) return k;
        }
        return -1;
    }
    void brushOver(ToolSlot brush, int marker) { move(fingerFor(brush, markerAt(marker))); }
    void showerOver(ToolSlot shower, const Node* target, int moves) {
        for (int i = 0; i < moves; ++i) workOn(shower, target);
    }
};

} // namespace

TEST_F(SpaMaskTest, TheBrushNeedsEveryMarkerAndKeepsItsCountUnlessAPageChangeOrFreshStartResetsIt) {
    const int lone = loneMarker();
    ASSERT_GE(lone, 0) << "every marker is reached from a neighbour";
    struct Case {
        const char* name;
        std::function<void()> before;  // before the brush is first taken
        std::function<void()> between; // after letting go at 99
        bool finishesOnTheLastMarker;
        int countAfterIt;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"nothing", nothing, nothing, true, 0},
        {"a page change", nothing, [&] { pageTo(1), pageTo(0); }, false, 1},
        {"a fresh start", nothing,
         [&] {
             pageTo(1);
             take(kShower1Item);
             workOn(kShower1Slot, view->mask(1)); // the wash reopens the gate
             letGoAndWait();
             pageTo(0);
         },
         false, 1},
        // Rubbing stays enabled across pages, and finishing a circle redraws the snapshot: the redraw
        // starts the drop counters over but not the brush's.
        {"a snapshot redraw",
         [&] {
             pageTo(7);
             take(kDarkCirclePlate);
             workOn(kApplicatorSlot, view->darkCircle(true));
             up();
             seconds(2);
             pageTo(0);
         },
         [&] {
             down(view->darkCircle(true)->getPosition());
             for (int i = 0; i < 51; ++i) move(view->darkCircle(true)->getPosition());
             up();
             ASSERT_TRUE(view->isDone(kLeftCircleDone));
         },
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.before();
        take(kBrush1Item);
        for (int i = 0; i < kMarkerCount; ++i)
            if (i != lone) brushOver(kBrush1Slot, i);
        ASSERT_EQ(view->pass(1).markersCovered, 99);
        EXPECT_FALSE(view->isDone(kBrush1Done));
        letGoAndWait();
        EXPECT_EQ(view->pass(1).markersCovered, 99);

        c.between();
        take(kBrush1Item);
        brushOver(kBrush1Slot, lone);
        EXPECT_EQ(view->isDone(kBrush1Done), c.finishesOnTheLastMarker);
        EXPECT_EQ(view->pass(1).markersCovered, c.countAfterIt);
        EXPECT_EQ(completionEffects(), c.finishesOnTheLastMarker ? 1 : 0);
        EXPECT_EQ(ratingSounds(), c.finishesOnTheLastMarker ? 1 : 0);
        EXPECT_EQ(view->isActive(kBrush1Slot), !c.finishesOnTheLastMarker);
        if (c.finishesOnTheLastMarker) {
            EXPECT_EQ(view->lastTool(), kBrush1);
            EXPECT_FALSE(view->isLoopPlaying(SpaView::kScrubLoop));
            brushOver(kBrush1Slot, 0); // the rest of this touch does nothing for the brush
            EXPECT_EQ(view->pass(1).markersCovered, 0);
            seconds(0.85);
            EXPECT_FALSE(view->isToolInHand());
        }
        up();
    }
}

TEST_F(SpaMaskTest, TheScrubSoundStopsOffTheFaceInPassOneAndLastsUntilReleaseInTheOthers) {
    const struct {
        int page;
        PageItem item;
        ToolSlot brush;
        bool playsOffFace;
    } passes[] = {{0, kBrush1Item, kBrush1Slot, false},
                  {2, kBrush2Item, kBrush2Slot, true},
                  {4, kBrush3Item, kBrush3Slot, true}};
    for (const auto& p : passes) {
        SCOPED_TRACE(p.page);
        pageTo(p.page);
        take(p.item);
        brushOver(p.brush, 37);
        EXPECT_TRUE(view->isLoopPlaying(SpaView::kScrubLoop));
        brushOver(p.brush, 38);
        move(fingerFor(p.brush, {740, 950})); // the eraser well clear of the face zone
        EXPECT_EQ(view->isLoopPlaying(SpaView::kScrubLoop), p.playsOffFace);
        brushOver(p.brush, 37);
        EXPECT_TRUE(view->isLoopPlaying(SpaView::kScrubLoop));
        letGoAndWait();
        EXPECT_FALSE(view->isLoopPlaying(SpaView::kScrubLoop));
    }
    EXPECT_EQ(sounds("Scrubber.mp3"), 4);
    EXPECT_EQ(director().audio().playingLoopCount(), 0);
}

TEST_F(SpaMaskTest, AFullMaskFadesFor254WashingMovesOverItsBoxAndGoesOnTheNext) {
    pageTo(1);
    Sprite* mask = view->mask(1);
    take(kShower1Item);
    move(offFace());
    EXPECT_EQ(mask->getOpacity(), 255) << "only moves over the mask wash it";
    showerOver(kShower1Slot, mask, 254);
    EXPECT_EQ(mask->getOpacity(), 1);
    EXPECT_FALSE(view->isDone(kShower1Done));
    EXPECT_TRUE(view->isLoopPlaying(SpaView::kShowerLoop));
    EXPECT_TRUE(view->maskFresh(1).isArmed());

    showerOver(kShower1Slot, mask, 1);
    EXPECT_TRUE(view->isDone(kShower1Done));
    EXPECT_FALSE(mask->isVisible());
    EXPECT_EQ(mask->getOpacity(), 255);
    EXPECT_FALSE(view->isActive(kShower1Slot));
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kShowerLoop));
    EXPECT_EQ(view->lastTool(), kShower1);
    EXPECT_EQ(completionEffects(), 1);
    for (int i = 0; i < kMarkerCount; ++i) ASSERT_TRUE(view->markerUncovered(i).isArmed());
    up();
    seconds(0.85);
    EXPECT_FALSE(view->isToolInHand());
    EXPECT_TRUE(view->stripItem(kShower1Item)->isVisible());
}

TEST_F(SpaMaskTest, TheShowerShowsOnlyTheDropsItTouchesAndPlaysOnOnceStartedInPassOne) {
    pageTo(1);
    take(kShower1Item);
    workOn(kShower1Slot, view->drop(0));
    EXPECT_TRUE(view->drop(0)->isVisible());
    for (int i = 1; i < kDropCount; ++i) EXPECT_FALSE(view->drop(i)->isVisible()) << i;
    EXPECT_EQ(view->pass(1).dropsShown, 1);
    EXPECT_EQ(view->pass(1).dropsShownFlag, 1);
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kShowerLoop)) << "the finger, below the face zone, decides";
    move({384, 512});
    EXPECT_TRUE(view->isLoopPlaying(SpaView::kShowerLoop));
    move(offFace());
    EXPECT_TRUE(view->isLoopPlaying(SpaView::kShowerLoop));
    up();
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kShowerLoop));
}

TEST_F(SpaMaskTest, TheTowelOnlyFinishesWhenTakenAfterDropsWereShownAndDriesEachOnce) {
    pageTo(1);
    // Taken before any drop is shown: one drop to dry that no wipe can reach.
    take(kTowel1Item);
    EXPECT_EQ(view->pass(1).towelCounter, 1);
    for (int i = 0; i < kDropCount; ++i) workOn(kTowel1Slot, view->drop(i));
    workOn(kTowel1Slot, view->mask(1));
    EXPECT_TRUE(view->isLoopPlaying(SpaView::kTowelLoop));
    move(offFace());
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kTowelLoop)) << "off the face the rubbing stops";
    EXPECT_FALSE(view->isDone(kTowel1Done));
    letGoAndWait();

    take(kShower1Item);
    for (int i : {0, 2, 4}) workOn(kShower1Slot, view->drop(i));
    letGoAndWait();
    ASSERT_EQ(view->pass(1).dropsShown, 3);

    take(kTowel1Item);
    EXPECT_EQ(view->pass(1).towelCounter, 3);
    workOn(kTowel1Slot, view->drop(0));
    workOn(kTowel1Slot, view->drop(0)); // already dry
    workOn(kTowel1Slot, view->drop(2));
    EXPECT_EQ(view->pass(1).towelCounter, 1);
    letGoAndWait();

    take(kTowel1Item); // continues with the drop still shown
    EXPECT_EQ(view->pass(1).towelCounter, 1);
    workOn(kTowel1Slot, view->drop(4));
    EXPECT_TRUE(view->isDone(kTowel1Done));
    EXPECT_EQ(view->pass(1).dropsShown, 0);
    EXPECT_EQ(view->pass(1).dropsShownFlag, 0);
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kTowelLoop));
    EXPECT_EQ(view->lastTool(), kTowel1);
    EXPECT_EQ(completionEffects(), 1);
    up();
}

TEST_F(SpaMaskTest, TakingABrushEndsItsPulseForGoodButNotItsSlideOntoThePage) {
    pageTo(1);
    tapOn(view->nextArrow());
    ASSERT_EQ(view->page(), 2);
    seconds(0.5); // brush 2 is still on its way up into the strip
    Sprite* brush = view->stripItem(kBrush2Item);
    const Vec2 shown{kPageItems[kBrush2Item].shown.x, kPageItems[kBrush2Item].shown.y - float(I5Height / 2)};
    ASSERT_GT(std::abs(brush->getPositionY() - shown.y), 0.5f) << "the brush should still be sliding";
    take(kBrush2Item);
    ASSERT_TRUE(view->isActive(kBrush2Slot));
    EXPECT_FLOAT_EQ(brush->getScaleX(), 1.0f);
    letGoAndWait();
    EXPECT_TRUE(brush->isVisible());
    EXPECT_NEAR(brush->getPositionX(), shown.x, 0.01);
    EXPECT_NEAR(brush->getPositionY(), shown.y, 0.01);
    for (int i = 0; i < 4; ++i) {
        seconds(0.5);
        EXPECT_FLOAT_EQ(brush->getScaleX(), 1.0f) << "pulsing again";
        EXPECT_FLOAT_EQ(brush->getScaleY(), 1.0f) << "pulsing again";
    }
}

TEST_F(SpaMaskTest, TheMaskItemAloneStartsAFreshApplicationOnlyWhileItsGateIsOpen) {
    Sprite* gate = view->stripItem(kMaskItem1);
    ASSERT_TRUE(view->maskFresh(1).isArmed());
    tapOn(gate);
    EXPECT_TRUE(view->maskFresh(1).isDisarmed());
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    EXPECT_FALSE(view->isToolInHand()) << "nothing is picked up";
    EXPECT_FALSE(view->isActive(kBrush1Slot));
    EXPECT_TRUE(view->stripItem(kBrush1Item)->isVisible());

    take(kBrush1Item); // the gate is closed: no second fresh start
    for (int i = 0; i < 10; ++i) brushOver(kBrush1Slot, i);
    letGoAndWait();
    const int covered = view->pass(1).markersCovered;
    ASSERT_GE(covered, 10);
    ASSERT_TRUE(view->mask(1)->isVisible());
    const int taps = sounds("tapbutton.mp3");

    tapOn(gate); // closed: changes nothing
    EXPECT_EQ(sounds("tapbutton.mp3"), taps);
    EXPECT_EQ(view->pass(1).markersCovered, covered);
    EXPECT_TRUE(view->markerUncovered(0).isDisarmed());
    EXPECT_TRUE(view->mask(1)->isVisible()) << "no redraw";
}
