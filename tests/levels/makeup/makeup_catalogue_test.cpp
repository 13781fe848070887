// The makeup level's catalogues: what a cell tap puts on the face and which globals it writes, the
// painted categories' colour choice, video badges, the voice every third tap, the hue slider with its
// stored colour values, and the item effects' slots.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "common/hue_slider.h"
#include "engine/particle_system.h"
#include "levels/makeup/makeup_fixture.h"

using namespace engine;
using makeup_testing::MakeupTest;

class MakeupCatalogueTest : public MakeupTest {
  protected:
    // Touches the slider's bar at `percent` of its length and lets go.
    void slideTo(int percent) {
        ui::Slider* slider = view->hueSlider()->slider();
        const Size bar = slider->getContentSize();
        const Vec2 at = slider->convertToWorldSpace({bar.width / 2, bar.height * percent / 100.0f});
        touchDown(at);
        touchUp(at);
    }
    int itemEffects() const {
        int n = 0;
        for (const auto& child : view->getChildren())
            n += dynamic_cast<ParticleSystem*>(child.get()) != nullptr && child->getLocalZOrder() == 150;
        return n;
    }
};

TEST_F(MakeupCatalogueTest, InstantCategoriesPutTheItemOnAndWriteTheirSelector) {
    struct Row {
        int catalogue;
        int* selector;
        std::function<Sprite*(MakeupView*)> worn;
        const char* cell2;
        const char* cell0; // null: cell 0 takes the item off
        int z, zOfCell0;
    };
    const Row rows[] = {
        {1, &EYEBROWNO, [](MakeupView* v) { return v->eyebrows(); }, "make_use_eyebrow_2.png",
         "makeup_def_eyebrow.png", 5, 5},
        {5, &LIPSNO, [](MakeupView* v) { return v->lips(); }, "make_use_lips_2.png", "makeup_def_lips.png", 5,
         5},
        {6, &EYEBALLNO, [](MakeupView* v) { return v->eyes(); }, "make_use_eyeball_2.png",
         "makeup_def_eyeball.png", 5, 5},
        {7, &HAIRNO, [](MakeupView* v) { return v->hair(); }, "make_use_hair_2.png", "makeup_def_hair.png", 6,
         5},
        {8, &EARRINGNO, [](MakeupView* v) { return v->earrings(); }, "make_use_earring_2.png", nullptr, 7, 0},
        {9, &NECKLESSNO, [](MakeupView* v) { return v->necklace(); }, "make_use_neckless_2.png", nullptr, 5,
         0},
        {10, &BINDINO, [](MakeupView* v) { return v->bindi(); }, "make_use_Bindi_2.png", nullptr, 8, 0},
        {11, &NoseRingNO, [](MakeupView* v) { return v->noseRing(); }, "make_use_NoseRing_2.png", nullptr, 9,
         0},
    };
    int taps = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.catalogue);
        choose(row.catalogue, 2);
        ++taps;
        EXPECT_EQ(*row.selector, 2);
        Sprite* worn = row.worn(view);
        ASSERT_NE(worn, nullptr);
        EXPECT_TRUE(showsPicture(worn, row.cell2));
        EXPECT_EQ(worn->getLocalZOrder(), row.z);
        EXPECT_EQ(worn->getParent(), view);
        EXPECT_EQ(sounds("UseDress.mp3"), taps);

        tapCell(row.catalogue, 0);
        ++taps;
        EXPECT_EQ(*row.selector, 0);
        if (row.cell0) {
            ASSERT_NE(row.worn(view), nullptr);
            EXPECT_TRUE(showsPicture(row.worn(view), row.cell0));
            EXPECT_EQ(row.worn(view)->getLocalZOrder(), row.zOfCell0);
        } else {
            EXPECT_EQ(row.worn(view), nullptr) << "taken off";
        }
        tapCell(row.catalogue, 1); // on again, for the later rows to find the face as the player left it
        ++taps;
        EXPECT_EQ(*row.selector, 1);
    }
    // No painting step for these: the later scenes show them at once.
    EXPECT_EQ(LIPSDONE, 1);
    EXPECT_EQ(EYEBROWDONE, 1);
    EXPECT_EQ(sounds("panelitemselect.mp3"), 0);
}

TEST_F(MakeupCatalogueTest, PickingAPaintedColourResetsItsFlagArmsTheBrushAndWigglesTheCell) {
    choose(2, 2);
    EXPECT_EQ(BLUSHERNO, 2);
    EXPECT_EQ(BLUSHERDONE, 0);
    EXPECT_TRUE(view->isArmed(MakeupView::Blusher));
    EXPECT_FALSE(view->isArmed(MakeupView::EyeShadow));
    EXPECT_EQ(sounds("panelitemselect.mp3"), 1);
    EXPECT_EQ(sounds("UseDress.mp3"), 0);
    EXPECT_EQ(ratingVoices(), 0);
    seconds(0.3);
    EXPECT_NE(catalogue(2)->cell(2)->getRotation(), 0);
    tapCell(2, 4);
    EXPECT_EQ(BLUSHERNO, 4);
    EXPECT_EQ(catalogue(2)->cell(2)->getRotation(), 0) << "only the chosen cell wiggles";
    seconds(0.3);
    EXPECT_NE(catalogue(2)->cell(4)->getRotation(), 0);
    // A step change resets the lists and stops the wiggle; the choice stays.
    tapNext();
    seconds(0.4);
    EXPECT_EQ(catalogue(2)->cell(4)->getRotation(), 0);
    EXPECT_EQ(BLUSHERNO, 4);
    EXPECT_FALSE(view->isArmed(MakeupView::Blusher)) << "a step change disarms the brush";
}

TEST_F(MakeupCatalogueTest, VideoBadgedCellsUnlockThroughTheSharedArraysAndApplyOnTheNextTap) {
    goToStep(4);
    openCatalogue(5);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(catalogue(5)->badge(i)->isVisible(), i == 3 || i == 5 || i == 7);
    }
    const int badged[] = {3, 5, 7};
    int videos = 0;
    for (int i : badged) {
        SCOPED_TRACE(i);
        const int before = LIPSNO;
        tapCell(5, i); // the badge lies over the cell and takes the tap
        EXPECT_EQ(Lipsvideoadd[i], 1);
        EXPECT_EQ(hostCalls("showApplovinVedioAds"), ++videos);
        EXPECT_FALSE(catalogue(5)->badge(i)->isVisible());
        EXPECT_EQ(LIPSNO, before) << "unlocking does not apply the cell";
        tapCell(5, i);
        EXPECT_EQ(LIPSNO, i);
        EXPECT_TRUE(showsPicture(view->lips(), "make_use_lips_" + std::to_string(i) + ".png"));
        EXPECT_EQ(hostCalls("showApplovinVedioAds"), videos) << "no second video";
    }
    // Other catalogues keep their own badges; a new scene (a restart) sees what was unlocked.
    EXPECT_EQ(Eyebrawvideoadd[3], 0);
    startScene();
    EXPECT_FALSE(catalogue(5)->badge(5)->isVisible());
    EXPECT_TRUE(catalogue(1)->badge(5)->isVisible());
}

TEST_F(MakeupCatalogueTest, TheVoicePlaysOnTheFirstItemTapAndEveryThirdOneAfterButNotForPaintedColours) {
    openCatalogue(1);
    tapCell(1, 1); // tap 1
    EXPECT_EQ(ratingVoices(), 1);
    tapCell(1, 2); // tap 2
    EXPECT_EQ(ratingVoices(), 1);
    goToStep(1);
    openCatalogue(2);
    tapCell(2, 1);
    tapCell(2, 2);
    EXPECT_EQ(ratingVoices(), 1) << "painted colours do not count";
    goToStep(4);
    openCatalogue(5);
    const int cells[] = {1, 2, 4, 1, 2};
    const int voicesAfter[] = {1, 2, 2, 2, 3}; // taps 3 to 7
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n + 3);
        tapCell(5, cells[n]);
        EXPECT_EQ(ratingVoices(), voicesAfter[n]);
    }
    MUSIC = 0;
    tapCell(5, 4); // 8
    tapCell(5, 1); // 9
    tapCell(5, 2); // 10: a voice's turn, but sound is off
    EXPECT_EQ(ratingVoices(), 3);
}

TEST_F(MakeupCatalogueTest, EarringsCellZeroTakesThemOffYetTheSliderStillComesAndStoresTheColour) {
    choose(8, 0);
    EXPECT_EQ(view->earrings(), nullptr);
    ui::Slider* slider = view->hueSlider()->slider();
    seconds(0.4);
    EXPECT_EQ(slider->getPosition(), Vec2(-270, 400)) << "it waits half a second";
    seconds(0.2);
    EXPECT_EQ(slider->getPosition(), Vec2(70, 400));
    slideTo(30);
    EXPECT_NEAR(EarringsSliderVal, 30, 1);
    const int stored = EarringsSliderVal;

    // An earring now takes the stored colour at once, and the slider shows it.
    tapCell(8, 2);
    ASSERT_NE(view->earrings(), nullptr);
    EXPECT_FLOAT_EQ(view->earrings()->getHue(), hueForValue(stored));
    EXPECT_EQ(slider->getPercent(), stored);
    seconds(0.6);
    slideTo(80);
    EXPECT_NEAR(EarringsSliderVal, 80, 1);
    EXPECT_FLOAT_EQ(view->earrings()->getHue(), hueForValue(EarringsSliderVal));
    EXPECT_EQ(NecklessSliderVal, 0) << "one target at a time";
}

TEST_F(MakeupCatalogueTest, EachJewelleryStepRecoloursOnlyItsOwnItem) {
    struct Row {
        int catalogue;
        int* value;
        std::function<SpriteWithHue*(MakeupView*)> item;
    };
    const Row rows[] = {
        {9, &NecklessSliderVal, [](MakeupView* v) { return v->necklace(); }},
        {10, &BindiSliderVal, [](MakeupView* v) { return v->bindi(); }},
        {11, &NoseRingSliderVal, [](MakeupView* v) { return v->noseRing(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.catalogue);
        choose(row.catalogue, 1);
        seconds(0.6);
        slideTo(50);
        EXPECT_NEAR(*row.value, 50, 1);
        EXPECT_FLOAT_EQ(row.item(view)->getHue(), hueForValue(*row.value));
    }
    EXPECT_EQ(EarringsSliderVal, 0);
}

TEST_F(MakeupCatalogueTest, HairIsNeverRecolouredAndBringsNoSlider) {
    HairSliderVal = 40;
    choose(7, 2);
    EXPECT_FLOAT_EQ(view->hair()->getHue(), 0);
    seconds(0.6);
    EXPECT_EQ(view->hueSlider()->slider()->getPosition(), Vec2(-270, 400));
}

TEST_F(MakeupCatalogueTest, ItemEffectsReplaceTheirSlotsInsteadOfPilingUp) {
    openCatalogue(1);
    tapCell(1, 1);
    frames(1);
    EXPECT_EQ(itemEffects(), 2);
    EXPECT_EQ(view->lastEffectCategory(), 1);
    tapCell(1, 2);
    tapCell(1, 4);
    frames(1);
    EXPECT_EQ(itemEffects(), 2) << "each slot holds one effect";
    tapCell(1, 0);
    frames(1);
    EXPECT_EQ(itemEffects(), 2) << "cell 0 makes none and keeps the last ones";

    choose(10, 1); // bindi: the first slot emptied, the bindi slot filled
    frames(1);
    EXPECT_EQ(view->itemEffect(MakeupView::FirstSlot), nullptr);
    ASSERT_NE(view->itemEffect(MakeupView::BindiSlot), nullptr);
    EXPECT_EQ(itemEffects(), 2);
    EXPECT_EQ(view->lastEffectCategory(), 2);
    tapCell(10, 0); // the bindi and its stars go
    frames(1);
    EXPECT_EQ(view->itemEffect(MakeupView::BindiSlot), nullptr);
    EXPECT_EQ(itemEffects(), 1);

    choose(8, 1);
    EXPECT_EQ(view->lastEffectCategory(), 3);
}

namespace {
// The first and the last column of a picture that holds any opaque pixel.
std::pair<int, int> opaqueColumns(const std::string& picture) {
    const Image img = loadImageFile(std::string(ZIRVALO_ASSET_DIR) + "/" + picture);
    int first = img.width, last = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixels[(static_cast<size_t>(y) * img.width + x) * 4 + 3] > 16)
                first = std::min(first, x), last = std::max(last, x);
    return {first, last};
}
float layerX(const Sprite* s, int column, int pictureWidth) {
    const Rect box = s->getBoundingBox();
    return box.minX() + (column + 0.5f) * box.size.width / pictureWidth;
}
} // namespace

TEST_F(MakeupCatalogueTest, TheOpenEarringsCatalogueLeavesEveryEarringInSight) {
    goToStep(7);
    openCatalogue(8);
    Sprite* panel = view->sidePanels()->panel(8);
    ASSERT_NE(panel, nullptr);
    seconds(1.0);
    const float panelLeft = layerX(panel, opaqueColumns("sidepanel.png").first, 230);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE("earrings " + std::to_string(i));
        tapBadge(8, i); // unlocks cells 3, 5 and 7; nothing on the others
        tapCell(8, i);
        const std::string picture = "make_use_earring_" + std::to_string(i) + ".png";
        ASSERT_TRUE(showsPicture(view->earrings(), picture));
        const float earringRight = layerX(view->earrings(), opaqueColumns(picture).second, 768);
        EXPECT_LT(earringRight, panelLeft) << "the panel covers the right earring from x " << panelLeft;
    }
}
