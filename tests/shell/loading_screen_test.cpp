// The loading screen: its count, its ads, its routing and its deafness to touches.
#include "app/globals.h"
#include "engine/log.h"
#include "harness/game_fixture.h"
#include "shell/loading_screen.h"
#include "shell/scene_id.h"

using namespace engine;
using testing_support::GameTest;

namespace {
class LoadingScreenTest : public GameTest {};
} // namespace

TEST_F(LoadingScreenTest, AtLaunchAsksForThePopUpAdOnceAndOpensHomeAfterCountAndFade) {
    LevelNo = 0;
    director().runWithScene(LoadingScreen::createScene());
    EXPECT_EQ(hostCalls("showPopupAds"), 1);
    const double waited = runUntilScene("HelloWorld", 20);
    // 101 steps of 0.07 s (7.07 s, rounded up to whole frames), one frame for the switch, then the 1 s fade.
    EXPECT_GE(waited, 7.07 + 1.0);
    EXPECT_LE(waited, 7.07 + 1.0 + 3 * testing_support::kFrame);
    EXPECT_EQ(hostCalls("showPopupAds"), 1);
    EXPECT_EQ(hostCalls("showInterstitial"), 0);
}

TEST_F(LoadingScreenTest, BetweenLevelsAsksForOneInterstitialAtEightyFivePercent) {
    LevelNo = 7;
    director().runWithScene(LoadingScreen::createScene());
    auto* screen = shownLayer<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    while (screen->getPercentage() < 85) frames(1);
    EXPECT_EQ(hostCalls("showInterstitial"), 0);
    while (screen->getPercentage() < 86) frames(1);
    EXPECT_EQ(hostCalls("showInterstitial"), 1) << "at the 86th step";
    EXPECT_NEAR(now(), 86 * 0.07, 0.02);
    runUntilScene("LevelScreen", 10);
    EXPECT_EQ(shownScene(), "LevelScreen");
    EXPECT_EQ(hostCalls("showInterstitial"), 1);
    EXPECT_EQ(hostCalls("showPopupAds"), 0);
}

TEST_F(LoadingScreenTest, UnknownLevelLeavesTheLoadingScreenWaitingWithOneWarning) {
    for (int level : {-1, kSceneCount, 42}) {
        SCOPED_TRACE(level);
        director().endAllScenes();
        LevelNo = level;
        director().runWithScene(LoadingScreen::createScene());
        const int warningsBefore = warningCount();
        seconds(12);
        EXPECT_EQ(warningCount() - warningsBefore, 1) << "one line when the count ends, none after";
        EXPECT_EQ(shownScene(), "LoadingScreen");
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(shownLayer<LoadingScreen>()->getPercentage(), 100);
    }
}

TEST_F(LoadingScreenTest, TouchesAreTakenAndGoNowhereElse) {
    LevelNo = 7;
    auto scene = LoadingScreen::createScene();
    Node* below = scene->addChild(Node::create(), -5);
    int heard = 0;
    below->listenTouches().onBegan = [&](const Touch&) { return ++heard, true; };
    director().runWithScene(std::move(scene));
    frames(10);
    tap({384, 512});
    tap({10, 10});
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(shownScene(), "LoadingScreen");
}

TEST_F(LoadingScreenTest, StoppedLoopPausesTheCountWhereItWas) {
    LevelNo = 7;
    director().runWithScene(LoadingScreen::createScene());
    auto* screen = shownLayer<LoadingScreen>();
    seconds(2);
    const float at = screen->getPercentage();
    director().stopAnimation();
    seconds(30);
    EXPECT_EQ(screen->getPercentage(), at);
    director().startAnimation();
    seconds(0.5);
    EXPECT_GT(screen->getPercentage(), at);
    EXPECT_LT(screen->getPercentage(), at + 9);
}
