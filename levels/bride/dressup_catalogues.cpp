// The bride's six catalogues: what each cell puts on, where its sparkle plays, which sound and which
// selector it writes, and which jewellery the hue slider then recolours.
#include <iterator>
#include <string>

#include "app/globals.h"
#include "common/catalogue.h"
#include "common/sound.h"
#include "levels/bride/dressup_view.h"

using namespace engine;

namespace {

// One row per catalogue, in panel order.
struct CatalogueData {
    DressupView::Category category;
    const char* cellPictures; // cells 1 to 8
    const char* worn;         // cell i >= 1
    const char* wornNone;     // cell 0
    int* selector;
    int* unlocks;
};
constexpr CatalogueData kCatalogueRows[] = {
    {DressupView::Dress, "dress_side_dress_%d.png", "dress_use_dress_%d.png", "dress_def_dress.png", &DRESSNO,
     Dressvideoadd},
    {DressupView::Hair, "dress_side_hair_%d.png", "dress_use_hair_%d.png", "dress_def_hair.png", &HAIRNO,
     Hairvideoadd},
    {DressupView::Earrings, "dress_side_earring_%d.png", "dress_use_earring_%d.png", "use_blank_image.png",
     &EARRINGNO, Earringsvideoadd},
    {DressupView::Necklace, "dress_side_neckless_%d.png", "dress_use_neckless_%d.png", "MakeupDmyBlank.png",
     &NECKLESSNO, Necklessvideoadd},
    {DressupView::Bindi, "dress_side_Bimdi_%d.png", "dress_use_Bindi_%d.png", "MakeupDmyBlank.png", &BINDINO,
     Bindiveoadd},
    {DressupView::NoseRing, "dress_side_nosering_%d.png", "dress_use_NoseRing_%d.png", "use_blank_image.png",
     &NoseRingNO, NoseRingvideoadd},
};
static_assert(std::size(kCatalogueRows) == DressupView::kCatalogues);

// What an applied cell does besides changing the picture. Effects are added to the scene at z 150 at
// scaled positions, scaled (scale.x sx, scale.y sy), into their slots (replacing what the slots held).
struct EffectSpot {
    DressupView::EffectSlot slot;
    Vec2 at;
};
struct BehaviourRow {
    DressupView::Category category;
    int z;              // of the new worn picture
    const int* hueFrom; // null: its own colours
    const char* effect;
    Vec2 effectScale;
    EffectSpot spots[2];
    int spotCount;
    bool effectOnNone; // cell 0 plays the effect as well
    const char* sound; // every cell
    int* sliderValue;  // the hue slider's global; null: the slider is not called
    int lastEffect;    // the category of the last item effect
};
constexpr BehaviourRow kBehaviour[] = {
    {DressupView::Dress,
     0,
     nullptr,
     "Dressup.plist",
     {1, 1},
     {{DressupView::DressEffect, {440, 590}}},
     1,
     false,
     "UseDress.mp3",
     nullptr,
     1},
    {DressupView::Hair,
     5,
     nullptr,
     "earmake.plist",
     {1, 0.5f},
     {{DressupView::HairEffect, {399, 904}}},
     1,
     true,
     "earringclick.mp3",
     nullptr,
     2},
    {DressupView::Earrings,
     6,
     &EarringsSliderVal, // the stored colour, so it does not jump between here and the final scene
     "earringpartical.plist",
     {0.5f, 0.5f},
     {{DressupView::EarringEffect, {348, 778}}, {DressupView::SecondEarringEffect, {455, 780}}},
     2,
     false,
     "UseDress.mp3",
     &EarringsSliderVal,
     6},
    {DressupView::Necklace,
     0,
     &NecklessSliderVal,
     "touch_tool.plist",
     {2, 2},
     {{DressupView::NecklaceEffect, {400, 723}}},
     1,
     false,
     "necklessparticle.mp3",
     &NecklessSliderVal,
     3},
    {DressupView::Bindi,
     0,
     &BindiSliderVal,
     "BindiStar.plist",
     {0.5f, 0.5f},
     {{DressupView::BindiEffect, {401, 834}}},
     1,
     false,
     "earringclick.mp3",
     &BindiSliderVal,
     5},
    {DressupView::NoseRing,
     0,
     &NoseRingSliderVal, // the stored colour, as for the earrings
     "NoseRingPlst.plist",
     {0.3f, 0.3f},
     {{DressupView::kNoseRingEffect, {418, 783}}},
     1,
     false,
     "UseDress.mp3",
     &NoseRingSliderVal,
     7},
};
static_assert(std::size(kBehaviour) == DressupView::kCatalogues);

constexpr Vec2 kWornAt{458, 487}; // in the character layer, not scaled
constexpr int kEffectZ = 150;

const CatalogueData& catalogueOf(int category) {
    return kCatalogueRows[category - 1];
}
const BehaviourRow& behaviourOf(int category) {
    return kBehaviour[category - 1];
}

} // namespace

void DressupView::setSidePanel() {
    panels_ = std::make_unique<SidePanels>(*this, SidePanelScene::Dressup, sx_, sy_);
    panels_->setEventTarget([this](ui::Button* b, ui::Button::TouchEventType t) { event(b, t); });
    for (int n = 1; n <= kPanels; ++n) panels_->addPanel();
    for (const CatalogueData& c : kCatalogueRows)
        panels_->addCatalogue(c.category, {c.category, c.cellPictures, c.unlocks});
    panels_->attachSlider(slider_.get());
}

// Cells under a shown badge are not applied; a badge of an element still 0 unlocks its cell for good
// and asks the host for a rewarded video (both in SidePanels::event).
void DressupView::event(ui::Button* sender, ui::Button::TouchEventType type) {
    if (auto applied = panels_->event(sender, type)) applyCell(applied->category, applied->cell);
}

void DressupView::applyCell(int category, int cell) {
    const CatalogueData& data = catalogueOf(category);
    const BehaviourRow& row = behaviourOf(category);

    if (cell != 0) slideNextButtonIn();
    panelItemTapSound();
    if (row.sliderValue) {
        sliderCategory_ = category;
        SliderManage();
    }

    // The worn picture.
    if (SpriteWithHue* old = worn_[category]) old->removeFromParent();
    auto s = SpriteWithHue::create(cell == 0 ? std::string(data.wornNone) : cellPictureName(data.worn, cell));
    s->setPosition(kWornAt);
    s->setHue(row.hueFrom ? hueForValue(*row.hueFrom) : 0);
    worn_[category] = character_->addChild(std::move(s), row.z);
    if (category == Dress) dresscheck = cell != 0 ? 1 : 0;

    if (cell != 0 || row.effectOnNone) {
        replaceEffects(category);
        lastEffectCategory_ = row.lastEffect;
    }
    playSound(row.sound);
    *data.selector = cell;
}

void DressupView::replaceEffects(int category) {
    const BehaviourRow& row = behaviourOf(category);
    for (int i = 0; i < row.spotCount; ++i) {
        const EffectSpot& spot = row.spots[i];
        if (ParticleSystem* old = effects_[spot.slot]) old->removeFromParent();
        auto effect = ParticleSystem::create(row.effect);
        effect->setScale(row.effectScale.x * sx_, row.effectScale.y * sy_);
        effect->setPosition(spot.at.x * sx_, spot.at.y * sy_);
        effects_[spot.slot] = addChild(std::move(effect), kEffectZ);
    }
}

// The target is the jewellery just put on, which is the shown panel's in normal play. (A cell tapped in
// a panel that is still sliding out after the category changed must not leave the slider pointing at
// another catalogue's item.)
void DressupView::SliderManage() {
    if (sliderCategory_ < 1 || sliderCategory_ > kCatalogues) return;
    const BehaviourRow& row = behaviourOf(sliderCategory_);
    if (!row.sliderValue) return;
    slider_->SliderManage({&worn_[sliderCategory_], row.sliderValue});
}
