#include "levels/groom/groom_dressup_view.h"

#include <iterator>
#include <string>

#include "app/globals.h"
#include "common/catalogue.h"
#include "common/design_space.h"
#include "common/dressup_level_end.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

// --- Layout -------------------------------------------------------------------------------------------

constexpr const char* kBackgroundPicture = "dressupbg.png";
constexpr Vec2 kGroomAt{374, 402}; // scaled; the groom and everything he wears
constexpr const char* kGroomPicture = "Groom_Character.png";
constexpr Vec2 kSliderInAt{170, 400}; // scaled
constexpr int kControlsZ = 15;
constexpr const char* kNextPicture = "couple_btn.png";
constexpr const char* kNextEffect = "Attension.plist";
constexpr Vec2 kNextEffectAt{70, 61};    // in the button's own space
constexpr Vec2 kNextParkedAt{1100, 880}; // top row: off screen to the right
constexpr double kNextSlideSeconds = 1;
const int kNextLevel = levelNoOf(nextScene(SceneId::GroomDressup).value());
constexpr int kEffectZ = 150;

// One row per catalogue: its button (scaled, no top-row offset), pictures, the worn picture at the
// start and for cell 0, selector, unlocks; then what an applied cell does.
struct CatalogueData {
    GroomDressupView::Category category;
    const char* buttonPicture;
    Vec2 buttonAt;
    const char* cellPictures; // cells 1 to 8
    const char* worn;         // cell i >= 1
    const char* wornAtStart;  // whatever the selector says
    const char* wornNone;     // cell 0
    int* selector;
    int* unlocks;
    int* hueFrom; // null: its own colours; else also the hue slider's global
    const char* effect;
    Vec2 effectAt;
    const char* sound;
    int lastEffect;
    float nextY; // where the next button comes to when this catalogue is used first (top row)
};
constexpr CatalogueData kCatalogueRows[] = {
    {GroomDressupView::Outfit,
     "Groom_Main_Button_2.png",
     {70, 120},
     "Groomdress_side_dress_%d.png",
     "GroomDress_Use_%d.png",
     "GroomDress_Use_1.png",
     "GroomDress_Use_1.png",
     &GROOMDRESSNO,
     GroomDressvideoadd,
     nullptr,
     "Dressup.plist",
     {374, 447},
     "UseDress.mp3",
     1,
     850},
    {GroomDressupView::Turban,
     "Groom_Main_Button_3.png",
     {70, 240},
     "Groomdress_side_Turban_%d.png",
     "GroomDress_Turban_%d.png",
     "GroomDress_Turban_1.png",
     "MakeupDmyBlank.png",
     &TurbanNO,
     GroomTurbanvideoadd,
     &TurbanSliderVal,
     "new_p_5.plist",
     {396, 896},
     "earringclick.mp3",
     5,
     880},
};
static_assert(std::size(kCatalogueRows) == GroomDressupView::kCatalogues);
constexpr float kNextInX = 680;
constexpr int kCellShownAtStart = 1; // the cell whose picture every visit starts with

const CatalogueData& catalogueOf(int category) {
    return kCatalogueRows[category - 1];
}

} // namespace

std::unique_ptr<Scene> GroomDressupView::createScene() {
    return createSceneWith<GroomDressupView>();
}

// --- Creation ---------------------------------------------------------------------------------------------

bool GroomDressupView::init() {
    Director::instance().textureCache().removeUnusedTextures();
    beginActivity(*this, ActivityScene::GroomDressup);

    // Background, photo backdrop, the groom in outfit 1 and turban 1 (all scene children, equal z, so
    // they draw in the order added).
    background_ = addBackground(kBackgroundPicture);
    photo_->addBackdrop();
    const auto dress = [this](const std::string& picture, int hueFrom) {
        auto s = SpriteWithHue::create(picture);
        s->setPosition(kGroomAt.x * sx_, kGroomAt.y * sy_);
        s->setScale(sx_, sy_);
        s->setHue(hueForValue(hueFrom));
        return addChild(std::move(s));
    };
    groom_ = dress(kGroomPicture, 0);
    // The choice the final scene reads is the one shown: outfit 1 and turban 1 again.
    for (const CatalogueData& c : kCatalogueRows) {
        worn_[c.category] = dress(c.wornAtStart, c.hueFrom ? *c.hueFrom : 0);
        *c.selector = kCellShownAtStart;
    }

    slider_ = std::make_unique<HueSlider>(*this, sx_, sy_, kSliderInAt);
    slider_->create([this](ui::Slider* s, ui::Slider::EventType t) { slevent(s, t); });

    for (const CatalogueData& c : kCatalogueRows) {
        Sprite* b = addChild(Sprite::create(c.buttonPicture));
        b->setPosition(c.buttonAt.x * sx_, c.buttonAt.y * sy_);
        b->setScale(sx_, sy_);
        buttons_[c.category] = b;
    }

    setSidePanel();
    setSettingPanel();

    photo_->addFlash();
    sendPanelsOutForControls();
    hideFromPhoto({buttons_[Outfit], buttons_[Turban], next_}, effects_); // and both catalogues' sparkles
    return finishActivity(*background_);
}

void GroomDressupView::setSidePanel() {
    panels_ = std::make_unique<SidePanels>(*this, SidePanelScene::GroomDressup, sx_, sy_);
    panels_->setEventTarget([this](ui::Button* b, ui::Button::TouchEventType t) { event(b, t); });
    for (int n = 1; n <= kPanels; ++n) panels_->addPanel();
    for (const CatalogueData& c : kCatalogueRows)
        panels_->addCatalogue(c.category, {c.category, c.cellPictures, c.unlocks});
    panels_->attachSlider(slider_.get());
}

// --- Touch began ----------------------------------------------------------------------------------------

bool GroomDressupView::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    // Outside photo mode the settings panel, then these, then the camera; the photo frame always.
    touchControls(p, [&] {
        // Next button: off screen until the first item is worn.
        if (next_->getBoundingBox().containsPoint(p)) tapNextButton();
        // The two category buttons, always in place.
        for (Category c : {Outfit, Turban})
            if (buttons_[c]->getBoundingBox().containsPoint(p) && !categoryLock_) tapCategoryButton(c);
    });
    return true;
}

void GroomDressupView::tapNextButton() {
    runNextLevelSequence(*panel_, nextAvailable(), *background_, kNextLevel, nullptr);
}

void GroomDressupView::tapCategoryButton(Category c) {
    pressCategoryButton(buttons_[c]);
    lockCategories();
    currentCategory_ = c;
    tooltapSound();
    outSidePanel();
}

// --- Catalogues
// ---------------------------------------------------------------------------------------------

// Cells under a shown badge are not applied; a badge of an element still 0 unlocks its cell for good
// and asks the host for a rewarded video (both in SidePanels::event).
void GroomDressupView::event(ui::Button* sender, ui::Button::TouchEventType type) {
    if (auto applied = panels_->event(sender, type)) applyCell(applied->category, applied->cell);
}

void GroomDressupView::applyCell(int category, int cell) {
    const CatalogueData& c = catalogueOf(category);
    if (cell != 0) slideNextButtonIn(c.nextY);
    panelItemTapSound();
    if (c.hueFrom) SliderManage();

    // The new picture goes on top of everything the groom wears (equal z, added last).
    if (SpriteWithHue* old = worn_[category]) old->removeFromParent();
    auto s = SpriteWithHue::create(cell == 0 ? std::string(c.wornNone) : cellPictureName(c.worn, cell));
    s->setPosition(kGroomAt.x * sx_, kGroomAt.y * sy_);
    s->setScale(sx_, sy_);
    s->setHue(c.hueFrom ? hueForValue(*c.hueFrom) : 0);
    worn_[category] = addChild(std::move(s));
    if (category == Outfit) dresscheck = cell != 0 ? 1 : 0;

    if (cell != 0) {
        if (ParticleSystem* old = effects_[category]) old->removeFromParent();
        auto effect = ParticleSystem::create(c.effect);
        effect->setScale(sx_, sy_);
        effect->setPosition(c.effectAt.x * sx_, c.effectAt.y * sy_);
        effects_[category] = addChild(std::move(effect), kEffectZ);
        lastEffectCategory_ = c.lastEffect;
    }
    playSound(c.sound);
    *c.selector = cell;
}

// The first item other than a default brings the next button in, for good; its height tells which
// catalogue was used first.
void GroomDressupView::slideNextButtonIn(float y) {
    if (firstItemWorn_) return;
    firstItemWorn_ = true;
    next_->runAction(easeBackInOut(moveTo(kNextSlideSeconds, panel_->topRow({kNextInX, y}))));
}

void GroomDressupView::SliderManage() {
    slider_->SliderManage({&worn_[Turban], catalogueOf(Turban).hueFrom});
}

// --- Settings panel, tap sounds, photo -------------------------------------------------------------------

void GroomDressupView::setSettingPanel() {
    panel_->setSettingPanel();

    next_ = addChild(Sprite::create(kNextPicture), kControlsZ);
    next_->setPosition(panel_->topRow(kNextParkedAt));
    next_->setScale(panel_->m());
    auto attention = ParticleSystem::create(kNextEffect);
    attention->setPosition(kNextEffectAt);
    next_->addChild(std::move(attention));
}
