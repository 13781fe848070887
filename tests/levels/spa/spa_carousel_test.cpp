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
    ASSERT_TRUE(view->maskFresh(1).isDisarmed());

    pageTo(1); // no redraw yet: the painted mask still shows, but the marker counter is reset
    EXPECT_TRUE(view->mask(1)->isVisible());
    EXPECT_EQ(view->pass(1).markersCovered, 0);
    EXPECT_TRUE(view->markerUncovered(0).isDisarmed());

    pageTo(2); // redraw: mask gone, markers uncovered, gate of pass 2 open
    EXPECT_FALSE(view->mask(1)->isVisible());
    for (int i = 0; i < kMarkerCount; ++i) EXPECT_TRUE(view->markerUncovered(i).isArmed()) << i;
    EXPECT_TRUE(view->maskFresh(2).isArmed());
    EXPECT_TRUE(view->maskFresh(1).isDisarmed());

    pageTo(1); // and back: the gate of pass 1 opens again
    EXPECT_TRUE(view->maskFresh(1).isArmed());
}

// On every page the strip's gold top border runs unbroken between the arrows (no item sits on it), and
// it is the only border on screen below the face: the strip reaches past the window's bottom edge.
TEST_F(SpaTest, EveryPagesItemsSitInsideTheStripWhichReachesTheBottomOfTheWindow) {
    const auto isGold = [](const Color4B& c) { return c.r > 200 && c.g > 150 && c.g < 225 && c.b < 110; };
    const auto at = [](const Image& img, int x, int y) {
        const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    // A column no item of any page covers, right of the items and left of the next-page arrow.
    const int column = 640;
    for (int page = 0; page <= kLastPage; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        pageTo(page);
        const Image shot = render();
        std::vector<int> runs; // the middle row of each gold run, from the bottom up
        for (int y = shot.height - 1, start = -1; y >= shot.height / 2; --y) {
            const bool gold = isGold(at(shot, column, y));
            if (gold && start < 0) start = y;
            if (!gold && start >= 0) runs.push_back((start + y + 1) / 2), start = -1;
        }
        ASSERT_EQ(runs.size(), 1u) << "the strip's top border alone, not its bottom one as well";
        const int border = runs[0];
        const Rect previous = view->previousArrow()->getBoundingBox(),
                   next = view->nextArrow()->getBoundingBox();
        const float left =
            testing_support::designToWindow(view->convertToWorldSpace(Vec2{previous.maxX(), 0})).x;
        const float right =
            testing_support::designToWindow(view->convertToWorldSpace(Vec2{next.minX(), 0})).x;
        int covered = 0;
        for (int x = int(left) + 2; x < int(right) - 2; ++x) covered += !isGold(at(shot, x, border));
        EXPECT_EQ(covered, 0) << "an item covers the border at window row " << border;
    }
}
