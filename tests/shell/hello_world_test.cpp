// The home screen: layout offsets, the sound switch, play, more games, rate and the back key.
#include "app/globals.h"
#include "harness/game_fixture.h"
#include "shell/hello_world.h"

using namespace engine;
using testing_support::GameTest;

namespace {

class HelloWorldTest : public GameTest {
  protected:
    HelloWorld* home = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        director().runWithScene(HelloWorld::createScene());
        home = shownLayer<HelloWorld>();
        ASSERT_NE(home, nullptr);
        frames(1);
    }
    // The home screen's sprites in the order it adds them.
    Sprite* element(int index) { return dynamic_cast<Sprite*>(home->getChildren()[index].get()); }
    Sprite* soundButton() { return element(5); }
    Sprite* moreGames() { return element(6); }
    Sprite* rate() { return element(7); }
    Sprite* play() { return element(8); }
};

} // namespace

TEST_F(HelloWorldTest, SetsTheTopRowOffsetAndPlacesTheTopRow) {
    I5Height = 90; // the launch value: the home screen, first after launch, sets it for everyone
    home = openScene<HelloWorld>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(I5Height, 80);
    EXPECT_EQ(element(9)->getPosition(), (Vec2{382, 888})) << "the game's name at 808 + I5Height";
    EXPECT_EQ(element(1)->getPosition(), (Vec2{385, 350})) << "the couple at 510 - 2 x I5Height";
    EXPECT_FLOAT_EQ(home->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(element(0)->getScaleY(), 1.3f);
}

TEST_F(HelloWorldTest, SoundSwitchClicksOnlyWhenSoundWasOn) {
    ASSERT_EQ(MUSIC, 1);
    tapNode(soundButton());
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_FLOAT_EQ(director().audio().getBackgroundMusicVolume(), 0);
    EXPECT_EQ(soundButton()->getTexture()->name(), "MainScreen_mute.png");
    frames(30);
    tapNode(soundButton());
    EXPECT_EQ(sounds("tapbutton.mp3"), 1) << "no click when switching on";
    EXPECT_EQ(MUSIC, 1);
    EXPECT_FLOAT_EQ(director().audio().getBackgroundMusicVolume(), 0.4f);
    EXPECT_EQ(soundButton()->getTexture()->name(), "MainScreen_sound.png");
}

TEST_F(HelloWorldTest, PlayLeadsToTheLevelScreenOnceThroughAHalfSecondFade) {
    tapNode(play());
    EXPECT_TRUE(home->playAvailable().isDisarmed());
    tapNode(play()); // before the fade has begun: only the latch stops it
    EXPECT_EQ(sounds("button_tap.mp3"), 1);
    frames(1);
    EXPECT_TRUE(director().isInTransition());
    tapNode(play()); // during the fade: nothing reaches the scene
    const double waited = runUntilScene("LevelScreen", 5);
    EXPECT_NEAR(waited, 0.5, 2 * testing_support::kFrame);
    EXPECT_EQ(sounds("button_tap.mp3"), 1);
    EXPECT_EQ(LevelNo, 0) << "play does not touch LevelNo";
}

TEST_F(HelloWorldTest, MoreGamesRateAndBackKeyCallTheHost) {
    tapNode(moreGames());
    EXPECT_EQ(hostCalls("showMoreGames"), 1);
    tapNode(rate());
    ASSERT_EQ(host.links.size(), 1u);
    EXPECT_EQ(host.links[0], rate_link);
    director().keyReleased(KeyBack);
    EXPECT_EQ(hostCalls("exitByBackKey"), 1);
    director().keyReleased(KeyBack + 1); // other keys do nothing
    EXPECT_EQ(hostCalls("exitByBackKey"), 1);
    EXPECT_EQ(sounds("tapbutton.mp3"), 2);
}

TEST_F(HelloWorldTest, ATapOnBothMoreGamesAndRateActsOnlyAsMoreGames) {
    rate()->setScaleY(6); // the stand-in pictures do not overlap: make their boxes meet
    const Vec2 both{236, 205};
    ASSERT_TRUE(moreGames()->getBoundingBox().containsPoint(both));
    ASSERT_TRUE(rate()->getBoundingBox().containsPoint(both));
    tap(home->convertToWorldSpace(both));
    EXPECT_EQ(hostCalls("showMoreGames"), 1);
    EXPECT_TRUE(host.links.empty());
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
}

TEST_F(HelloWorldTest, TouchesOutsideTheButtonsDoNothingAndGoNoFurther) {
    const size_t traced = traceLines.size();
    tap({700, 700});
    frames(5);
    EXPECT_EQ(traceLines.size(), traced);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(shownScene(), "HelloWorld");
}

TEST_F(HelloWorldTest, ComingBackRebuildsTheSoundButtonFromTheSwitch) {
    MUSIC = 0;
    director().replaceScene(HelloWorld::createScene());
    frames(1);
    home = shownLayer<HelloWorld>();
    EXPECT_EQ(soundButton()->getTexture()->name(), "MainScreen_mute.png");
}
