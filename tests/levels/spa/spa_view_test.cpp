// The spa scene's shared machinery over the headless engine: one tool at a time until the return step,
// the next button's empty spot, the back key and a declined popup, silence with sound off, and what the
// snapshot and the brush stamps show on screen.
#include <tuple>
#include <vector>

#include "shell/ad_popup.h"
#include "tests/levels/spa/spa_fixture.h"

using namespace engine;
using namespace spa;
using spa_testing::SpaTest;

namespace {

// What a node shows and where: enough to tell whether anything in the scene moved on.
using NodeState = std::tuple<float, float, float, float, float, int, bool, int>;
std::vector<NodeState> stateOf(const Node& layer) {
    std::vector<NodeState> out;
    for (const auto& c : layer.getChildren())
        out.emplace_back(c->getPositionX(), c->getPositionY(), c->getScaleX(), c->getScaleY(),
                         c->getRotation(), c->getOpacity(), c->isVisible(), c->getLocalZOrder());
    return out;
}

} // namespace

TEST_F(SpaTest, ATakenToolBlocksEveryOtherStripItemUntilItsReturnStep) {
    pageTo(1);
    Sprite* shower = view->stripItem(kShower1Item);
    Sprite* towel = view->stripItem(kTowel1Item);
    const int tapsBefore = sounds("tapbutton.mp3");
    take(kShower1Item);
    EXPECT_TRUE(view->isActive(kShower1Slot));
    EXPECT_TRUE(view->isToolInHand());
    EXPECT_FALSE(shower->isVisible());
    EXPECT_NEAR(view->inHand(kShower1Slot)->getPositionX(), finger.x, 0.01);
    EXPECT_NEAR(view->inHand(kShower1Slot)->getPositionY(), finger.y, 0.01);
    EXPECT_FLOAT_EQ(view->probe()->getScaleX(), 0.8f);
    EXPECT_EQ(sounds("tapbutton.mp3"), tapsBefore + 1);
    move(offFace());
    up();
    EXPECT_FALSE(view->isActive(kShower1Slot));
    EXPECT_EQ(view->lastTool(), kShower1);

    seconds(0.5);
    tapOn(towel); // still in hand until the return step
    EXPECT_FALSE(view->isActive(kTowel1Slot));
    EXPECT_TRUE(towel->isVisible());

    seconds(0.35);
    EXPECT_FALSE(view->isToolInHand());
    EXPECT_TRUE(shower->isVisible());
    EXPECT_GT(view->inHand(kShower1Slot)->getPositionX(), 100000) << "parked by the return step";
    take(kTowel1Item);
    EXPECT_TRUE(view->isActive(kTowel1Slot));
}

TEST_F(SpaTest, TheNextButtonsSpotDoesNothingBeforeItHasAPicture) {
    Sprite* next = view->nextButton();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEmpty());
    tapAt(next->getPosition()); // exactly the corner point of its empty box
    seconds(1);
    EXPECT_EQ(LevelNo, 0);
    EXPECT_EQ(shownScene(), "SpaView");
    EXPECT_EQ(sounds("tapbutton.mp3"), 0);
}

TEST_F(SpaTest, TheBackKeyOpensTheGoHomePopupAndDecliningLeavesTheSceneAsItWas) {
    take(kBrush1Item);
    for (int i = 0; i < 10; ++i) move(fingerFor(kBrush1Slot, view->marker(i)->getPosition()));
    letGoAndWait();
    const int covered = view->pass(1).markersCovered;
    ASSERT_GT(covered, 0);
    director().keyReleased(KeyBack);
    frames(1); // the spa's last frame before the popup covers it
    const auto before = stateOf(*view);
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(is_keyback_clicked, 1);
    ASSERT_EQ(shownScene(), "Ad_Popup");
    auto* popup = shownLayer<Ad_Popup>();
    seconds(2); // the spa is frozen underneath
    tapNode(popup->noButton());
    frames(1);
    ASSERT_EQ(shownScene(), "SpaView");
    const auto after = stateOf(*view);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "child " << i << ", a " << view->getChildren()[i]->className();
    EXPECT_EQ(view->pass(1).markersCovered, covered);
    EXPECT_EQ(view->page(), 0);
    EXPECT_FALSE(view->isToolInHand());
    // And it still plays: the brush goes on from where it was.
    take(kBrush1Item);
    EXPECT_TRUE(view->isActive(kBrush1Slot));
}

TEST_F(SpaTest, WithSoundOffNoEffectOrLoopPlaysAndSwitchingItOnBringsThemBack) {
    MUSIC = 0;
    take(kBrush1Item);
    for (int i = 0; i < kMarkerCount; ++i) move(fingerFor(kBrush1Slot, view->marker(i)->getPosition()));
    EXPECT_EQ(director().audio().playingLoopCount(), 0);
    letGoAndWait();
    pageTo(1);
    take(kShower1Item);
    for (int i = 0; i < 30; ++i) workOn(kShower1Slot, view->mask(1));
    EXPECT_EQ(director().audio().playingLoopCount(), 0);
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kShowerLoop));
    letGoAndWait();
    for (const auto& line : traceLines) EXPECT_EQ(line.find("\"ev\":\"sound\""), std::string::npos) << line;

    // Sound on through the settings panel: the switch itself is silent, what follows is heard.
    SettingsPanel& panel = view->settingsPanel();
    tapOn(panel.settingsButton());
    seconds(0.6);
    tapOn(panel.soundButton());
    EXPECT_EQ(MUSIC, 1);
    take(kShower1Item);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    workOn(kShower1Slot, view->mask(1));
    EXPECT_TRUE(view->isLoopPlaying(SpaView::kShowerLoop));
    up();
    EXPECT_FALSE(view->isLoopPlaying(SpaView::kShowerLoop));
    EXPECT_EQ(director().audio().playingLoopCount(), 0);
}

TEST_F(SpaTest, TheSnapshotHidesTheMaskAndEachStampRevealsItWhereTheBrushWorked) {
    // A spot on the cheek, away from the eyes and the hair.
    const Vec2 spot = view->marker(60)->getPosition();
    const Vec2 far = view->marker(5)->getPosition();
    take(kBrush1Item);                                    // fresh start: the face is in the snapshot now
    move(fingerFor(kBrush1Slot, {spot.x, spot.y + 200})); // a first stamp well away from both spots
    const Image before = render();
    move(fingerFor(kBrush1Slot, spot));
    const Image after = render();
    EXPECT_NE(pixelAt(after, world(spot).x, world(spot).y), pixelAt(before, world(spot).x, world(spot).y));
    EXPECT_EQ(pixelAt(after, world(far).x, world(far).y), pixelAt(before, world(far).x, world(far).y));

    // Under the stamp the screen shows exactly what lies below the paint layer: mask 1.
    view->paintLayer().getTexture()->setVisible(false);
    const Image below = render();
    EXPECT_EQ(pixelAt(after, world(spot).x, world(spot).y), pixelAt(below, world(spot).x, world(spot).y));
    EXPECT_TRUE(view->mask(1)->isVisible());
    view->paintLayer().getTexture()->setVisible(true);

    // Letting go and taking a new snapshot covers it all again.
    up();
    seconds(0.85);
    view->clearTexture();
    const Image redrawn = render();
    EXPECT_EQ(pixelAt(redrawn, world(spot).x, world(spot).y), pixelAt(before, world(spot).x, world(spot).y));
}

TEST_F(SpaTest, OneBlinkLoopAtATimeKeepsTheEyesClosedAFifthOfTheTime) {
    // Every brush release starts a blink loop; it takes the place of the one running.
    pageTo(1);
    for (int i = 0; i < 8; ++i) {
        take(kBrush1Item);
        ASSERT_TRUE(view->isActive(kBrush1Slot)) << i;
        letGoAndWait();
    }
    EXPECT_EQ(view->closedEyes()->getNumberOfRunningActions(), 1);
    // Three whole cycles of 1.0 s open, 0.8 s closed, 2.0 s open: closed in 0.8 / 3.8 of the frames.
    int closed = 0;
    const int total = static_cast<int>(3 * 3.8 * 60);
    for (int i = 0; i < total; ++i) {
        frames(1);
        closed += view->closedEyes()->isVisible();
    }
    EXPECT_NEAR(static_cast<double>(closed) / total, 0.8 / 3.8, 0.02);
}
