// The bride's dress-up: the look rebuilt from the globals, the fan menu and its locks, the six
// catalogues (pictures, z, effects, sounds, selectors, badges, the hue slider) and the level end.
#include <algorithm>
#include <functional>
#include <string>

#include "app/globals.h"
#include "common/hue_slider.h"
#include "harness/game_fixture.h"
#include "levels/bride/dressup_view.h"
#include "levels/final/ready_view.h"

using namespace engine;

namespace {

using View = DressupView;

class DressupViewTest : public testing_support::SceneTest<View> {
  protected:
    Sprite* button(int n) { return view->categoryButton(n); }
    // Unfolds the menu, waits for it to settle, taps the category's button and waits for its panel.
    void openCategory(int category) {
        tapNode(button(1));
        seconds(1.05);
        tapNode(button(category + 1));
        seconds(1.05);
        ASSERT_EQ(view->currentCategory(), category);
    }
    Catalogue* catalogue(int category) { return view->sidePanels()->catalogue(category); }
    // Taps a cell as the player does; cells below the list's view are scrolled to first.
    void tapCell(int category, int cell) {
        Catalogue* c = catalogue(category);
        if (cell == 4) c->list()->jumpToPercentVertical(50); // shows neither at the top nor at the bottom
        if (cell >= 5) c->list()->jumpToBottom();
        frames(1);
        tapNode(c->cell(cell));
    }
    Vec2 menuPlace(Vec2 design) const { return {design.x, design.y - 80}; } // sx = sy = 1, I5Height 80
};

} // namespace

TEST_F(DressupViewTest, TheLookIsRebuiltFromTheGlobals) {
    using M = View::MakeupItem;
    using C = View::Category;
    struct Look {
        const char* what;
        std::function<void()> set;
        std::vector<std::pair<M, const char*>> makeup; // "" for an empty sprite
        std::vector<std::pair<C, const char*>> worn;
    };
    const Look looks[] = {
        {"a fresh process: item 1 of every category, the default dress",
         [] {},
         {{M::EyeShadow, "make_use_eyeshade_1.png"},
          {M::EyeWhites, "makeup_def_whiteeye.png"},
          {M::Eyes, "make_use_eyeball_1.png"},
          {M::DefaultMascara, "makeup_def_maskara.png"},
          {M::Mascara, "make_use_maskara_1.png"},
          {M::Eyebrows, "make_use_eyebrow_1.png"},
          {M::Blusher, "make_use_blush_1.png"},
          {M::Lips, "make_use_lips_1.png"}},
         {{C::Necklace, "dress_use_neckless_1.png"},
          {C::Hair, "dress_use_hair_1.png"},
          {C::Earrings, "dress_use_earring_1.png"},
          {C::Dress, "dress_def_dress.png"},
          {C::NoseRing, "dress_use_NoseRing_1.png"},
          {C::Bindi, "dress_use_Bindi_1.png"}}},
        {"picked in the makeup level but not painted; lipstick and eyebrows count at once",
         [] {
             BLUSHERNO = 2, BLUSHERDONE = 0, EYESHADOWNO = 4, EYESHADOWDONE = 0, MASKARA = 3, MASKARADONE = 0;
             LIPSNO = 4, EYEBROWNO = 6;
         },
         {{M::Blusher, ""},
          {M::EyeShadow, ""},
          {M::Mascara, "MakeupDmyBlank.png"},
          {M::Lips, "make_use_lips_4.png"},
          {M::Eyebrows, "make_use_eyebrow_6.png"}},
         {}},
        {"no-item selectors, and a dress chosen on an earlier visit",
         [] {
             EYEBROWNO = 0, LIPSNO = 0, EYEBALLNO = 0, BLUSHERNO = 0, EYESHADOWNO = 0, MASKARA = 0;
             NECKLESSNO = 0, HAIRNO = 0, EARRINGNO = 0, NoseRingNO = 0, BINDINO = 0, DRESSNO = 5;
         },
         {{M::EyeShadow, ""},
          {M::Eyes, "makeup_def_eyeball.png"},
          {M::Mascara, "MakeupDmyBlank.png"},
          {M::Eyebrows, "makeup_def_eyebrow.png"},
          {M::Blusher, ""},
          {M::Lips, "makeup_def_lips.png"}},
         {{C::Necklace, "MakeupDmyBlank.png"},
          {C::Hair, "dress_def_hair.png"},
          {C::Earrings, "MakeupDmyBlank.png"},
          {C::Dress, "dress_def_dress.png"},
          {C::NoseRing, "MakeupDmyBlank.png"},
          {C::Bindi, "MakeupDmyBlank.png"}}},
        {"items chosen earlier are worn again",
         [] { NECKLESSNO = 2, HAIRNO = 8, EARRINGNO = 3, NoseRingNO = 4, BINDINO = 7; },
         {},
         {{C::Necklace, "dress_use_neckless_2.png"},
          {C::Hair, "dress_use_hair_8.png"},
          {C::Earrings, "dress_use_earring_3.png"},
          {C::NoseRing, "dress_use_NoseRing_4.png"},
          {C::Bindi, "dress_use_Bindi_7.png"}}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        resetGlobals();
        look.set();
        open();
        for (auto [item, want] : look.makeup) {
            const Sprite* s = view->makeupItem(item);
            EXPECT_EQ(picture(s), want) << "makeup item " << item;
            EXPECT_EQ(s->getParent(), view->characterLayer());
            EXPECT_EQ(s->getPosition(), (Vec2{403, 852}));
            EXPECT_FLOAT_EQ(s->getScale(), 0.31f);
        }
        for (auto [item, want] : look.worn) EXPECT_EQ(picture(view->wornItem(item)), want) << "worn " << item;
        EXPECT_EQ(DRESSNO, 0) << "the dress the final scene reads is the default one she now wears";
    }
    EXPECT_EQ(missingAssets(), 0);
}

TEST_F(DressupViewTest, WornItemsTakeTheirZAndStoredHues) {
    NecklessSliderVal = 50, HairSliderVal = 40, EarringsSliderVal = 10, DressSliderVal = 70;
    NoseRingSliderVal = 20, BindiSliderVal = 30, MaskaraSliderVal = 60, EyebrowSliderVal = 25;
    open();
    struct Row {
        View::Category item;
        int z, value;
    };
    for (Row r : {Row{View::Necklace, 6, 50}, Row{View::Hair, 5, 40}, Row{View::Earrings, 6, 10},
                  Row{View::Dress, 0, 70}, Row{View::NoseRing, 0, 20}, Row{View::Bindi, 6, 30}}) {
        const SpriteWithHue* s = view->wornItem(r.item);
        EXPECT_EQ(s->getLocalZOrder(), r.z) << r.item;
        EXPECT_FLOAT_EQ(s->getHue(), hueForValue(r.value)) << r.item;
        EXPECT_EQ(s->getPosition(), (Vec2{458, 487}));
        EXPECT_EQ(s->getParent(), view->characterLayer());
    }
    EXPECT_FLOAT_EQ(static_cast<SpriteWithHue*>(view->makeupItem(View::Mascara))->getHue(), hueForValue(60));
    EXPECT_FLOAT_EQ(static_cast<SpriteWithHue*>(view->makeupItem(View::DefaultMascara))->getHue(),
                    hueForValue(25));
    // The character layer is placed by its centre at (384, 452 - 70), unscaled; the scene squashes to 0.8.
    const Vec2 body = view->bride()->convertToWorldSpace({384, 512});
    EXPECT_NEAR(body.x, 384 + (458 - 384), 0.01);
    EXPECT_NEAR(body.y, 512 + (382 + (487 - 512) - 512) * 0.8f, 0.01);
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(view->background()->getScaleY(), 1.3f);
}

TEST_F(DressupViewTest, MenuUnfoldsAndFoldsWithItsLocks) {
    for (int n = 1; n <= View::kCategoryButtons; ++n)
        EXPECT_EQ(button(n)->getPosition(), menuPlace({70, 440})) << "folded under button 1: " << n;
    EXPECT_EQ(button(1)->getLocalZOrder(), 2);

    // Folded, the category buttons lie under button 1 and do nothing: the tap unfolds the menu.
    tapNode(button(4));
    EXPECT_EQ(view->menuFlag(), 1);
    EXPECT_EQ(view->currentCategory(), View::kMenuCategory);
    EXPECT_EQ(sounds("dressupclick.mp3"), 1);
    EXPECT_EQ(sounds("closecamera.mp3"), 0);
    // A second tap within the lock is ignored.
    seconds(0.5);
    tapNode(button(1));
    EXPECT_EQ(view->menuFlag(), 1);
    EXPECT_EQ(sounds("dressupclick.mp3"), 1);

    // Buttons 5 to 7 pass the corner at 0.7 s; all are in place after 1 s.
    seconds(0.2);
    EXPECT_NEAR(button(7)->getPositionX(), 70, 0.5);
    EXPECT_NEAR(button(7)->getPositionY(), 0, 0.5);
    seconds(0.35);
    const Vec2 unfolded[] = {{70, 320}, {70, 200}, {70, 80}, {175, 80}, {280, 80}, {385, 80}};
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(button(n)->getPosition(), menuPlace(unfolded[n - 2])) << n;
    EXPECT_TRUE(view->isMenuSettled());
    EXPECT_FALSE(view->isCategoryLocked());

    // A category button opens its panel and folds the menu; the settled flag stays.
    catalogue(View::Dress)->list()->jumpToBottom();
    tapNode(button(3)); // hair
    EXPECT_EQ(view->currentCategory(), View::Hair);
    EXPECT_EQ(sounds("closecamera.mp3"), 1);
    EXPECT_EQ(view->menuFlag(), 0);
    EXPECT_TRUE(view->isMenuSettled());
    seconds(1.05);
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(View::Hair)->getPositionX(), 690);
    EXPECT_FLOAT_EQ(catalogue(View::Dress)->list()->getScrolledPercentVertical(), 0)
        << "every list is back at its top when a panel slides in";
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(button(n)->getPosition(), menuPlace({70, 440})) << n;

    // Button 1 folds an open menu and sends every panel away.
    openCategory(View::Bindi);
    tapNode(button(1));
    tapNode(button(1)); // locked
    EXPECT_EQ(view->menuFlag(), 1);
    seconds(1.05);
    tapNode(button(1));
    EXPECT_EQ(view->menuFlag(), 0);
    seconds(1.05);
    EXPECT_FALSE(view->isMenuSettled());
    for (int n = 1; n <= View::kPanels; ++n)
        EXPECT_FLOAT_EQ(view->sidePanels()->panel(n)->getPositionX(), 1000);
    tapNode(button(1));
    seconds(1.05);
    EXPECT_EQ(button(2)->getPosition(), menuPlace({70, 320}));
}

TEST_F(DressupViewTest, MenuButtonBreathesUntilItIsTappedOrTheSettingsPanelCloses) {
    // Scale to 0.85 in 0.9 s and back in 0.9 s, over and over.
    const auto scale = [this] { return button(1)->getScaleX(); };
    seconds(0.9);
    EXPECT_NEAR(scale(), 0.85f, 0.01f);
    seconds(0.9);
    EXPECT_NEAR(scale(), 1, 0.01f);
    seconds(0.45);
    EXPECT_NEAR(scale(), 0.925f, 0.01f);
    for (int n = 2; n <= View::kCategoryButtons; ++n) EXPECT_FLOAT_EQ(button(n)->getScaleX(), 1) << n;

    // Closing the settings panel ends the breathing for good (opening it does not).
    const auto endsForGood = [&](const char* how) {
        SCOPED_TRACE(how);
        const float at = scale();
        seconds(0.45);
        EXPECT_FLOAT_EQ(scale(), at);
        seconds(1.35);
        EXPECT_FLOAT_EQ(scale(), at);
    };
    tapNode(view->settingsPanel()->settingsButton());
    seconds(0.45);
    EXPECT_NE(scale(), 0.925f) << "still breathing while the panel is open";
    seconds(0.15);
    tapNode(view->settingsPanel()->settingsButton());
    frames(1);
    endsForGood("the settings panel closed");

    // A tap on button 1 ends it too: the press effect, then the button rests at its scale.
    open();
    seconds(0.45);
    tapNode(button(1));
    seconds(0.2);
    EXPECT_NEAR(scale(), 1.1f, 0.01f) << "the press effect";
    seconds(0.25);
    EXPECT_FLOAT_EQ(scale(), 1);
    endsForGood("button 1 tapped");
}

TEST_F(DressupViewTest, SettingsPanelSendsThePanelsAndSliderAwayButLeavesTheMenu) {
    openCategory(View::Necklace);
    tapCell(View::Necklace, 2);
    seconds(0.6);
    ASSERT_EQ(view->hueSlider()->slider()->getPosition(), (Vec2{170, 400}));
    tapNode(button(1)); // unfold
    seconds(1.05);
    tapNode(view->settingsPanel()->settingsButton());
    EXPECT_EQ(view->currentCategory(), View::kMenuCategory);
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), (Vec2{-270, 400}));
    seconds(0.85);
    EXPECT_FLOAT_EQ(view->sidePanels()->panel(View::Necklace)->getPositionX(), 1000);
    EXPECT_EQ(view->menuFlag(), 1);
    EXPECT_EQ(button(2)->getPosition(), menuPlace({70, 320}));
}

TEST_F(DressupViewTest, SliderStillComingInIsKeptAwayWhenThePanelsGo) {
    openCategory(View::Bindi);
    tapCell(View::Bindi, 1);
    seconds(0.2);
    tapNode(view->settingsPanel()->settingsButton()); // before the slider's 0.5 s are over
    seconds(1);
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), (Vec2{-270, 400}));
}

TEST_F(DressupViewTest, EachCatalogueDressesTheBride) {
    struct Case {
        View::Category category;
        const char* worn; // cell 2
        int z;
        int* selector;
        const char* sound;
        std::vector<std::pair<View::EffectSlot, Vec2>> effects;
        Vec2 effectScale;
        int lastEffect;
        int* colour; // the stored value the new picture takes and the slider then recolours; null: neither
    };
    const Case cases[] = {
        {View::Dress,
         "dress_use_dress_2.png",
         0,
         &DRESSNO,
         "UseDress.mp3",
         {{View::DressEffect, {440, 590}}},
         {1, 1},
         1,
         nullptr},
        {View::Hair,
         "dress_use_hair_2.png",
         5,
         &HAIRNO,
         "earringclick.mp3",
         {{View::HairEffect, {399, 904}}},
         {1, 0.5f},
         2,
         nullptr},
        {View::Earrings,
         "dress_use_earring_2.png",
         6,
         &EARRINGNO,
         "UseDress.mp3",
         {{View::EarringEffect, {348, 778}}, {View::SecondEarringEffect, {455, 780}}},
         {0.5f, 0.5f},
         6,
         &EarringsSliderVal},
        {View::Necklace,
         "dress_use_neckless_2.png",
         0,
         &NECKLESSNO,
         "necklessparticle.mp3",
         {{View::NecklaceEffect, {400, 723}}},
         {2, 2},
         3,
         &NecklessSliderVal},
        {View::Bindi,
         "dress_use_Bindi_2.png",
         0,
         &BINDINO,
         "earringclick.mp3",
         {{View::BindiEffect, {401, 834}}},
         {0.5f, 0.5f},
         5,
         &BindiSliderVal},
        {View::NoseRing,
         "dress_use_NoseRing_2.png",
         0,
         &NoseRingNO,
         "UseDress.mp3",
         {{View::kNoseRingEffect, {418, 783}}},
         {0.3f, 0.3f},
         7,
         &NoseRingSliderVal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        resetGlobals();
        // Every colour value stored and distinct, so a picture or slider tied to the wrong one shows.
        DressSliderVal = 11, HairSliderVal = 22, EarringsSliderVal = 33, NecklessSliderVal = 44;
        BindiSliderVal = 55, NoseRingSliderVal = 66;
        open();
        openCategory(c.category);
        const int before = sounds(c.sound), itemClicks = sounds("panelitemselect.mp3");
        tapCell(c.category, 2);
        const SpriteWithHue* s = view->wornItem(c.category);
        // Jewellery comes in its stored colour (as the final scene will show it), dress and hair in their
        // own; the slider is pointed at the jewellery just put on and shows its stored value, and a move
        // recolours that picture.
        EXPECT_FLOAT_EQ(s->getHue(), c.colour ? hueForValue(*c.colour) : 0);
        const HueTarget& target = view->hueSlider()->target();
        if (c.colour) {
            EXPECT_EQ(target.value, c.colour);
            EXPECT_EQ(view->hueSlider()->slider()->getPercent(), *c.colour);
            ASSERT_NE(target.item, nullptr);
            EXPECT_EQ(*target.item, s);
            const int stored = *c.colour;
            ui::Slider* slider = view->hueSlider()->slider();
            slider->setPercent(90);
            view->slevent(slider, ui::Slider::ON_PERCENTAGE_CHANGED);
            EXPECT_EQ(*c.colour, 90);
            EXPECT_FLOAT_EQ(s->getHue(), hueForValue(90));
            EXPECT_EQ(DressSliderVal + HairSliderVal + EarringsSliderVal + NecklessSliderVal +
                          BindiSliderVal + NoseRingSliderVal,
                      11 + 22 + 33 + 44 + 55 + 66 - stored + 90)
                << "only this catalogue's value changes";
        } else {
            EXPECT_EQ(target.value, nullptr) << "dress and hair cannot be recoloured";
        }
        EXPECT_EQ(picture(s), c.worn);
        EXPECT_EQ(s->getParent(), view->characterLayer());
        EXPECT_EQ(s->getLocalZOrder(), c.z);
        EXPECT_EQ(s->getPosition(), (Vec2{458, 487}));
        EXPECT_EQ(*c.selector, 2);
        EXPECT_EQ(sounds(c.sound), before + 1);
        EXPECT_EQ(sounds("panelitemselect.mp3"), itemClicks + 1);
        for (auto [slot, at] : c.effects) {
            const ParticleSystem* e = view->itemEffect(slot);
            ASSERT_NE(e, nullptr) << "slot " << slot;
            EXPECT_EQ(e->getPosition(), at);
            EXPECT_EQ(e->getLocalZOrder(), 150);
            EXPECT_FLOAT_EQ(e->getScaleX(), c.effectScale.x);
            EXPECT_FLOAT_EQ(e->getScaleY(), c.effectScale.y);
            EXPECT_EQ(e->getParent(), view);
        }
        EXPECT_EQ(view->lastEffectCategory(), c.lastEffect);
        EXPECT_EQ(dresscheck, c.category == View::Dress ? 1 : 0);
        // A second pick replaces the picture and the effect rather than piling them up.
        const ParticleSystem* first = view->itemEffect(c.effects[0].first);
        tapCell(c.category, 1);
        EXPECT_EQ(*c.selector, 1);
        EXPECT_NE(view->itemEffect(c.effects[0].first), first);
        frames(1);
        int worn = 0;
        for (const auto& child : view->characterLayer()->getChildren())
            worn += child.get() == view->wornItem(c.category);
        EXPECT_EQ(worn, 1);
        EXPECT_EQ(view->characterLayer()->getChildren().size(), 1u + View::kMakeupItems + View::kCatalogues);
    }
    EXPECT_EQ(missingAssets(), 0);
}

TEST_F(DressupViewTest, NoItemCellsPutTheDefaultsBackWithoutTheNextButton) {
    struct Case {
        View::Category category;
        const char* worn;
        bool effect;
    };
    const Case cases[] = {
        {View::Dress, "dress_def_dress.png", false},    {View::Hair, "dress_def_hair.png", true},
        {View::Earrings, "use_blank_image.png", false}, {View::Necklace, "MakeupDmyBlank.png", false},
        {View::Bindi, "MakeupDmyBlank.png", false},     {View::NoseRing, "use_blank_image.png", false}};
    dresscheck = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        openCategory(c.category);
        tapCell(c.category, 0);
        EXPECT_EQ(picture(view->wornItem(c.category)), c.worn);
        EXPECT_EQ(view->sidePanels()->catalogue(c.category)->category(), c.category);
        for (int slot = 0; slot < View::kEffectSlots; ++slot)
            EXPECT_EQ(view->itemEffect(static_cast<View::EffectSlot>(slot)) != nullptr,
                      slot == View::HairEffect && c.category >= View::Hair)
                << "only hair sparkles for its no-item cell; slot " << slot;
    }
    EXPECT_EQ(DRESSNO, 0);
    EXPECT_EQ(HAIRNO + EARRINGNO + NECKLESSNO + BINDINO + NoseRingNO, 0);
    EXPECT_EQ(dresscheck, 0);
    EXPECT_EQ(view->lastEffectCategory(), 2) << "hair sets it for every cell, the others only for items";
    EXPECT_FALSE(view->hasWornFirstItem());
    seconds(1.5);
    EXPECT_EQ(view->nextButton()->getPosition(), (Vec2{1100, 860})) << "still parked off screen";
}

TEST_F(DressupViewTest, BadgedCellsUnlockFirstAndApplyOnTheNextTap) {
    Hairvideoadd[5] = 1; // unlocked in the makeup level: the same array
    open();
    const auto shown = [](const Catalogue* c) {
        std::vector<int> v;
        for (int i = 0; i < kCatalogueCells; ++i)
            if (c->badge(i)->isVisible()) v.push_back(i);
        return v;
    };
    for (int category = 1; category <= View::kCatalogues; ++category)
        EXPECT_EQ(shown(catalogue(category)),
                  category == View::Hair ? (std::vector<int>{3, 7}) : (std::vector<int>{3, 5, 7}))
            << category;

    openCategory(View::Earrings);
    tapCell(View::Earrings, 3); // the badge
    EXPECT_EQ(Earringsvideoadd[3], 1);
    EXPECT_EQ(hostCalls("showApplovinVedioAds"), 1);
    EXPECT_EQ(EARRINGNO, 1) << "the unlocking tap does not apply the cell";
    EXPECT_FALSE(view->hasWornFirstItem());
    tapCell(View::Earrings, 3);
    EXPECT_EQ(EARRINGNO, 3);
    EXPECT_EQ(picture(view->wornItem(View::Earrings)), "dress_use_earring_3.png");
    EXPECT_EQ(hostCalls("showApplovinVedioAds"), 1);

    open(); // a restart keeps the unlock
    EXPECT_EQ(shown(catalogue(View::Earrings)), (std::vector<int>{5, 7}));
}

TEST_F(DressupViewTest, BindiChosenHereReplacesTheMakeupOneInTheFinalScene) {
    BINDINO = 3; // as the makeup level left it
    open();
    EXPECT_EQ(picture(view->wornItem(View::Bindi)), "dress_use_Bindi_3.png");
    openCategory(View::Bindi);
    tapCell(View::Bindi, 6);
    EXPECT_EQ(BINDINO, 6);
    director().replaceScene(ReadyView::createScene());
    frames(2);
    ReadyView* ready = shownLayer<ReadyView>();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(picture(ready->brideItem(ReadyView::Bindi)), "dress_use_Bindi_6.png");
}

TEST_F(DressupViewTest, HueSliderRecoloursTheJewelleryJustPutOn) {
    NecklessSliderVal = 40, EarringsSliderVal = 30;
    open();
    ui::Slider* slider = view->hueSlider()->slider();
    // Dress and hair never call the slider.
    openCategory(View::Hair);
    tapCell(View::Hair, 2);
    seconds(0.6);
    EXPECT_EQ(slider->getPosition(), (Vec2{-270, 400}));

    // A necklace takes its stored colour at once; the slider comes in after 0.5 s showing it.
    openCategory(View::Necklace);
    tapCell(View::Necklace, 2);
    EXPECT_FLOAT_EQ(view->wornItem(View::Necklace)->getHue(), hueForValue(40));
    EXPECT_EQ(slider->getPercent(), 40);
    seconds(0.45);
    EXPECT_EQ(slider->getPosition(), (Vec2{-270, 400}));
    seconds(0.1);
    EXPECT_EQ(slider->getPosition(), (Vec2{170, 400}));

    // Earrings come in their stored colour too; the slider shows the value, and its first move
    // recolours them.
    openCategory(View::Earrings); // the menu button, naming no panel, sent the slider away
    EXPECT_EQ(slider->getPosition(), (Vec2{-270, 400}));
    tapCell(View::Earrings, 4);
    seconds(0.6);
    EXPECT_FLOAT_EQ(view->wornItem(View::Earrings)->getHue(), hueForValue(30));
    EXPECT_EQ(slider->getPercent(), 30);
    touchDown(slider->convertToWorldSpace({22, 270})); // three quarters up the bar
    touchUp(slider->convertToWorldSpace({22, 270}));
    EXPECT_EQ(EarringsSliderVal, 75);
    EXPECT_FLOAT_EQ(view->wornItem(View::Earrings)->getHue(), hueForValue(75));
    EXPECT_EQ(NecklessSliderVal, 40) << "only the target's value changes";

    open(); // the next visit shows the stored colour
    EXPECT_FLOAT_EQ(view->wornItem(View::Earrings)->getHue(), hueForValue(75));
    EXPECT_EQ(picture(view->wornItem(View::Earrings)), "dress_use_earring_4.png");
}

TEST_F(DressupViewTest, JewelleryPickedHereLiesUnderALaterDress) {
    openCategory(View::Necklace);
    tapCell(View::Necklace, 1);
    EXPECT_EQ(view->wornItem(View::Necklace)->getLocalZOrder(), 0) << "not the 6 it had at creation";
    openCategory(View::Dress);
    tapCell(View::Dress, 2);
    const auto& order = view->characterLayer()->childrenInDrawOrder();
    const auto index = [&](const Node* n) {
        return std::find(order.begin(), order.end(), n) - order.begin();
    };
    EXPECT_GT(index(view->wornItem(View::Dress)), index(view->wornItem(View::Necklace)));
    EXPECT_LT(index(view->wornItem(View::Dress)), index(view->wornItem(View::Hair)))
        << "hair at z 5 stays on top";
}

TEST_F(DressupViewTest, NoseRingEndsTheFirstEarringSparkle) {
    openCategory(View::Earrings);
    tapCell(View::Earrings, 1);
    const ParticleSystem* first = view->itemEffect(View::EarringEffect);
    const ParticleSystem* second = view->itemEffect(View::SecondEarringEffect);
    openCategory(View::NoseRing);
    tapCell(View::NoseRing, 1);
    frames(1);
    EXPECT_NE(view->itemEffect(View::EarringEffect), first);
    EXPECT_EQ(view->itemEffect(View::SecondEarringEffect), second) << "the second sparkle plays on";
    int sparkles = 0;
    for (const auto& child : view->getChildren())
        sparkles += dynamic_cast<ParticleSystem*>(child.get()) != nullptr;
    EXPECT_EQ(sparkles, 2) << "the nose ring's and the second earring's";
}

TEST_F(DressupViewTest, NextButtonComesWithTheFirstItemAndEndsTheLevelOnce) {
    openCategory(View::Hair);
    tapCell(View::Hair, 0);
    EXPECT_FALSE(view->hasWornFirstItem());
    tapCell(View::Hair, 2);
    EXPECT_TRUE(view->hasWornFirstItem());
    seconds(1.05);
    EXPECT_EQ(view->nextButton()->getPosition(), (Vec2{670, 870}));

    const int useDress = sounds("UseDress.mp3");
    tapNode(view->nextButton());
    EXPECT_EQ(LevelNo, 5);
    EXPECT_EQ(sounds("UseDress.mp3"), useDress + 1);
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    LevelNo = 4;
    tapNode(view->nextButton()); // the latch is used
    EXPECT_EQ(LevelNo, 4);
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    LevelNo = 5;
    seconds(0.75);
    EXPECT_FLOAT_EQ(view->nextButton()->getScaleX(), 1) << "the button itself does not animate";
    EXPECT_TRUE(view->nextAvailable().isDisarmed());
    EXPECT_EQ(view->nextAvailable().node(), view->settingsPanel()->marker())
        << "the invisible marker is the latch";

    seconds(0.15);
    EXPECT_EQ(hostCalls("showInterstitial"), 0);
    seconds(0.15);
    EXPECT_EQ(hostCalls("showInterstitial"), 1);
    EXPECT_LT(runUntilScene("LoadingScreen", 1), 1);
    EXPECT_LT(runUntilScene("GroomDressupView", 10), 10) << "the loading screen opens level 5";
}

TEST_F(DressupViewTest, CameraSendsThePanelsAwayAndThePhotoLeavesOutTheControls) {
    openCategory(View::Dress);
    tapCell(View::Dress, 1);
    tapNode(view->settingsPanel()->settingsButton());
    seconds(0.6);
    tapNode(view->settingsPanel()->cameraButton());
    EXPECT_EQ(view->currentCategory(), View::kPhotoCategory);
    EXPECT_EQ(hostCalls("showPopupAds"), 1);
    const std::vector<Node*> hidden = view->photo()->controlsToHide();
    const auto has = [&](const Node* n) {
        return std::find(hidden.begin(), hidden.end(), n) != hidden.end();
    };
    EXPECT_TRUE(has(view->nextButton()));
    EXPECT_TRUE(has(view->hueSlider()->slider()));
    EXPECT_TRUE(has(view->itemEffect(View::DressEffect)));
    for (int n = 1; n <= View::kCategoryButtons; ++n) EXPECT_TRUE(has(button(n))) << n;
    for (int n = 1; n <= View::kPanels; ++n) EXPECT_TRUE(has(view->sidePanels()->panel(n))) << n;
    EXPECT_FALSE(has(view->bride()));
    seconds(0.7);
    EXPECT_EQ(SNAP, 1);
    ASSERT_NE(view->photo()->photo(), nullptr);
    EXPECT_TRUE(view->nextButton()->isVisible()) << "shown again after the picture";
    // In photo mode the menu ignores taps; the back key still works.
    tapNode(button(1));
    EXPECT_EQ(view->menuFlag(), 0);
    director().keyReleased(KeyBack);
    frames(1);
    EXPECT_EQ(LevelNo, 7);
    EXPECT_EQ(is_keyback_clicked, 1);
    EXPECT_EQ(shownScene(), "Ad_Popup");
}
