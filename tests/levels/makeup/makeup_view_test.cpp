// The makeup level's scene and step flow: the default face whatever the look globals hold, the step bar
// and its arrows with their locks and ends, step tools opening their catalogues, a step change closing
// the panel and the slider, the done button to the bride's dress-up, the back key and the photo.
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "engine/image.h"
#include "engine/particle_system.h"
#include "levels/makeup/makeup_fixture.h"
#include "shell/ad_popup.h"
#include "shell/loading_screen.h"

using namespace engine;
using makeup_testing::MakeupTest;

namespace {

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Which bar tools each step shows: step tools by number, brush tools as 100 + their number.
const std::vector<std::set<int>> kToolsOfStep = {{1}, {2, 101}, {3, 102}, {4, 103}, {5}, {6},
                                                 {7}, {8},      {9},      {10},     {11}};

} // namespace

TEST_F(MakeupTest, StartsFromTheDefaultFaceWhateverTheLookGlobalsHold) {
    EYEBROWNO = 3, LIPSNO = 4, EYEBALLNO = 2, HAIRNO = 5, EARRINGNO = 6, BINDINO = 2;
    BLUSHERNO = 2, EYESHADOWNO = 7, MASKARA = 8;
    startScene();
    EXPECT_TRUE(showsPicture(view->eyebrows(), "makeup_def_eyebrow.png"));
    EXPECT_TRUE(showsPicture(view->lips(), "makeup_def_lips.png"));
    EXPECT_TRUE(showsPicture(view->eyes(), "makeup_def_eyeball.png"));
    EXPECT_TRUE(showsPicture(view->hair(), "makeup_def_hair.png"));
    for (const Sprite* item :
         {static_cast<const Sprite*>(view->earrings()), static_cast<const Sprite*>(view->necklace()),
          static_cast<const Sprite*>(view->bindi()), static_cast<const Sprite*>(view->noseRing())})
        EXPECT_TRUE(showsPicture(item, "MakeupDmyBlank.png"));
    for (auto p : {MakeupView::Blusher, MakeupView::EyeShadow, MakeupView::Mascara}) {
        for (int cell = 0; cell < 9; ++cell) EXPECT_FALSE(view->paintLayerSprite(p, cell)->isVisible());
        EXPECT_FALSE(view->isArmed(p));
    }
    // Only written, never read back at creation.
    EXPECT_EQ(EYEBROWNO, 3);
    EXPECT_EQ(BLUSHERNO, 2);
    EXPECT_EQ(BLUSHERDONE, 1);
}

TEST_F(MakeupTest, TheArrowsGrowInAndTheFirstToolSlidesOntoTheBar) {
    startScene(false);
    EXPECT_EQ(view->nextArrow()->getScaleX(), 0) << "no box, so no tap, until they grow";
    EXPECT_EQ(view->previousArrow()->getOpacity(), 150);
    EXPECT_EQ(view->nextArrow()->getOpacity(), 255);
    EXPECT_TRUE(view->previousArrow()->isFlippedX());
    seconds(1.4);
    EXPECT_FLOAT_EQ(view->nextArrow()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(view->previousArrow()->getScaleY(), 1);
    EXPECT_EQ(view->nextArrow()->getPosition(), Vec2(680, 90 - 80 / 1.6f));
    EXPECT_LT(distance(view->stepTool(1)->getPosition(), {330, 83 - 80 / 1.2f}), 0.01f);
    EXPECT_TRUE(onScreen(view->stepTool(1)));
    EXPECT_EQ(view->step(), 0);
}

TEST_F(MakeupTest, EveryStepShowsOnlyItsOwnToolsOnTheBar) {
    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(view->step(), step);
        seconds(0.2); // the entering tools settle 0.6 s after the tap
        for (int k = 1; k <= MakeupView::kStepTools; ++k)
            EXPECT_EQ(onScreen(view->stepTool(k)), kToolsOfStep[step].count(k) == 1) << "step tool " << k;
        for (int b = 1; b <= MakeupView::kBrushTools; ++b)
            EXPECT_EQ(onScreen(view->brushTool(b)), kToolsOfStep[step].count(100 + b) == 1)
                << "brush tool " << b;
        EXPECT_EQ(view->previousArrow()->getOpacity(), step == 0 ? 150 : 255);
        EXPECT_EQ(view->nextArrow()->getOpacity(), step == MakeupView::kLastStep ? 150 : 255);
    };
    check(0);
    for (int s = 1; s <= MakeupView::kLastStep; ++s) {
        goToStep(s);
        check(s);
    }
    // The mascara step's wand leaves by a different way back than forward; both lie below the screen.
    for (int s = MakeupView::kLastStep - 1; s >= 0; --s) {
        goToStep(s);
        check(s);
    }
    EXPECT_EQ(view->brushTool(3)->getPosition(), Vec2(400, -500)) << "left step 3 by the previous arrow";
}

TEST_F(MakeupTest, ArrowTapsAreLockedForASecondAndStopAtBothEnds) {
    tapPrevious(); // dim at step 0
    EXPECT_EQ(view->step(), 0);
    EXPECT_EQ(sounds("menuitemclick.mp3"), 0);

    tapNext();
    EXPECT_EQ(view->step(), 1);
    EXPECT_EQ(sounds("menuitemclick.mp3"), 1);
    EXPECT_EQ(view->panelIndex(), MakeupView::kPanelAfterArrow);
    seconds(0.5);
    tapNext(); // within the second
    EXPECT_EQ(view->step(), 1);
    seconds(0.2);
    tapNode(view->stepTool(2)); // on the bar by now, but the arrow's lock holds the tools too
    EXPECT_EQ(sounds("dressupclick.mp3"), 0);
    EXPECT_EQ(view->panelIndex(), MakeupView::kPanelAfterArrow);
    seconds(0.35);
    tapNext();
    EXPECT_EQ(view->step(), 2);

    goToStep(MakeupView::kLastStep);
    const int clicks = sounds("menuitemclick.mp3");
    tapNext(); // dim at the last step
    EXPECT_EQ(view->step(), MakeupView::kLastStep);
    EXPECT_EQ(sounds("menuitemclick.mp3"), clicks);
    tapPrevious();
    EXPECT_EQ(view->step(), MakeupView::kLastStep - 1);
}

TEST_F(MakeupTest, AStepToolOpensItsCatalogueAndIgnoresTapsForASecond) {
    tapNode(view->stepTool(1));
    EXPECT_EQ(sounds("dressupclick.mp3"), 1);
    EXPECT_EQ(view->panelIndex(), 1);
    EXPECT_TRUE(view->isToolLocked());
    EXPECT_TRUE(view->isNavigationLocked());
    seconds(0.5);
    tapNode(view->stepTool(1));
    EXPECT_EQ(sounds("dressupclick.mp3"), 1);
    tapNext(); // the tool's tap locks the arrows too
    EXPECT_EQ(view->step(), 0);
    seconds(0.55);
    EXPECT_FALSE(view->isToolLocked());
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(1)->getPositionX(), 690);
    for (int k = 2; k <= MakeupView::kCatalogues; ++k)
        EXPECT_FLOAT_EQ(view->sidePanels()->panel(k)->getPositionX(), 1000) << k;
    EXPECT_TRUE(onScreen(catalogue(1)->cell(0)));
}

TEST_F(MakeupTest, ChangingStepClosesThePanelAndSendsTheSliderAwayForGood) {
    goToStep(7);
    openCatalogue(8);
    tapCell(8, 1); // an earring: the slider is on its way in, 0.5 s from now
    tapNext();
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), Vec2(-270, 400));
    seconds(1);
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), Vec2(-270, 400))
        << "the pending slide-in must not bring it back over the necklace step";
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(8)->getPositionX(), 1000);
    EXPECT_EQ(EARRINGNO, 1) << "the choice itself stays";
}

TEST_F(MakeupTest, TheDoneButtonComesWithTheLastStepAndEndsTheLevelOnce) {
    Sprite* done = view->doneButton();
    ASSERT_NE(done, nullptr);
    goToStep(MakeupView::kLastStep - 1);
    tapAt({710, 850 + 80.0f});
    tapAt(done->getPosition());
    EXPECT_EQ(LevelNo, 0) << "no picture, no area, no tap";

    goToStep(MakeupView::kLastStep);
    EXPECT_TRUE(showsPicture(done, "nextlevel.png"));
    seconds(0.1);
    EXPECT_LT(distance(done->getPosition(), {710, 850 + 80.0f}), 0.01f);
    goToStep(MakeupView::kLastStep - 1); // it stays, and stays usable
    EXPECT_LT(distance(done->getPosition(), {710, 850 + 80.0f}), 0.01f);

    tapNode(done);
    EXPECT_EQ(LevelNo, 4);
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    int flowers = 0;
    for (const auto& child : view->getChildren())
        flowers += dynamic_cast<ParticleSystem*>(child.get()) && child->getLocalZOrder() == 1100;
    EXPECT_EQ(flowers, 1);
    seconds(0.3);
    tapNode(done);
    seconds(0.3);
    tapNode(done);
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    EXPECT_EQ(hostCalls("showInterstitial"), 0);

    runUntilScene("LoadingScreen", 3);
    ASSERT_EQ(shownScene(), "LoadingScreen");
    LoadingScreen* loading = shownLayer<LoadingScreen>();
    seconds(1.5);
    EXPECT_EQ(shownLayer<LoadingScreen>(), loading) << "entered once";
}

TEST_F(MakeupTest, DecliningTheGoHomePopupInTheSecondAfterDoneStillLeadsToTheBridesDressUp) {
    goToStep(MakeupView::kLastStep);
    seconds(1);
    tapNode(view->doneButton());
    ASSERT_EQ(LevelNo, 4);
    seconds(0.4);
    director().keyReleased(KeyBack);
    frames(1);
    ASSERT_EQ(shownScene(), "Ad_Popup");
    EXPECT_EQ(LevelNo, 7);
    tapNode(shownLayer<Ad_Popup>()->noButton());
    frames(1);
    ASSERT_EQ(shownScene(), "MakeupView");
    runUntilScene("LoadingScreen", 2);
    ASSERT_EQ(shownScene(), "LoadingScreen");
    EXPECT_EQ(LevelNo, 4);
    runUntilScene("DressupView", 10);
    EXPECT_EQ(shownScene(), "DressupView");
}

TEST_F(MakeupTest, TheBackKeyOpensTheGoHomePopup) {
    director().keyReleased(KeyBack);
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(is_keyback_clicked, 1);
    frames(2);
    EXPECT_EQ(shownScene(), "Ad_Popup");
}

TEST_F(MakeupTest, ThePhotoLeavesTheControlsOutAndBringsThemBack) {
    goToStep(7);
    openCatalogue(8);
    tapCell(8, 2); // the slider comes in
    seconds(0.6);
    FileUtils::instance().setWritablePath(tempDir());
    tapNode(view->settingsPanel()->cameraButton());
    EXPECT_EQ(view->panelIndex(), MakeupView::kPanelAfterCamera);
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), Vec2(-270, 400))
        << "the camera sends the slider away, as the dress-ups do";
    seconds(1.2);
    ASSERT_EQ(SNAP, 1);
    const Image shot = loadImageFile(FileUtils::instance().writablePath() + "screenshot1.png");
    FileUtils::instance().setWritablePath("");
    ASSERT_FALSE(shot.empty());
    // Where the step bar and the slider stand, the picture shows neither of them.
    const Image bar = loadImageFile(ZIRVALO_ASSET_DIR "/makeup_panel.png");
    const Image sliderBar = loadImageFile(ZIRVALO_ASSET_DIR "/ColorSliderPanel.png");
    ASSERT_FALSE(bar.empty());
    ASSERT_FALSE(sliderBar.empty());
    const auto rgb = [](const Image& im, int x, int yFromTop) {
        const uint8_t* px = &im.pixels[(static_cast<size_t>(yFromTop) * im.width + x) * 4];
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    // Screenshot point (600, 20) from the bottom lies in the bar's picture at row 54 from its top
    // (the bar is 1.8 times higher and centred 10 units above the bottom); (70, 400) at the slider
    // picture's middle.
    EXPECT_NE(rgb(shot, 600, shot.height - 1 - 20), rgb(bar, 600, 54));
    EXPECT_NE(rgb(shot, 70, shot.height - 1 - 400),
              rgb(sliderBar, sliderBar.width / 2, sliderBar.height / 2));
    // ... and they are back on screen after it; the slider stays away until the next jewellery tap.
    for (const Node* n :
         {static_cast<const Node*>(view->stepBar()), static_cast<const Node*>(view->nextArrow()),
          static_cast<const Node*>(view->stepTool(8)), static_cast<const Node*>(view->hueSlider()->slider())})
        EXPECT_TRUE(n->isVisible());
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(8)->getPositionX(), 1000);
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), Vec2(-270, 400));
}
