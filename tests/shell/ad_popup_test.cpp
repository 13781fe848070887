// The go-home popup over an activity: yes, no, the back key, and the sprite factory it is built with.
#include "app/globals.h"
#include "common/generator_class.h"
#include "harness/game_fixture.h"
#include "shell/ad_popup.h"

using namespace engine;
using testing_support::GameTest;

namespace {

class Activity : public Layer {
  public:
    const char* className() const override { return "Activity"; }
};

class AdPopupTest : public GameTest {
  protected:
    Activity* activity = nullptr;
    int activityTicks = 0, activityTouches = 0;
    void SetUp() override {
        GameTest::SetUp();
        auto scene = Scene::create();
        activity = scene->addChild(std::make_unique<Activity>());
        activity->schedule("tick", [this](float) { ++activityTicks; });
        activity->listenTouches().onBegan = [this](const Touch&) { return ++activityTouches, true; };
        director().runWithScene(std::move(scene));
        LevelNo = 7; // what the activity sets before it opens the popup
        director().pushScene(Ad_Popup::createScene());
        frames(1);
        popup = shownLayer<Ad_Popup>();
        ASSERT_NE(popup, nullptr);
        ticksAtPush = activityTicks; // the activity ran in the frame that pushed the popup
    }
    int ticksAtPush = 0;
    Ad_Popup* popup = nullptr;
};

} // namespace

TEST_F(AdPopupTest, AsksForTheRectangleBannerAndIgnoresTheBackKeyAndStrayTouches) {
    EXPECT_EQ(hostCalls("showRectangleBanner"), 1);
    director().keyReleased(KeyBack);
    tap({700, 1000});
    frames(10);
    EXPECT_EQ(shownScene(), "Ad_Popup");
    EXPECT_FALSE(popup->isAnswered());
    EXPECT_EQ(activityTouches, 0);
    EXPECT_EQ(activityTicks, ticksAtPush);
}

TEST_F(AdPopupTest, NoReturnsToTheActivityExactlyAsItWas) {
    tapNode(popup->noButton());
    tapNode(popup->noButton()); // answered: nothing more
    EXPECT_EQ(hostCalls("showBanner"), 1);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    frames(1);
    EXPECT_EQ(shownScene(), "Activity");
    EXPECT_EQ(LevelNo, 7);
    frames(3);
    EXPECT_EQ(activityTicks, ticksAtPush + 3);
}

TEST_F(AdPopupTest, YesGoesThroughTheLoadingScreenToTheLevelScreen) {
    tapNode(popup->yesButton());
    tapNode(popup->yesButton());
    EXPECT_EQ(is_rect_load, 1);
    EXPECT_EQ(hostCalls("showBanner"), 1);
    EXPECT_NEAR(runUntilScene("LoadingScreen", 3), 1.0, 3 * testing_support::kFrame);
    EXPECT_EQ(director().sceneStackDepth(), 1u) << "the covered activity is released";
    EXPECT_LT(runUntilScene("LevelScreen", 10), 9.2);
    EXPECT_EQ(hostCalls("showInterstitial"), 1);
}

TEST_F(AdPopupTest, ThePopupLooksTheSameOnEveryWindowSize) {
    // The design space is stretched over the window, so what the popup shows must not depend on the pixel
    // factors launch computes: the backdrop and sheet take the scene factors, the text and buttons 0.97.
    const Image reference = render();
    const struct { int width, height; } windows[] = {{384, 512}, {768, 1024}, {1080, 1440}, {1080, 1920}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        SCALE_RATIO_X = w.width / 768.0f; // as launch sets them for that window
        SCALE_RATIO_Y = w.height / 1024.0f;
        SCALE_RATIO = (SCALE_RATIO_X + SCALE_RATIO_Y) / 2;
        director().popScene();
        director().pushScene(Ad_Popup::createScene());
        frames(1);
        popup = shownLayer<Ad_Popup>();
        ASSERT_NE(popup, nullptr);
        const auto& kids = popup->getChildren();
        ASSERT_EQ(kids.size(), 5u);
        const struct {
            const char* picture;
            Vec2 at;
            float scale;
        } expected[] = {
            {"blur_bg.png", {384, 512}, 1},      {"blur_transport.png", {384, 512}, 1},
            {"blur_txt.png", {384, 200}, 0.97f}, {"blur_yes.png", {300, 100}, 0.97f},
            {"blur_no.png", {500, 100}, 0.97f},
        };
        for (size_t i = 0; i < kids.size(); ++i) {
            SCOPED_TRACE(expected[i].picture);
            const auto* s = dynamic_cast<const Sprite*>(kids[i].get());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(picture(s), expected[i].picture);
            EXPECT_EQ(s->getPosition(), expected[i].at);
            EXPECT_FLOAT_EQ(s->getScaleX(), expected[i].scale);
            EXPECT_FLOAT_EQ(s->getScaleY(), expected[i].scale);
        }
        // On screen: the corners, the middle and the buttons as on a 768 x 1024 window.
        const Image shown = render();
        for (Vec2 p :
             {Vec2{2, 2}, Vec2{765, 1021}, Vec2{2, 1021}, Vec2{384, 512}, Vec2{300, 100}, Vec2{384, 900}})
            EXPECT_EQ(pixelAt(shown, p.x, p.y), pixelAt(reference, p.x, p.y)) << p.x << ", " << p.y;
    }
    SCALE_RATIO_X = SCALE_RATIO_Y = SCALE_RATIO = 1;
}

TEST(SpriteFactory, ScalesByThePixelFactorsOfTheScreen) {
    struct Case {
        int mode;
        float expectX, expectY;
    } cases[] = {{1, 1.640625f, 1.640625f}, {2, 1.40625f, 1.875f}, {0, 1, 1}, {7, 1, 1}};
    SCALE_RATIO_X = 1080 / 768.0f; // a 1080 x 1920 phone
    SCALE_RATIO_Y = 1920 / 1024.0f;
    SCALE_RATIO = (SCALE_RATIO_X + SCALE_RATIO_Y) / 2;
    Node parent;
    for (const Case& c : cases) {
        Sprite* s = Gen.GetSprite(&parent, c.mode, "no_such_picture_for_factory.png", {12, 34});
        EXPECT_FLOAT_EQ(s->getScaleX(), c.expectX) << c.mode;
        EXPECT_FLOAT_EQ(s->getScaleY(), c.expectY) << c.mode;
        EXPECT_EQ(s->getPosition(), (Vec2{12, 34})) << "positions are not scaled";
        EXPECT_EQ(s->getParent(), &parent);
    }
    SCALE_RATIO_X = SCALE_RATIO_Y = SCALE_RATIO = 1;
}
