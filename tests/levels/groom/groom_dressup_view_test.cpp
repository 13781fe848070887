// The groom's dress-up: the fixed start look, the two category buttons and their lock, outfits and
// turbans (pictures, drawing order, sparkles, selectors, badges), the turban's hue slider, and the
// next button that is its own latch.
#include <algorithm>
#include <string>

#include "app/globals.h"
#include "common/hue_slider.h"
#include "harness/game_fixture.h"
#include "harness/picture_extent.h"
#include "levels/groom/groom_dressup_view.h"

using namespace engine;

namespace {

using View = GroomDressupView;

class GroomDressupViewTest : public testing_support::SceneTest<View> {
  protected:
    void openCategory(View::Category c) {
        tapNode(view->categoryButton(c));
        seconds(1.05);
        ASSERT_EQ(view->currentCategory(), c);
        ASSERT_FALSE(view->isCategoryLocked());
    }
    void tapCell(View::Category c, int cell) {
        Catalogue* cat = view->sidePanels()->catalogue(c);
        if (cell == 4) cat->list()->jumpToPercentVertical(50);
        if (cell >= 5) cat->list()->jumpToBottom();
        frames(1);
        tapNode(cat->cell(cell));
    }
    long drawIndex(const Node* n) {
        const auto& order = view->childrenInDrawOrder();
        return std::find(order.begin(), order.end(), n) - order.begin();
    }
};

} // namespace

TEST_F(GroomDressupViewTest, EveryVisitStartsInOutfitOneAndTurbanOneInTheStoredColour) {
    GROOMDRESSNO = 4, TurbanNO = 6, TurbanSliderVal = 35, GRoomDressSliderVal = 50;
    open();
    EXPECT_EQ(picture(view->groom()), "Groom_Character.png");
    EXPECT_EQ(picture(view->wornItem(View::Outfit)), "GroomDress_Use_1.png");
    EXPECT_EQ(picture(view->wornItem(View::Turban)), "GroomDress_Turban_1.png");
    EXPECT_EQ(GROOMDRESSNO, 1) << "the choices the final scene reads are the ones shown";
    EXPECT_EQ(TurbanNO, 1);
    EXPECT_FLOAT_EQ(view->wornItem(View::Turban)->getHue(), hueForValue(35));
    EXPECT_FLOAT_EQ(view->wornItem(View::Outfit)->getHue(), 0);
    EXPECT_FLOAT_EQ(view->groom()->getHue(), 0);
    for (const Sprite* s :
         {static_cast<Sprite*>(view->groom()), static_cast<Sprite*>(view->wornItem(View::Outfit)),
          static_cast<Sprite*>(view->wornItem(View::Turban))}) {
        EXPECT_EQ(s->getParent(), view) << "no character layer";
        EXPECT_EQ(s->getPosition(), (Vec2{374, 402}));
    }
    EXPECT_LT(drawIndex(view->groom()), drawIndex(view->wornItem(View::Outfit)));
    EXPECT_LT(drawIndex(view->wornItem(View::Outfit)), drawIndex(view->wornItem(View::Turban)));
    EXPECT_EQ(view->categoryButton(View::Outfit)->getPosition(), (Vec2{70, 120})) << "no top-row offset";
    EXPECT_EQ(view->categoryButton(View::Turban)->getPosition(), (Vec2{70, 240}));
    EXPECT_EQ(view->nextButton()->getPosition(), (Vec2{1100, 960}));
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(view->background()->getScaleY(), 1.3f);
    EXPECT_EQ(view->sidePanels()->panelCount(), View::kPanels);
}

TEST_F(GroomDressupViewTest, CategoryButtonsOpenTheirPanelWithALock) {
    tapNode(view->categoryButton(View::Turban));
    EXPECT_EQ(view->currentCategory(), View::Turban);
    EXPECT_EQ(sounds("dressupclick.mp3"), 1);
    seconds(0.5);
    tapNode(view->categoryButton(View::Outfit)); // locked
    EXPECT_EQ(view->currentCategory(), View::Turban);
    EXPECT_EQ(sounds("dressupclick.mp3"), 1);
    seconds(0.55);
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(View::Turban)->getPositionX(), 690);
    tapNode(view->categoryButton(View::Outfit));
    seconds(1.05);
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(View::Outfit)->getPositionX(), 690);
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(View::Turban)->getPositionX(), 1000);
}

TEST_F(GroomDressupViewTest, OutfitsAndTurbansDressTheGroomOverEachOther) {
    openCategory(View::Turban);
    tapCell(View::Turban, 2);
    EXPECT_EQ(picture(view->wornItem(View::Turban)), "GroomDress_Turban_2.png");
    EXPECT_EQ(TurbanNO, 2);
    EXPECT_EQ(sounds("earringclick.mp3"), 1);
    ASSERT_NE(view->itemEffect(View::Turban), nullptr);
    EXPECT_EQ(view->itemEffect(View::Turban)->getPosition(), (Vec2{396, 896}));
    EXPECT_EQ(view->lastEffectCategory(), 5);

    openCategory(View::Outfit);
    tapCell(View::Outfit, 6);
    EXPECT_EQ(picture(view->wornItem(View::Outfit)), "GroomDress_Use_6.png");
    EXPECT_EQ(GROOMDRESSNO, 6);
    EXPECT_EQ(dresscheck, 1);
    EXPECT_EQ(sounds("UseDress.mp3"), 1);
    ASSERT_NE(view->itemEffect(View::Outfit), nullptr);
    EXPECT_EQ(view->itemEffect(View::Outfit)->getPosition(), (Vec2{374, 447}));
    EXPECT_EQ(view->itemEffect(View::Outfit)->getLocalZOrder(), 150);
    EXPECT_EQ(view->lastEffectCategory(), 1);
    EXPECT_EQ(sounds("panelitemselect.mp3"), 2);
    EXPECT_GT(drawIndex(view->wornItem(View::Outfit)), drawIndex(view->wornItem(View::Turban)))
        << "the later outfit covers the turban";

    openCategory(View::Turban);
    tapCell(View::Turban, 1);
    EXPECT_GT(drawIndex(view->wornItem(View::Turban)), drawIndex(view->wornItem(View::Outfit)))
        << "and a later turban is back on top";
    frames(1);
    int worn = 0;
    for (const auto& child : view->getChildren())
        worn += dynamic_cast<SpriteWithHue*>(child.get()) != nullptr;
    EXPECT_EQ(worn, 3) << "pictures are replaced, not piled up";
    EXPECT_EQ(missingAssets(), 0);
}

TEST_F(GroomDressupViewTest, NoItemCellsCountAsCellZero) {
    dresscheck = 1;
    openCategory(View::Outfit);
    tapCell(View::Outfit, 0);
    EXPECT_EQ(picture(view->wornItem(View::Outfit)), "GroomDress_Use_1.png") << "the same picture as cell 1";
    EXPECT_EQ(GROOMDRESSNO, 0);
    EXPECT_EQ(dresscheck, 0);
    EXPECT_EQ(view->itemEffect(View::Outfit), nullptr);
    openCategory(View::Turban);
    tapCell(View::Turban, 0);
    EXPECT_EQ(picture(view->wornItem(View::Turban)), "MakeupDmyBlank.png");
    EXPECT_EQ(TurbanNO, 0);
    EXPECT_EQ(view->itemEffect(View::Turban), nullptr);
    EXPECT_EQ(view->lastEffectCategory(), 0);
    seconds(1.5);
    EXPECT_FALSE(view->hasWornFirstItem());
    EXPECT_EQ(view->nextButton()->getPosition(), (Vec2{1100, 960}));
}

TEST_F(GroomDressupViewTest, NextButtonHeightTellsWhichCatalogueCameFirst) {
    struct Case {
        View::Category first;
        float y;
    };
    for (Case c : {Case{View::Outfit, 850}, Case{View::Turban, 880}}) {
        SCOPED_TRACE(c.first);
        open();
        openCategory(c.first);
        tapCell(c.first, 1);
        openCategory(c.first == View::Outfit ? View::Turban : View::Outfit);
        tapCell(c.first == View::Outfit ? View::Turban : View::Outfit, 1);
        seconds(1.05);
        EXPECT_EQ(view->nextButton()->getPosition(), (Vec2{680, c.y + 80}));
    }
}

TEST_F(GroomDressupViewTest, TurbanSliderComesInAndAnyCategoryChangeSendsItAway) {
    TurbanSliderVal = 20;
    open();
    ui::Slider* slider = view->hueSlider()->slider();
    openCategory(View::Outfit);
    tapCell(View::Outfit, 2);
    seconds(0.6);
    EXPECT_EQ(slider->getPosition(), (Vec2{-270, 400})) << "outfits cannot be recoloured";

    openCategory(View::Turban);
    tapCell(View::Turban, 2);
    EXPECT_FLOAT_EQ(view->wornItem(View::Turban)->getHue(), hueForValue(20));
    EXPECT_EQ(slider->getPercent(), 20);
    seconds(0.6);
    ASSERT_EQ(slider->getPosition(), (Vec2{170, 400}));
    touchDown(slider->convertToWorldSpace({22, 90})); // a quarter up the bar
    touchUp(slider->convertToWorldSpace({22, 90}));
    EXPECT_EQ(TurbanSliderVal, 25);
    EXPECT_FLOAT_EQ(view->wornItem(View::Turban)->getHue(), hueForValue(25));
    EXPECT_EQ(GRoomDressSliderVal, 0);

    tapNode(view->categoryButton(View::Turban)); // even the same category
    EXPECT_EQ(slider->getPosition(), (Vec2{-270, 400}));
    seconds(1.05);
    tapCell(View::Turban, 1);
    seconds(0.2);
    tapNode(view->categoryButton(View::Outfit)); // before the slider has come in
    seconds(1);
    EXPECT_EQ(slider->getPosition(), (Vec2{-270, 400})) << "it comes back only with the next turban tap";

    open(); // the next visit keeps the colour
    EXPECT_FLOAT_EQ(view->wornItem(View::Turban)->getHue(), hueForValue(25));
}

TEST_F(GroomDressupViewTest, BadgesUnlockTheirOwnArrays) {
    GroomTurbanvideoadd[5] = 1;
    open();
    const auto shown = [](const Catalogue* c) {
        std::vector<int> v;
        for (int i = 0; i < kCatalogueCells; ++i)
            if (c->badge(i)->isVisible()) v.push_back(i);
        return v;
    };
    EXPECT_EQ(shown(view->sidePanels()->catalogue(View::Outfit)), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(shown(view->sidePanels()->catalogue(View::Turban)), (std::vector<int>{3, 7}));
    openCategory(View::Outfit);
    tapCell(View::Outfit, 7);
    EXPECT_EQ(GroomDressvideoadd[7], 1);
    EXPECT_EQ(GROOMDRESSNO, 1) << "unlocking does not apply";
    EXPECT_EQ(hostCalls("showApplovinVedioAds"), 1);
    tapCell(View::Outfit, 7);
    EXPECT_EQ(GROOMDRESSNO, 7);
    openCategory(View::Turban);
    tapCell(View::Turban, 3);
    EXPECT_EQ(GroomTurbanvideoadd[3], 1);
    EXPECT_EQ(GroomDressvideoadd[3], 0);
}

TEST_F(GroomDressupViewTest, NextButtonEndsTheLevelOnceWithoutAnAd) {
    openCategory(View::Outfit);
    tapCell(View::Outfit, 1);
    seconds(1.05);
    tapNode(view->nextButton());
    EXPECT_EQ(LevelNo, 6);
    EXPECT_TRUE(view->nextAvailable().isDisarmed());
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    LevelNo = 5;
    tapNode(view->nextButton());
    EXPECT_EQ(LevelNo, 5) << "written once";
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    seconds(0.75);
    EXPECT_FLOAT_EQ(view->nextButton()->getScaleX(), 0) << "the button pulses and vanishes";
    EXPECT_LT(runUntilScene("LoadingScreen", 1), 1);
    EXPECT_EQ(hostCalls("showInterstitial"), 0);
}

TEST_F(GroomDressupViewTest, CameraHidesTheControlsWithoutAPopupAd) {
    openCategory(View::Turban);
    tapCell(View::Turban, 1);
    tapNode(view->settingsPanel()->settingsButton());
    EXPECT_EQ(view->currentCategory(), View::kMenuCategory);
    seconds(0.6);
    tapNode(view->settingsPanel()->cameraButton());
    EXPECT_EQ(view->currentCategory(), View::kPhotoCategory);
    EXPECT_EQ(hostCalls("showPopupAds"), 0);
    const std::vector<Node*> hidden = view->photo()->controlsToHide();
    for (const Node* n :
         {static_cast<const Node*>(view->nextButton()), static_cast<const Node*>(view->hueSlider()->slider()),
          static_cast<const Node*>(view->itemEffect(View::Turban)),
          static_cast<const Node*>(view->categoryButton(View::Outfit)),
          static_cast<const Node*>(view->sidePanels()->panel(View::Turban))})
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), n), hidden.end());
    seconds(0.7);
    EXPECT_EQ(SNAP, 1);
    EXPECT_NE(view->photo()->photo(), nullptr);
    director().keyReleased(KeyBack);
    frames(1);
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(shownScene(), "Ad_Popup");
}

TEST_F(GroomDressupViewTest, TheBackgroundsGarlandBeadsHangClearAboveEveryTurban) {
    open();
    const Sprite* turban = view->wornItem(View::Turban);
    ASSERT_GT(
        testing_support::worldExtent(*view->background(), "dressupbg.png", testing_support::isGarlandBead)
            .size.width,
        0)
        << "no bead found anywhere: the test no longer sees the garland";
    for (int i = 1; i <= 8; ++i) {
        const std::string picture = "GroomDress_Turban_" + std::to_string(i) + ".png";
        SCOPED_TRACE(picture);
        const Rect worn =
            testing_support::worldExtent(*turban, picture, [](const uint8_t* p) { return p[3] > 16; });
        ASSERT_GT(worn.size.height, 0);
        const Rect beads = testing_support::worldExtentWithin(*view->background(), "dressupbg.png",
                                                              testing_support::isGarlandBead,
                                                              worn.minX() - 12, worn.maxX() + 12);
        if (beads.size.width > 0) {
            EXPECT_GT(beads.minY(), worn.maxY() + 8)
                << "a bead hangs down to " << beads.minY() << ", the turban's top is at " << worn.maxY();
        }
    }
}
