// The final couple scene: the look globals pick the pictures and hues, the background cycles, the photo
// shows only the couple, background and effects and is shared by its full path, and the back key and
// level button lead to the go-home popup.
#include <cmath>
#include <filesystem>
#include <functional>

#include "app/globals.h"
#include "common/hue_slider.h"
#include "harness/game_fixture.h"
#include "harness/picture_extent.h"
#include "levels/final/ready_view.h"
#include "shell/scene_registry.h"

using namespace engine;
using testing_support::GameTest;

namespace {

class ReadyViewTest : public GameTest {
  protected:
    ReadyView* view = nullptr;
    std::string dir;

    void open() {
        view = openScene<ReadyView>();
        ASSERT_NE(view, nullptr);
    }
    void SetUp() override {
        GameTest::SetUp();
        dir = tempDir();
        FileUtils::instance().setWritablePath(dir);
        open();
    }
    void TearDown() override {
        FileUtils::instance().setWritablePath("");
        GameTest::TearDown();
    }
    Sprite* camera() { return view->settingsPanel()->cameraButton(); }
    // The scene drawn as the photo draws it, unsquashed, with the given nodes hidden.
    Image drawUnsquashed(const std::vector<Node*>& hidden) {
        for (Node* n : hidden) n->setVisible(false);
        auto rt = RenderTexture::create(768, 1024);
        view->setScaleY(1);
        rt->beginWithClear(0, 0, 0, 0);
        rt->drawNode(*view);
        rt->end();
        view->setScaleY(0.8f);
        for (Node* n : hidden) n->setVisible(true);
        return rt->readPixels();
    }
    static int differingPixels(const Image& a, const Image& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
            for (int c = 0; c < 4; ++c)
                if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > 2) {
                    ++n;
                    break;
                }
        return n;
    }
};

} // namespace

TEST_F(ReadyViewTest, LookGlobalsPickThePictures) {
    using B = ReadyView::BrideItem;
    using G = ReadyView::GroomItem;
    struct Look {
        const char* what;
        std::function<void()> set;
        std::vector<std::pair<B, const char*>> bride; // "" for an empty sprite
        std::vector<std::pair<G, const char*>> groom;
    };
    const Look looks[] = {
        {"a fresh process: item 1 everywhere but the default dress",
         [] {},
         {{B::Body, "dress_char.png"},
          {B::EyeShadow, "make_use_eyeshade_1.png"},
          {B::EyeWhites, "makeup_def_whiteeye.png"},
          {B::Eyes, "make_use_eyeball_1.png"},
          {B::DefaultMascara, "makeup_def_maskara.png"},
          {B::Mascara, "make_use_maskara_1.png"},
          {B::Eyebrows, "make_use_eyebrow_1.png"},
          {B::Blusher, "make_use_blush_1.png"},
          {B::Lips, "make_use_lips_1.png"},
          {B::Necklace, "dress_use_neckless_1.png"},
          {B::Hair, "dress_use_hair_1.png"},
          {B::Earrings, "dress_use_earring_1.png"},
          {B::NoseRing, "dress_use_NoseRing_1.png"},
          {B::Dress, "dress_def_dress.png"},
          {B::Bindi, "dress_use_Bindi_1.png"}},
         {{G::Groom, "Groom_Character.png"},
          {G::Outfit, "GroomDress_Use_1.png"},
          {G::Turban, "GroomDress_Turban_1.png"}}},
        {"picked but not painted, and the no-item cells",
         [] {
             BLUSHERNO = 2, BLUSHERDONE = 0, EYESHADOWNO = 4, EYESHADOWDONE = 0, MASKARA = 3, MASKARADONE = 0;
             EYEBROWNO = 0, LIPSNO = 0, EYEBALLNO = 0, NECKLESSNO = 0, HAIRNO = 0, EARRINGNO = 0,
             NoseRingNO = 0;
             BINDINO = 0, GROOMDRESSNO = 0, TurbanNO = 0;
         },
         {{B::EyeShadow, ""},
          {B::Eyes, "makeup_def_eyeball.png"},
          {B::Mascara, "MakeupDmyBlank.png"},
          {B::Eyebrows, "makeup_def_eyebrow.png"},
          {B::Blusher, ""},
          {B::Lips, "makeup_def_lips.png"},
          {B::Necklace, "MakeupDmyBlank.png"},
          {B::Hair, "dress_def_hair.png"},
          {B::Earrings, "MakeupDmyBlank.png"},
          {B::NoseRing, "MakeupDmyBlank.png"},
          {B::Bindi, "MakeupDmyBlank.png"}},
         {{G::Outfit, "GroomDress_Use_1.png"}, {G::Turban, "MakeupDmyBlank.png"}}},
        {"chosen items",
         [] {
             EYESHADOWNO = 0, BLUSHERNO = 0; // no item, however the flags stand
             MASKARA = 3, LIPSNO = 4, EYEBALLNO = 2, DRESSNO = 5, EARRINGNO = 8, BINDINO = 6,
             GROOMDRESSNO = 3;
             TurbanNO = 2;
         },
         {{B::EyeShadow, ""},
          {B::Blusher, ""},
          {B::Mascara, "make_use_maskara_3.png"},
          {B::Lips, "make_use_lips_4.png"},
          {B::Eyes, "make_use_eyeball_2.png"},
          {B::Dress, "dress_use_dress_5.png"},
          {B::Earrings, "dress_use_earring_8.png"},
          {B::Bindi, "dress_use_Bindi_6.png"}},
         {{G::Outfit, "GroomDress_Use_3.png"}, {G::Turban, "GroomDress_Turban_2.png"}}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        resetGlobals();
        look.set();
        open();
        for (auto [item, want] : look.bride) {
            const Sprite* s = view->brideItem(item);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(picture(s), want) << "bride item " << item;
            EXPECT_EQ(s->getParent(), view->brideLayer());
        }
        for (auto [item, want] : look.groom)
            EXPECT_EQ(picture(view->groomItem(item)), want) << "groom item " << item;
    }
}

TEST_F(ReadyViewTest, StoredColoursTurnTheHuesOfJewelleryAndTurbanButNotOfTheClothes) {
    NecklessSliderVal = 50, EarringsSliderVal = 10, NoseRingSliderVal = 20, BindiSliderVal = 30;
    HairSliderVal = 40, MaskaraSliderVal = 60, TurbanSliderVal = 25;
    DressSliderVal = 70, GRoomDressSliderVal = 80; // never shown
    DRESSNO = 2;
    open();
    const auto hue = [&](ReadyView::BrideItem i) {
        return static_cast<SpriteWithHue*>(view->brideItem(i))->getHue();
    };
    EXPECT_FLOAT_EQ(hue(ReadyView::Necklace), hueForValue(50));
    EXPECT_NEAR(hue(ReadyView::Necklace), 3.14159265f, 1e-6);
    EXPECT_FLOAT_EQ(hue(ReadyView::Earrings), hueForValue(10));
    EXPECT_FLOAT_EQ(hue(ReadyView::NoseRing), hueForValue(20));
    EXPECT_FLOAT_EQ(hue(ReadyView::Bindi), hueForValue(30));
    EXPECT_FLOAT_EQ(hue(ReadyView::Hair), hueForValue(40));
    EXPECT_FLOAT_EQ(hue(ReadyView::DefaultMascara), hueForValue(60));
    EXPECT_FLOAT_EQ(hue(ReadyView::Mascara), hueForValue(60));
    EXPECT_FLOAT_EQ(hue(ReadyView::Dress), 0);
    EXPECT_FLOAT_EQ(view->groomItem(ReadyView::Turban)->getHue(), hueForValue(25));
    EXPECT_FLOAT_EQ(view->groomItem(ReadyView::Outfit)->getHue(), 0);
    EXPECT_FLOAT_EQ(view->groomItem(ReadyView::Groom)->getHue(), 0);
}

TEST_F(ReadyViewTest, TheCoupleStandsWhereTheLayoutPutsThem) {
    // The bride layer is placed by its centre at (290, 370) and scaled 0.85; the scene squashes to 0.8
    // about the screen's middle.
    const Vec2 body = view->brideItem(ReadyView::Body)->convertToWorldSpace({384, 512});
    EXPECT_NEAR(body.x, 290 + (458 - 384) * 0.85f, 0.01);
    EXPECT_NEAR(body.y, 512 + (370 + (487 - 512) * 0.85f - 512) * 0.8f, 0.01);
    const Sprite* face = view->brideItem(ReadyView::Lips);
    EXPECT_EQ(face->getPosition(), (Vec2{403, 852}));
    EXPECT_FLOAT_EQ(face->getScale(), 0.31f);
    EXPECT_EQ(view->brideItem(ReadyView::Necklace)->getLocalZOrder(), 6);
    EXPECT_EQ(view->brideItem(ReadyView::Hair)->getLocalZOrder(), 5);
    EXPECT_EQ(view->groomItem(ReadyView::Turban)->getPosition(), (Vec2{527, 409}));
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(view->background()->getScaleY(), 1.3f);
    // Top-row controls: y scaled plus I5Height (80).
    EXPECT_EQ(view->changeBackgroundButton()->getPosition(), (Vec2{700, 860}));
    EXPECT_EQ(camera()->getPosition(), (Vec2{155, 960}));
    EXPECT_EQ(view->settingsPanel()->levelButton()->getPosition(), (Vec2{55, 960}));
    EXPECT_EQ(view->settingsPanel()->settingsButton(), nullptr);
}

TEST_F(ReadyViewTest, FourTapsOnChangeBackgroundComeBackToTheFirst) {
    const char* want[] = {"ex_bg_1.png", "ex_bg_2.png", "ex_bg_3.png", "dressupbg.png"};
    EXPECT_EQ(picture(view->background()), "dressupbg.png");
    for (int i = 0; i < 4; ++i) {
        tapNode(view->changeBackgroundButton());
        frames(15);
        EXPECT_EQ(picture(view->background()), want[i]);
        EXPECT_EQ(view->backgroundIndex(), (i + 1) % 4 + 1);
    }
    EXPECT_EQ(sounds("tapbutton.mp3"), 4);
    EXPECT_FLOAT_EQ(view->background()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(view->background()->getScaleY(), 1.3f);
}

TEST_F(ReadyViewTest, PhotoShowsTheCoupleBackgroundAndEffectsWithoutAnyButton) {
    tapNode(camera());
    EXPECT_EQ(hostCalls("showPopupAds"), 1);
    frames(1); // the screenshot
    const std::string path = dir + "/screenshot1.png";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(SNAP, 1);
    const Image shot = loadImageFile(path);
    ASSERT_EQ(shot.width, 768);

    // On the same frame: the scene drawn unsquashed with the controls hidden is the photo, pixel for
    // pixel; with the controls showing it is not.
    SettingsPanel* panel = view->settingsPanel();
    const std::vector<Node*> controls{panel->moreGamesButton(), panel->levelButton(), camera(),
                                      view->changeBackgroundButton(), view->photo()->flash()};
    const Image without = drawUnsquashed(controls);
    const Image with = drawUnsquashed({});
    EXPECT_EQ(differingPixels(shot, without), 0);
    EXPECT_GT(differingPixels(shot, with), 4 * 60 * 60) << "four 90 x 90 buttons, and the flash";
}

TEST_F(ReadyViewTest, ShareHandsTheFullPathOfTheNewestPhoto) {
    for (int n = 1; n <= 2; ++n) {
        tapNode(camera());
        seconds(1);
        ASSERT_NE(view->photo()->photo(), nullptr);
        tapNode(view->photo()->shareButton());
        ASSERT_EQ(hostCalls("Share"), n);
        EXPECT_EQ(host.calls.back().args.back(), dir + "/screenshot" + std::to_string(n) + ".png");
        tapNode(view->photo()->closeButton());
        seconds(0.6);
    }
}

TEST_F(ReadyViewTest, WhileThePhotoIsShownOnlyTheFrameAndTheBackKeyWork) {
    tapNode(camera());
    seconds(1);
    ASSERT_TRUE(view->photo()->isPhotoMode());
    // The frame covers the buttons; tap where they lie all the same.
    for (Node* b :
         {static_cast<Node*>(view->changeBackgroundButton()),
          static_cast<Node*>(view->settingsPanel()->levelButton()),
          static_cast<Node*>(view->settingsPanel()->moreGamesButton()), static_cast<Node*>(camera())})
        tap(centreOf(b));
    frames(2);
    EXPECT_EQ(view->backgroundIndex(), 1);
    EXPECT_EQ(hostCalls("showMoreGames"), 0);
    EXPECT_EQ(SNAP, 1);
    EXPECT_EQ(shownScene(), "ReadyView");

    director().keyReleased(KeyBack + 1); // any other key does nothing
    frames(1);
    EXPECT_EQ(shownScene(), "ReadyView");
    director().keyReleased(KeyBack);
    frames(1);
    EXPECT_EQ(shownScene(), "Ad_Popup");
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(is_keyback_clicked, 1);
    EXPECT_EQ(director().sceneStackDepth(), 2u);
}

TEST_F(ReadyViewTest, LevelButtonOpensTheGoHomePopupAndMoreGamesTheHostsPage) {
    tapNode(view->settingsPanel()->moreGamesButton());
    EXPECT_EQ(hostCalls("showMoreGames"), 1);
    tapNode(view->settingsPanel()->levelButton());
    frames(1);
    EXPECT_EQ(shownScene(), "Ad_Popup");
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(is_level_tap, 1);
}

TEST_F(ReadyViewTest, LevelSixOpensTheFinalScene) {
    auto scene = makeScene(sceneOfLevelNo(6).value());
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->contentName(), "ReadyView");
}

TEST_F(ReadyViewTest, NoBackgroundsGarlandBeadsHangOnTheGroomsTurban) {
    const SpriteWithHue* turban = view->groomItem(ReadyView::Turban);
    for (const char* background : {"dressupbg.png", "ex_bg_1.png", "ex_bg_2.png", "ex_bg_3.png"})
        for (int i = 1; i <= 8; ++i) {
            const std::string picture = "GroomDress_Turban_" + std::to_string(i) + ".png";
            SCOPED_TRACE(std::string(background) + " " + picture);
            ASSERT_GT(
                testing_support::worldExtent(*view->background(), background, testing_support::isGarlandBead)
                    .size.width,
                0)
                << "no bead found anywhere: the test no longer sees the garland";
            const Rect worn =
                testing_support::worldExtent(*turban, picture, [](const uint8_t* p) { return p[3] > 16; });
            ASSERT_GT(worn.size.height, 0);
            const Rect beads = testing_support::worldExtentWithin(*view->background(), background,
                                                                  testing_support::isGarlandBead,
                                                                  worn.minX() - 12, worn.maxX() + 12);
            if (beads.size.width > 0) {
                EXPECT_GT(beads.minY(), worn.maxY() + 8)
                    << "a bead hangs down to " << beads.minY() << ", the turban's top is at " << worn.maxY();
            }
        }
}
