// The spa tool strip: the arrow lock, the ends of the range, where each page's items stand, the redraws
// that page changes make, and the next button from the last page.
#include "tests/levels/spa/spa_fixture.h"

using namespace engine;
using namespace spa;
using spa_testing::SpaTest;

TEST_F(SpaTest, TwoArrowPressesWithinTheLockMoveOnePage) {
    EXPECT_EQ(view->previousArrow()->getOpacity(), 150);
    tapOn(view->previousArrow()); // inactive on page 0
    EXPECT_EQ(view->page(), 0);
    EXPECT_FALSE(view->isArrowLocked());

    tapOn(view->nextArrow());
    seconds(0.9);
    tapOn(view->nextArrow());
    EXPECT_EQ(view->page(), 1) << "locked for 1.0 s";
    EXPECT_EQ(sounds("button_tap.mp3"), 1);
    seconds(0.15);
    EXPECT_FALSE(view->isArrowLocked());
    EXPECT_EQ(view->previousArrow()->getOpacity(), 255);
    tapOn(view->nextArrow());
    EXPECT_EQ(view->page(), 2);
}

TEST_F(SpaTest, EachPageShowsItsItemsAndSendsThePreviousOnesBelowTheScreen) {
    const float halfTopRow = float(I5Height / 2);
    const auto expectShown = [&](int page) {
        for (int i = 0; i < kPageItemCount; ++i) {
            const PageItemRow& row = kPageItems[i];
            const Vec2 p = view->stripItem(PageItem(i))->getPosition();
            if (row.page == page) {
                EXPECT_NEAR(p.x, row.shown.x, 0.01) << "item " << i << " on page " << page;
                EXPECT_NEAR(p.y, row.shown.y - halfTopRow, 0.01) << "item " << i << " on page " << page;
            } else {
                EXPECT_LT(p.y, -400) << "item " << i << " with page " << page << " shown";
            }
        }
    };
    expectShown(0);
    for (int page = 1; page <= kLastPage; ++page) {
        pageTo(page);
        expectShown(page);
    }
    EXPECT_EQ(view->nextArrow()->getOpacity(), 150);
    tapOn(view->nextArrow()); // inactive on the last page
    EXPECT_EQ(view->page(), kLastPage);
    EXPECT_FALSE(view->isArrowLocked());
    // The steamer leaves one way going forward and another going back.
    EXPECT_NEAR(view->stripItem(kSteamerItem)->getPositionX(), 545, 0.01);
    pageTo(6);
    pageTo(5);
    EXPECT_NEAR(view->stripItem(kSteamerItem)->getPositionX(), 530, 0.01);
    expectShown(5);
}

TEST_F(SpaTest, TheLastPageShowsTheNextButtonWhichOpensTheLoadingScreenForLevel2) {
    pageTo(kLastPage);
    Sprite* next = view->nextButton();
    EXPECT_FALSE(next->isEmpty());
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(view->previousArrow()->getOpacity(), 255);
    EXPECT_EQ(view->closedEyes()->getNumberOfRunningActions(), 1)
        << "each page change's blink loop replaces the last";
    pageTo(7); // it stays available
    EXPECT_EQ(view->nextArrow()->getOpacity(), 255);
    EXPECT_FALSE(next->isEmpty());

    tapOn(next);
    EXPECT_EQ(LevelNo, 2);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    EXPECT_EQ(hostCalls("showInterstitial"), 0) << "the spa itself asks for no ad";
    EXPECT_LT(runUntilScene("LoadingScreen", 2), 0.6);
}

TEST_F(SpaTest, PagingAwayFromAPassDiscardsAMaskThatWasPaintedButNotWashedOff) {
    take(kBrush1Item);
    for (int i = 0; i < 40; ++i) move(fingerFor(kBrush1Slot, view->marker(i)->getPosition()));
    letGoAndWait();
    ASSERT_TRUE(view->mask(1)->isVisible());
    ASSERT_GE(view->pass(1).markersCovered, 40);
    ASSERT_EQ(view->stripItem(kMaskItem1)->getOpacity(), 254);

    pageTo(1); // no redraw yet: the painted mask still shows, but the marker counter is reset
    EXPECT_TRUE(view->mask(1)->isVisible());
    EXPECT_EQ(view->pass(1).markersCovered, 0);
    EXPECT_EQ(view->marker(0)->getOpacity(), 0);

    pageTo(2); // redraw: mask gone, markers uncovered, gate of pass 2 open
    EXPECT_FALSE(view->mask(1)->isVisible());
    for (int i = 0; i < kMarkerCount; ++i) EXPECT_EQ(view->marker(i)->getOpacity(), 255) << i;
    EXPECT_EQ(view->stripItem(kMaskItem2)->getOpacity(), 255);
    EXPECT_EQ(view->stripItem(kMaskItem1)->getOpacity(), 254);

    pageTo(1); // and back: the gate of pass 1 opens again
    EXPECT_EQ(view->stripItem(kMaskItem1)->getOpacity(), 255);
}
