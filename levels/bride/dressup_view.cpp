#include "levels/bride/dressup_view.h"

#include <iterator>
#include <string>

#include "app/globals.h"
#include "app/platform_bridge.h"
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
constexpr const char* kMatPicture = "dressup_mat.png";
constexpr Vec2 kMatAt{384, -70};       // scaled
constexpr Vec2 kCharacterAt{384, 452}; // scaled, then 70 lower unscaled; the layer's centre
constexpr float kCharacterDrop = 70;
constexpr Size kCharacterSize = kDesignSize;
constexpr const char* kBridePicture = "dress_char.png";
constexpr Vec2 kWornAt{458, 487}; // in the character layer, not scaled
constexpr Vec2 kFaceAt{403, 852}; // in the character layer, not scaled
constexpr float kFaceScale = 0.31f;
constexpr Vec2 kSliderInAt{170, 400}; // scaled
constexpr int kControlsZ = 15;
constexpr const char* kNextPicture = "GroomBtn.png";
constexpr Vec2 kNextParkedAt{1100, 780}; // top row: off screen to the right
constexpr Vec2 kNextInAt{670, 870};      // scaled, without the top-row offset
constexpr Vec2 kMarkerInAt{700, 850};    // scaled
constexpr double kNextSlideSeconds = 1;
const int kNextLevel = levelNoOf(nextScene(SceneId::BrideDressup).value());

// The makeup carried over (in the character layer at kFaceAt, scale kFaceScale, z 0, in this order):
// the item with the selector's number when the selector is not 0 and its flag (if any) is 1, else the
// fallback ("" for an empty sprite). Hue sprites take their hue from `hueFrom`.
struct MakeupRow {
    DressupView::MakeupItem item;
    const char* pattern; // null: always the fallback
    const int* selector;
    const int* done;
    const char* otherwise;
    bool hue;
    const int* hueFrom;
};
constexpr MakeupRow kMakeup[] = {
    {DressupView::EyeShadow, "make_use_eyeshade_%d.png", &EYESHADOWNO, &EYESHADOWDONE, "", false, nullptr},
    {DressupView::EyeWhites, nullptr, nullptr, nullptr, "makeup_def_whiteeye.png", false, nullptr},
    {DressupView::Eyes, "make_use_eyeball_%d.png", &EYEBALLNO, nullptr, "makeup_def_eyeball.png", false,
     nullptr},
    {DressupView::DefaultMascara, nullptr, nullptr, nullptr, "makeup_def_maskara.png", true,
     &EyebrowSliderVal},
    {DressupView::Mascara, "make_use_maskara_%d.png", &MASKARA, &MASKARADONE, "MakeupDmyBlank.png", true,
     &MaskaraSliderVal},
    {DressupView::Eyebrows, "make_use_eyebrow_%d.png", &EYEBROWNO, &EYEBROWDONE, "makeup_def_eyebrow.png",
     false, nullptr},
    {DressupView::Blusher, "make_use_blush_%d.png", &BLUSHERNO, &BLUSHERDONE, "", false, nullptr},
    {DressupView::Lips, "make_use_lips_%d.png", &LIPSNO, &LIPSDONE, "makeup_def_lips.png", false, nullptr},
};
static_assert(std::size(kMakeup) == DressupView::kMakeupItems);

// The worn items at creation (hue sprites in the character layer at kWornAt, in this order after the
// makeup). The dress is never restored: it always starts as the default.
struct WornRow {
    DressupView::Category category;
    const char* pattern; // null: always the default
    const int* selector;
    const char* ifNone;
    int z;
    const int* hueFrom;
};
constexpr WornRow kWorn[] = {
    {DressupView::Necklace, "dress_use_neckless_%d.png", &NECKLESSNO, "MakeupDmyBlank.png", 6,
     &NecklessSliderVal},
    {DressupView::Hair, "dress_use_hair_%d.png", &HAIRNO, "dress_def_hair.png", 5, &HairSliderVal},
    {DressupView::Earrings, "dress_use_earring_%d.png", &EARRINGNO, "MakeupDmyBlank.png", 6,
     &EarringsSliderVal},
    {DressupView::Dress, nullptr, nullptr, "dress_def_dress.png", 0, &DressSliderVal},
    {DressupView::NoseRing, "dress_use_NoseRing_%d.png", &NoseRingNO, "MakeupDmyBlank.png", 0,
     &NoseRingSliderVal},
    {DressupView::Bindi, "dress_use_Bindi_%d.png", &BINDINO, "MakeupDmyBlank.png", 6, &BindiSliderVal},
};
static_assert(std::size(kWorn) == DressupView::kCatalogues);

std::string pictureFor(const MakeupRow& row) {
    return chosenPicture(row.pattern, row.selector, row.done, row.otherwise);
}
std::string pictureFor(const WornRow& row) {
    return chosenPicture(row.pattern, row.selector, nullptr, row.ifNone);
}

// --- Category menu --------------------------------------------------------------------------------------

// Buttons "Main_Button_<n>.png" at (x sx, y sy - I5Height). Folded, all sit under button 1; buttons 5 to 7
// travel through the corner on their way.
constexpr Vec2 kFoldedAt{70, 440};
constexpr Vec2 kCornerAt{70, 80};
struct MenuRow {
    int button;
    Vec2 unfolded;
    bool viaCorner;
};
constexpr MenuRow kMenu[] = {
    {2, {70, 320}, false}, {3, {70, 200}, false}, {4, {70, 80}, false},
    {5, {175, 80}, true},  {6, {280, 80}, true},  {7, {385, 80}, true},
};
static_assert(std::size(kMenu) == DressupView::kCategoryButtons - 1);
constexpr double kFoldSeconds = 1;
constexpr double kFoldToCorner = 0.2, kFoldFromCorner = 0.8;
constexpr double kUnfoldToCorner = 0.7, kUnfoldFromCorner = 0.3;
constexpr int kMenuButtonZ = 2;
constexpr float kBreathScale = 0.85f;
constexpr double kBreathSeconds = 0.9;
constexpr float kMenuSettleSeconds = 1;

} // namespace

std::unique_ptr<Scene> DressupView::createScene() {
    return createSceneWith<DressupView>();
}

std::vector<std::string> DressupView::lookPictures() {
    std::vector<std::string> files;
    for (const MakeupRow& row : kMakeup) files.push_back(pictureFor(row));
    for (const WornRow& row : kWorn) files.push_back(pictureFor(row));
    return files;
}

Sprite* DressupView::categoryButton(int number) const {
    return number >= 1 && number <= kCategoryButtons ? buttons_[number - 1] : nullptr;
}

// --- Creation ---------------------------------------------------------------------------------------------

bool DressupView::init() {
    // 1. Textures nobody uses any more go; scene factors, the settings panel and the photo, touches.
    Director::instance().textureCache().removeUnusedTextures();
    beginActivity(*this, ActivityScene::Dressup);

    // 3. Background, photo backdrop, mat, the bride with her makeup and worn items.
    background_ = addBackground(kBackgroundPicture);
    photo_->addBackdrop();
    Sprite* mat = addChild(Sprite::create(kMatPicture));
    mat->setPosition(kMatAt.x * sx_, kMatAt.y * sy_);
    addCharacter();

    // 4. The hue slider, off screen.
    slider_ = std::make_unique<HueSlider>(*this, sx_, sy_, kSliderInAt);
    slider_->create([this](ui::Slider* s, ui::Slider::EventType t) { slevent(s, t); });

    // 5. The category menu, folded.
    addCategoryButtons();

    // 6. Side panels and catalogues, then the settings panel and the next button.
    setSidePanel();
    setSettingPanel();

    // 7. The flash; the side panels out when the settings panel opens or a photo starts; what the
    // photo must not show (every item effect still on screen, not only the latest).
    photo_->addFlash();
    sendPanelsOutForControls();
    std::vector<Node*> controls(buttons_.begin(), buttons_.end());
    controls.push_back(next_);
    hideFromPhoto(std::move(controls), effects_);

    // 8. Back key; the squash every activity scene gets.
    return finishActivity(*background_);
}

void DressupView::addCharacter() {
    auto layer = std::make_unique<Layer>();
    layer->setContentSize(kCharacterSize);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setIgnoreAnchorPointForPosition(false); // placed by its centre
    layer->setPosition(kCharacterAt.x * sx_, kCharacterAt.y * sy_ - kCharacterDrop);
    character_ = addChild(std::move(layer));

    bride_ = character_->addChild(Sprite::create(kBridePicture));
    bride_->setPosition(kWornAt);

    for (const MakeupRow& row : kMakeup) {
        const std::string picture = pictureFor(row);
        std::unique_ptr<Sprite> s;
        if (row.hue) {
            auto h = SpriteWithHue::create(picture);
            h->setHue(row.hueFrom ? hueForValue(*row.hueFrom) : 0);
            s = std::move(h);
        } else {
            s = picture.empty() ? Sprite::createEmpty() : Sprite::create(picture);
        }
        s->setPosition(kFaceAt);
        s->setScale(kFaceScale);
        makeup_[row.item] = character_->addChild(std::move(s));
    }

    for (const WornRow& row : kWorn) {
        auto s = SpriteWithHue::create(pictureFor(row));
        s->setPosition(kWornAt);
        s->setHue(hueForValue(*row.hueFrom));
        worn_[row.category] = character_->addChild(std::move(s), row.z);
    }
    DRESSNO = 0; // the default dress is what she wears now, so it is what the final scene shows
}

void DressupView::addCategoryButtons() {
    const Vec2 folded{kFoldedAt.x * sx_, kFoldedAt.y * sy_ - I5Height};
    for (int n = 1; n <= kCategoryButtons; ++n) {
        Sprite* b = addChild(Sprite::create("Main_Button_" + std::to_string(n) + ".png"));
        b->setPosition(folded);
        b->setScale(sx_, sy_);
        buttons_[n - 1] = b;
    }
    Sprite* menu = buttons_[0];
    reorderChild(menu, kMenuButtonZ);
    menu->runAction(repeatForever(sequence(scaleTo(kBreathSeconds, kBreathScale * sx_, kBreathScale * sy_),
                                           scaleTo(kBreathSeconds, sx_, sy_))));
}

// --- Touch began ----------------------------------------------------------------------------------------

bool DressupView::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    // Outside photo mode the settings panel, then these, then the camera; the photo frame always.
    touchControls(p, [&] {
        // Next button: off screen until the first item is worn, so it can only be hit after that.
        if (next_->getBoundingBox().containsPoint(p)) tapNextButton();
        // Category buttons 2 to 7, while the menu is open and settled.
        for (int n = 2; n <= kCategoryButtons; ++n)
            if (buttons_[n - 1]->getBoundingBox().containsPoint(p) && !categoryLock_ && menuSettled_ &&
                menuFlag_ == 1)
                tapCategoryButton(n);
        // Button 1 folds and unfolds the menu.
        if (buttons_[0]->getBoundingBox().containsPoint(p) && !categoryLock_) tapMenuButton();
    });
    return true;
}

void DressupView::tapNextButton() {
    runNextLevelSequence(*panel_, nextAvailable(), *background_, kNextLevel,
                         [] { kivShowInterstitialAds(); });
}

void DressupView::tapCategoryButton(int number) {
    pressCategoryButton(buttons_[number - 1]);
    currentCategory_ = number - 1;
    lockCategories();
    outSidePanel();
    playSound("closecamera.mp3");
    foldMenu();
}

void DressupView::tapMenuButton() {
    Sprite* menu = buttons_[0];
    menu->stopAllActions(); // the breathing ends for good
    pressCategoryButton(menu);
    lockCategories();
    currentCategory_ = kMenuCategory;
    if (menuFlag_ == 1)
        foldMenu();
    else if (menuFlag_ == 0)
        unfoldMenu();
    scheduleOnce(
        "mainbtnisset", [this](float dt) { mainbtnisset(dt); }, kMenuSettleSeconds);
    tooltapSound();
    outSidePanel();
}

void DressupView::foldMenu() {
    menuFlag_ = 0;
    const auto at = [this](Vec2 d) { return Vec2{d.x * sx_, d.y * sy_ - I5Height}; };
    for (const MenuRow& row : kMenu) {
        Sprite* b = buttons_[row.button - 1];
        if (row.viaCorner)
            b->runAction(
                sequence(moveTo(kFoldToCorner, at(kCornerAt)), moveTo(kFoldFromCorner, at(kFoldedAt))));
        else
            b->runAction(moveTo(kFoldSeconds, at(kFoldedAt)));
    }
}

void DressupView::unfoldMenu() {
    menuFlag_ = 1;
    const auto at = [this](Vec2 d) { return Vec2{d.x * sx_, d.y * sy_ - I5Height}; };
    for (const MenuRow& row : kMenu) {
        Sprite* b = buttons_[row.button - 1];
        if (row.viaCorner)
            b->runAction(sequence(moveTo(kUnfoldToCorner, at(kCornerAt)),
                                  moveTo(kUnfoldFromCorner, at(row.unfolded))));
        else
            b->runAction(moveTo(kFoldSeconds, at(row.unfolded)));
    }
}

// The first item other than a default brings the next button in from the right, for good.
void DressupView::slideNextButtonIn() {
    if (firstItemWorn_) return;
    firstItemWorn_ = true;
    next_->runAction(easeBackInOut(moveTo(kNextSlideSeconds, {kNextInAt.x * sx_, kNextInAt.y * sy_})));
    if (Sprite* marker = panel_->marker())
        marker->runAction(
            easeBackInOut(moveTo(kNextSlideSeconds, {kMarkerInAt.x * sx_, kMarkerInAt.y * sy_})));
}

// --- Scheduled steps
// ----------------------------------------------------------------------------------------

void DressupView::mainbtnisset(float) {
    if (menuFlag_ == 0 || menuFlag_ == 1) menuSettled_ = menuFlag_ == 1;
}

// --- Settings panel, tap sounds, photo -------------------------------------------------------------------

void DressupView::setSettingPanel() {
    panel_->onClosed = [this] {
        // Closing ends button 1's breathing; it rests at its own scale rather than wherever the
        // breath was cut.
        buttons_[0]->stopAllActions();
        buttons_[0]->setScale(sx_, sy_);
    };
    panel_->setSettingPanel();

    next_ = addChild(Sprite::create(kNextPicture), kControlsZ);
    next_->setPosition(panel_->topRow(kNextParkedAt));
    next_->setScale(sx_, sy_);
}
