#include "levels/final/ready_view.h"

#include <string>

#include "app/globals.h"
#include "common/catalogue.h"
#include "common/design_space.h"
#include "common/hue_slider.h"
#include "common/scene_factory.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/particle_system.h"

using namespace engine;

namespace {

// The picture in slot 0 is the one init shows. onTouchBegan steps through the rest with a number
// counted from 1, so picture n sits in slot n - 1.
constexpr const char* kBackgroundPictures[ReadyView::kBackgrounds] = {"dressupbg.png", "ex_bg_1.png",
                                                                      "ex_bg_2.png", "ex_bg_3.png"};

// Particle effects, scaled (sx, sy) at scaled positions; all but the sparkles lie far off screen.
struct EffectRow {
    const char* file;
    Vec2 at;
};
constexpr EffectRow kEffects[] = {
    {"p_view_2.plist", {390, 1024}},   {"p_view_3.plist", {390, 1024}},
    {"p_view_4.plist", {390, 1024}},   {"p_view_6.plist", {390, 11120}},
    {"p_view_5.plist", {390, 11120}},  {"p_view_7.plist", {390, -11120}},
    {"p_view_8.plist", {390, -11120}}, {"p_view_1.plist", {-1111390, -11120}},
};

// A worn or made-up picture chosen from the look globals: the item `pattern` with the selector's number
// when the selector is not 0 and its completion flag (if any) is 1, otherwise `otherwise` ("" for an
// empty sprite). Hue sprites take their hue from `hueFrom` (none: their own colours).
enum class Kind { Plain, Hue };
// Rows hold the addresses of globals, not their values, so a constexpr table still yields the
// current look each time it is read.
struct LookRow {
    const char* pattern; // null: always `otherwise`
    const int* selector;
    // Null where the selector alone decides, as for the eyeballs and the worn items.
    const int* done;
    const char* otherwise;
    Kind kind;
    // Points at a raw slider value, which hueForValue turns into a hue.
    const int* hueFrom;
    // Used by addBride alone; addGroom adds its sprites without it.
    int z;
};

constexpr Vec2 kFaceAt{403, 852}; // in the bride layer, not scaled
constexpr float kFaceScale = 0.31f;
constexpr Vec2 kWornAt{458, 487}; // in the bride layer, not scaled

// One row per bride picture after the body, in adding order (ReadyView::BrideItem order). The first
// eight are face pictures at kFaceAt, the rest worn items at kWornAt.
constexpr int kFaceRows = 8;
// Order matters twice: row i fills brideItems_[i + 1], and the row's index against kFaceRows
// decides its position and scale. A new face row must go among the first rows and raise kFaceRows
// too. Hair at z 5 covers the face and dress at 0, while necklace, earrings and bindi at 6 lie
// over the hair.
constexpr LookRow kBrideRows[] = {
    {"make_use_eyeshade_%d.png", &EYESHADOWNO, &EYESHADOWDONE, "", Kind::Plain, nullptr, 0},
    {nullptr, nullptr, nullptr, "makeup_def_whiteeye.png", Kind::Plain, nullptr, 0},
    {"make_use_eyeball_%d.png", &EYEBALLNO, nullptr, "makeup_def_eyeball.png", Kind::Plain, nullptr, 0},
    {nullptr, nullptr, nullptr, "makeup_def_maskara.png", Kind::Hue, &MaskaraSliderVal, 0},
    {"make_use_maskara_%d.png", &MASKARA, &MASKARADONE, "MakeupDmyBlank.png", Kind::Hue, &MaskaraSliderVal,
     0},
    {"make_use_eyebrow_%d.png", &EYEBROWNO, &EYEBROWDONE, "makeup_def_eyebrow.png", Kind::Plain, nullptr, 0},
    {"make_use_blush_%d.png", &BLUSHERNO, &BLUSHERDONE, "", Kind::Plain, nullptr, 0},
    {"make_use_lips_%d.png", &LIPSNO, &LIPSDONE, "makeup_def_lips.png", Kind::Plain, nullptr, 0},
    {"dress_use_neckless_%d.png", &NECKLESSNO, nullptr, "MakeupDmyBlank.png", Kind::Hue, &NecklessSliderVal,
     6},
    {"dress_use_hair_%d.png", &HAIRNO, nullptr, "dress_def_hair.png", Kind::Hue, &HairSliderVal, 5},
    {"dress_use_earring_%d.png", &EARRINGNO, nullptr, "MakeupDmyBlank.png", Kind::Hue, &EarringsSliderVal, 6},
    {"dress_use_NoseRing_%d.png", &NoseRingNO, nullptr, "MakeupDmyBlank.png", Kind::Hue, &NoseRingSliderVal,
     0},
    {"dress_use_dress_%d.png", &DRESSNO, nullptr, "dress_def_dress.png", Kind::Hue, nullptr,
     0}, // own colours
    {"dress_use_Bindi_%d.png", &BINDINO, nullptr, "MakeupDmyBlank.png", Kind::Hue, &BindiSliderVal, 6},
};
// The body has no row, hence one less than the enum. This checks the count but not the order, so
// two swapped rows would still compile.
static_assert(std::size(kBrideRows) == ReadyView::kBrideItems - 1);

// The groom, scene children at (527, 409) scaled, scale (sx, sy).
constexpr Vec2 kGroomAt{527, 409};
// Each row must stay Kind::Hue, because addGroom casts every sprite to SpriteWithHue.
constexpr LookRow kGroomRows[] = {
    {nullptr, nullptr, nullptr, "Groom_Character.png", Kind::Hue, nullptr, 0},
    {"GroomDress_Use_%d.png", &GROOMDRESSNO, nullptr, "GroomDress_Use_1.png", Kind::Hue, nullptr,
     0}, // own colours
    // Turban 0 only ever means the player took it off (it starts at 1): no turban, as the dress-up showed.
    {"GroomDress_Turban_%d.png", &TurbanNO, nullptr, "MakeupDmyBlank.png", Kind::Hue, &TurbanSliderVal, 0},
};
static_assert(std::size(kGroomRows) == ReadyView::kGroomItems);

constexpr Vec2 kBrideLayerAt{290, 370}; // scaled; the layer's centre
constexpr float kBrideLayerScale = 0.85f;
constexpr Vec2 kChangeBackgroundAt{700, 780}; // top row
constexpr int kControlsZ = 15;

// For example, BLUSHERNO 2 with BLUSHERDONE 1 gives "make_use_blush_2.png"; with BLUSHERDONE 0 it
// gives "", which spriteFor turns into an empty sprite.
std::string pictureFor(const LookRow& row) {
    return chosenPicture(row.pattern, row.selector, row.done, row.otherwise);
}

std::unique_ptr<Sprite> spriteFor(const LookRow& row) {
    const std::string picture = pictureFor(row);
    // Only plain rows may resolve to "". The hue branch has no such check, so a hue row needs a
    // real file as its fallback, such as the blank picture.
    if (row.kind == Kind::Plain) return picture.empty() ? Sprite::createEmpty() : Sprite::create(picture);
    auto s = SpriteWithHue::create(picture);
    s->setHue(row.hueFrom ? hueForValue(*row.hueFrom) : 0);
    return s;
}

} // namespace

std::unique_ptr<Scene> ReadyView::createScene() {
    return createSceneWith<ReadyView>();
}

// Reads the same tables as init, so both agree as long as the globals don't change in between. The
// list can hold "" entries, and it leaves out the bride's body and the backdrops, which have no
// rows.
std::vector<std::string> ReadyView::lookPictures() {
    std::vector<std::string> files;
    for (const LookRow& row : kGroomRows) files.push_back(pictureFor(row));
    for (const LookRow& row : kBrideRows) files.push_back(pictureFor(row));
    return files;
}

bool ReadyView::init() {
    Director::instance().textureCache().removeUnusedTextures();
    beginActivity(*this, ActivityScene::Ready);
    const float m = m_;

    background_ = addBackground(kBackgroundPictures[0]);

    for (const EffectRow& e : kEffects) {
        auto effect = ParticleSystem::create(e.file);
        effect->setScale(sx_, sy_);
        effect->setPosition(e.at.x * sx_, e.at.y * sy_);
        addChild(std::move(effect));
    }

    addGroom();
    addBride();

    setSettingPanel();

    changeBackground_ = addChild(Sprite::create("changebg.png"), kControlsZ);
    changeBackground_->setPosition(kChangeBackgroundAt.x * sx_, kChangeBackgroundAt.y * sy_ + I5Height);
    changeBackground_->setScale(m);
    photo_->addFlash();
    photo_->controlsToHide = [this] { return std::vector<Node*>{changeBackground_}; };

    return finishActivity(*background_);
}

void ReadyView::addGroom() {
    for (int i = 0; i < kGroomItems; ++i) {
        auto s = spriteFor(kGroomRows[i]);
        s->setPosition(kGroomAt.x * sx_, kGroomAt.y * sy_);
        s->setScale(sx_, sy_);
        // The cast is unchecked and relies on spriteFor returning a SpriteWithHue for each groom
        // row.
        groomItems_[i] = static_cast<SpriteWithHue*>(addChild(std::move(s)));
    }
}

void ReadyView::addBride() {
    auto layer = std::make_unique<Layer>();
    layer->setContentSize(kDesignSize);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setIgnoreAnchorPointForPosition(false); // placed by its centre
    layer->setPosition(kBrideLayerAt.x * sx_, kBrideLayerAt.y * sy_);
    // Applies to the children as well: a face picture ends up at 0.31 * 0.85 = 0.2635 of its size
    // within the scene.
    layer->setScale(kBrideLayerScale);
    bride_ = addChild(std::move(layer));

    Sprite* body = bride_->addChild(Sprite::create("dress_char.png"));
    body->setPosition(kWornAt.x * sx_, kWornAt.y * sy_);
    brideItems_[Body] = body;
    for (int i = 0; i < static_cast<int>(std::size(kBrideRows)); ++i) {
        const LookRow& row = kBrideRows[i];
        Sprite* s = bride_->addChild(spriteFor(row), row.z);
        if (i < kFaceRows) {
            s->setPosition(kFaceAt);
            s->setScale(kFaceScale);
        } else {
            s->setPosition(kWornAt);
        }
        brideItems_[i + 1] = s;
    }
}

bool ReadyView::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    // Outside photo mode the settings panel, then these, then the camera; the photo frame always.
    touchControls(p, [&] {
        // Change background: 1 -> 2 -> 3 -> 4 -> 1.
        if (changeBackground_->getBoundingBox().containsPoint(p)) {
            TapSound();
            changeBackground_->runAction(pressAction(0.1, m_));
            backgroundIndex_ = backgroundIndex_ % kBackgrounds + 1;
            background_->setTexture(kBackgroundPictures[backgroundIndex_ - 1]);
        }
    });
    return true;
}

void ReadyView::setSettingPanel() {
    panel_->setSettingPanel();
}
