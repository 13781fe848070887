// The whole spa level played through: all fifteen steps, the level check's flowers and next button, and
// the check firing again when brush 1 is finished a second time.
#include "tests/levels/spa/spa_fixture.h"

using namespace engine;
using namespace spa;
using spa_testing::SpaTest;

namespace {

class SpaLevelTest : public SpaTest {
  protected:
    int flowers() const {
        int n = 0;
        for (const auto& child : view->getChildren())
            n += dynamic_cast<ParticleSystem*>(child.get()) && child->getPosition() == Vec2{384, 1024};
        return n;
    }
    void paint(PageItem item, ToolSlot brush) {
        take(item);
        for (int i = 0; i < kMarkerCount; ++i) move(fingerFor(brush, view->marker(i)->getPosition()));
        letGoAndWait();
    }
    void washAndDry(int pass, PageItem showerItem, ToolSlot shower, PageItem towelItem, ToolSlot towel) {
        take(showerItem);
        workOn(shower, view->drop(0));
        for (int i = 0; i < 255; ++i) workOn(shower, view->mask(pass));
        letGoAndWait();
        take(towelItem);
        for (int i = 0; i < kDropCount; ++i)
            if (view->drop(i)->isVisible()) workOn(towel, view->drop(i));
        letGoAndWait();
    }
    void playAllSteps() {
        paint(kBrush1Item, kBrush1Slot);
        pageTo(1);
        washAndDry(1, kShower1Item, kShower1Slot, kTowel1Item, kTowel1Slot);
        pageTo(2);
        paint(kBrush2Item, kBrush2Slot);
        pageTo(3);
        washAndDry(2, kShower2Item, kShower2Slot, kTowel2Item, kTowel2Slot);
        pageTo(4);
        paint(kBrush3Item, kBrush3Slot);
        pageTo(5);
        washAndDry(3, kShower3Item, kShower3Slot, kTowel3Item, kTowel3Slot);

        pageTo(6);
        for (int n : {1, 2}) {
            down(view->convertToNodeSpace(
                view->stripItem(kLemonPlate)->convertToWorldSpace(view->plateSlice(n)->getPosition())));
            move(view->eyeSlice(n == 1)->getPosition());
            up();
        }
        take(kSteamerItem);
        for (int i = 0; i < 255; ++i) workOn(kSteamerSlot, view->dirtLayer());
        letGoAndWait();

        pageTo(7);
        for (bool left : {true, false}) {
            take(kDarkCirclePlate);
            workOn(kApplicatorSlot, view->darkCircle(left));
            for (int i = 0; i < 51; ++i) move(view->darkCircle(left)->getPosition());
            up();
            seconds(2);
        }
        take(kPimpleRemoverItem);
        for (int i = 0; i < kPimpleCount; ++i) move(fingerFor(kPimpleRemoverSlot, kPimples[i]));
        letGoAndWait();

        pageTo(8);
        take(kTweezerItem);
        for (int i = kHairCount - 1; i >= 0; --i) workOn(kTweezerSlot, view->strayHair(i));
        letGoAndWait();
    }
};

} // namespace

TEST_F(SpaLevelTest, AllFifteenStepsBringTheFlowersOnceAndFinishingBrushOneAgainBringsThemAgain) {
    playAllSteps();
    seconds(0.55);
    for (int s = kBrush1Done + 1; s < kStepCount; ++s) EXPECT_TRUE(view->isDone(Step(s))) << "step " << s;
    EXPECT_EQ(completionEffects(), kStepCount - 1) << "the two dark circles share one effect";
    EXPECT_EQ(flowers(), 1);
    EXPECT_FALSE(view->isDone(kBrush1Done)) << "cleared so that the check fires once";
    EXPECT_FALSE(view->nextButton()->isEmpty());
    seconds(2);
    EXPECT_EQ(flowers(), 1);

    pageTo(0); // the page change 2 -> 1 reopened the gate of pass 1
    EXPECT_TRUE(view->maskFresh(1).isArmed());
    paint(kBrush1Item, kBrush1Slot); // a fresh start: all hundred markers again
    seconds(0.55);
    EXPECT_EQ(flowers(), 2);
    EXPECT_FALSE(view->isDone(kBrush1Done)) << "cleared again by the check";

    tapOn(view->nextButton());
    EXPECT_EQ(LevelNo, 2);
    EXPECT_LT(runUntilScene("LoadingScreen", 2), 0.6);
}
