// The makeup level's tables: layout, step bar, catalogues, item effects, hue-slider targets and the
// painted categories. Positions are design units: x is multiplied by sx and y by sy, and the rows that
// say so lift or lower y by a fraction of I5Height, unscaled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/globals.h"
#include "common/design_space.h"
#include "engine/math.h"
#include "levels/makeup/makeup_view.h"
#include "shell/scene_registry.h"

namespace makeup {

using engine::Vec2;

constexpr Vec2 kCentre{384, 512};    // the face, hair and necklace pictures
constexpr Vec2 kOverlayAt{394, 467}; // every other face overlay

// --- Layout, in creation order ------------------------------------------------------------------------

enum class Element {
    Background,
    Backdrop, // the photo's dark backdrop: picture, scale and z are the photo component's
    Face,
    EyeWhites,
    EyeShadowLayers, // the painted categories' layer sets (kPaintedRows)
    Eyes,
    DefaultMascara,
    Eyebrows,
    Lips,
    Necklace,
    Hair,
    Earrings,
    Slider, // the hue slider: place and z are the slider component's
    Bindi,
    NoseRing,
    TargetAreas, // kPaintedRows
    MascaraLayers,
    BlusherLayers,
};
constexpr std::size_t kElementCount = static_cast<std::size_t>(Element::BlusherLayers) + 1;
enum class Kind { Plain, Hue, Special };

struct LayoutRow {
    Element element;
    Kind kind;
    const char* picture; // Special rows: null
    Vec2 at;
    int z;
};

constexpr LayoutRow kLayout[] = {
    {Element::Background, Kind::Plain, "makeupbg.png", kCentre, 0},
    {Element::Backdrop, Kind::Special, nullptr, {}, 0},
    {Element::Face, Kind::Plain, "makeup_char.png", kCentre, 0},
    {Element::EyeWhites, Kind::Plain, "makeup_def_whiteeye.png", kOverlayAt, 0},
    {Element::EyeShadowLayers, Kind::Special, nullptr, {}, 0},
    {Element::Eyes, Kind::Plain, "makeup_def_eyeball.png", kOverlayAt, 5},
    {Element::DefaultMascara, Kind::Plain, "makeup_def_maskara.png", kOverlayAt, 0},
    {Element::Eyebrows, Kind::Plain, "makeup_def_eyebrow.png", kOverlayAt, 5},
    {Element::Lips, Kind::Plain, "makeup_def_lips.png", kOverlayAt, 5},
    {Element::Necklace, Kind::Hue, "MakeupDmyBlank.png", kCentre, 5},
    {Element::Hair, Kind::Hue, "makeup_def_hair.png", kCentre, 6},
    {Element::Earrings, Kind::Hue, "MakeupDmyBlank.png", kOverlayAt, 11},
    {Element::Slider, Kind::Special, nullptr, {}, 0},
    {Element::Bindi, Kind::Hue, "MakeupDmyBlank.png", kOverlayAt, 8},
    {Element::NoseRing, Kind::Hue, "MakeupDmyBlank.png", kOverlayAt, 9},
    {Element::TargetAreas, Kind::Special, nullptr, {}, 0},
    {Element::MascaraLayers, Kind::Special, nullptr, {}, 0},
    {Element::BlusherLayers, Kind::Special, nullptr, {}, 0},
};

// Six full turns: the bindi's starting hue changes nothing, as any whole number of turns.
constexpr float kBindiStartHue = 6 * 3.14159265358979f;

// --- Step bar and arrows --------------------------------------------------------------------------------

constexpr const char* kStepBarPicture = "makeup_panel.png";
constexpr Vec2 kStepBarAt{384, 10};
constexpr float kStepBarScaleY = 1.8f; // times sy
constexpr int kStepBarZ = 10;

struct ArrowRow {
    Vec2 at; // y lowered by I5Height / kArrowLowering
    Vec2 anchor;
    bool mirrored;
    uint8_t opacity;
};
constexpr const char* kArrowPicture = "next_tool_arrow.png";
constexpr ArrowRow kNextArrow{{680, 90}, {0, 0.5f}, false, 255};
constexpr ArrowRow kPreviousArrow{{90, 90}, {1, 0.5f}, true, 150};
constexpr float kArrowLowering = 1.6f;
constexpr int kArrowZ = 15;
constexpr double kArrowGrowDelay = 0.8, kArrowGrowSeconds = 0.5;
constexpr uint8_t kArrowOn = 255, kArrowDim = 150;

struct ToolRow {
    const char* picture;
    Vec2 anchor;
};
constexpr ToolRow kStepToolRows[MakeupView::kStepTools] = {
    {"btmtool1_eyebrow.png", {0.2f, 0.2f}},   {"btmtool2_blusherbox.png", {0.5f, 0.5f}},
    {"btmtool3_eyeshade.png", {0.5f, 0.5f}},  {"btmtool4_maskarabottel.png", {0.5f, 0.5f}},
    {"btmtool6_lips.png", {0.5f, 0.5f}},      {"btmtool7_eyeball.png", {0.5f, 0.5f}},
    {"btmtool8_hair.png", {0.5f, 0.5f}},      {"btmtool9_earring.png", {0.5f, 0.5f}},
    {"btmtool10_neckless.png", {0.5f, 0.5f}}, {"btmtool11_Bindi.png", {0.5f, 0.5f}},
    {"btmtool12_NoseRing.png", {0.5f, 0.5f}},
};
constexpr ToolRow kBrushToolRows[MakeupView::kBrushTools] = {
    {"btmtool2_blushbrush.png", {0.5f, 0.5f}},
    {"btmtool3_eyeshadebrush.png", {0.5f, 0.5f}},
    {"btmtool4_maskarabrush.png", {0.5f, 0.5f}},
};
constexpr Vec2 kToolWaiting{384, -500}; // below the screen
constexpr int kToolZ = 10;

// Tools in the step-bar table: step tools by their number 1 to 11, brush tools as kBrush + 1 to 3.
constexpr int kBrush = 100;
struct BarPlace {
    int tool;
    Vec2 place; // y lowered by I5Height / kToolLowering
    Vec2 exitByNext, exitByPrevious;
};
struct BarStepRow {
    int count;
    BarPlace tools[2];
};
// Step 0 is never left by the previous arrow, nor step 10 by the next one: kNever marks those exits.
constexpr Vec2 kNever = kToolWaiting;
constexpr BarStepRow kStepBar[MakeupView::kLastStep + 1] = {
    {1, {{1, {330, 83}, {290, -500}, kNever}}},
    {2, {{2, {390, 140}, {390, -500}, {390, -500}}, {kBrush + 1, {410, 80}, {410, -500}, {410, -500}}}},
    {2, {{3, {395, 125}, {395, -500}, {395, -500}}, {kBrush + 2, {400, 70}, {400, -500}, {400, -500}}}},
    {2, {{4, {365, 126}, {365, -500}, {365, -500}}, {kBrush + 3, {390, 131}, {380, -500}, {400, -500}}}},
    {1, {{5, {384, 153}, {384, -500}, {384, -500}}}},
    {1, {{6, {385, 107}, {380, -500}, {385, -500}}}},
    {1, {{7, {380, 100}, {380, -500}, {380, -500}}}},
    {1, {{8, {380, 146}, {380, -500}, {380, -500}}}},
    {1, {{9, {380, 109}, {380, -500}, {380, -500}}}},
    {1, {{10, {380, 127}, {380, -500}, {380, -500}}}},
    {1, {{11, {380, 128}, kNever, {380, -500}}}},
};
constexpr float kToolLowering = 1.2f;
constexpr double kToolEnterDelay = 0.2, kToolMoveSeconds = 0.4;

constexpr float kNavigationLockSeconds = 1, kToolLockSeconds = 1;
constexpr float kRestartScrollDelay = 0.3f;
constexpr double kPressStep = 0.2;
constexpr float kToolPressScale = 1.1f;

// --- Done button ----------------------------------------------------------------------------------------

constexpr const char* kDonePicture = "nextlevel.png";
constexpr Vec2 kDoneAt{710, 850}; // top row
constexpr double kDoneMoveSeconds = 1;
inline const int kNextLevel = levelNoOf(nextScene(SceneId::Makeup).value());
constexpr double kDoneWait = 1, kDoneFadeSeconds = 0.5;

// --- Catalogues -----------------------------------------------------------------------------------------

enum class Apply {
    Swap,    // a plain sprite on the face takes the cell's picture
    Replace, // a hue sprite is replaced by a new one (cell 0: by the default, or taken off)
    Paint,   // the colour is chosen here and painted on with the step's brush
};
struct CatalogueDef {
    int number;
    const char* sidePicture; // cells 1 to 8
    int* unlocks;
    int* selector;
    Apply apply;
    const char* wornPicture; // cells 1 to 8
    const char* defaultWorn; // cell 0; null: the item is taken off
    Vec2 at;                 // Replace rows
    int z, defaultZ;         // Replace rows
    int effectCategory;      // cells 1 to 8: the category of the last item effect
    int* hueFrom;            // null: the item keeps its own colours
    bool slider;             // SliderManage after the tap
};
constexpr CatalogueDef kCatalogueRows[MakeupView::kCatalogues] = {
    {1,
     "make_side_eyebrow_%d.png",
     Eyebrawvideoadd,
     &EYEBROWNO,
     Apply::Swap,
     "make_use_eyebrow_%d.png",
     "makeup_def_eyebrow.png",
     {},
     0,
     0,
     1,
     nullptr,
     false},
    {2,
     "make_side_blush_%d.png",
     Blushervideoadd,
     &BLUSHERNO,
     Apply::Paint,
     nullptr,
     nullptr,
     {},
     0,
     0,
     0,
     nullptr,
     false},
    {3,
     "make_side_eyeshade_%d.png",
     Eyeshadowvideoadd,
     &EYESHADOWNO,
     Apply::Paint,
     nullptr,
     nullptr,
     {},
     0,
     0,
     0,
     nullptr,
     false},
    {4,
     "make_side_maskara_%d.png",
     Maskaravideoadd,
     &MASKARA,
     Apply::Paint,
     nullptr,
     nullptr,
     {},
     0,
     0,
     0,
     nullptr,
     false},
    {5,
     "make_side_lips_%d.png",
     Lipsvideoadd,
     &LIPSNO,
     Apply::Swap,
     "make_use_lips_%d.png",
     "makeup_def_lips.png",
     {},
     0,
     0,
     1,
     nullptr,
     false},
    {6,
     "make_side_eyeball_%d.png",
     Eyeballvideoadd,
     &EYEBALLNO,
     Apply::Swap,
     "make_use_eyeball_%d.png",
     "makeup_def_eyeball.png",
     {},
     0,
     0,
     1,
     nullptr,
     false},
    {7, "make_side_hair_%d.png", Hairvideoadd, &HAIRNO, Apply::Replace, "make_use_hair_%d.png",
     "makeup_def_hair.png", kCentre, 6, 5, 2, nullptr, false},
    {8, "make_side_earring_%d.png", Earringsvideoadd, &EARRINGNO, Apply::Replace, "make_use_earring_%d.png",
     nullptr, kOverlayAt, 7, 0, 3, &EarringsSliderVal, true},
    {9, "make_side_neckless_%d.png", Necklessvideoadd, &NECKLESSNO, Apply::Replace,
     "make_use_neckless_%d.png", nullptr, kCentre, 5, 0, 2, &NecklessSliderVal, true},
    {10, "make_side_Bindi_%d.png", Bindiveoadd, &BINDINO, Apply::Replace, "make_use_Bindi_%d.png", nullptr,
     kOverlayAt, 8, 0, 2, &BindiSliderVal, true},
    {11, "make_side_NoseRing_%d.png", NoseRingvideoadd, &NoseRingNO, Apply::Replace,
     "make_use_NoseRing_%d.png", nullptr, kOverlayAt, 9, 0, 2, &NoseRingSliderVal, true},
};

// Particle effects of the item taps (cells 1 to 8), in the order they are made. A row without a file
// empties its slot.
struct EffectRow {
    int catalogue;
    MakeupView::EffectSlot slot;
    const char* file;
    Vec2 at;
    float scale; // times (sx, sy)
};
constexpr EffectRow kItemEffects[] = {
    {1, MakeupView::FirstSlot, "EyebrawParticle.plist", {268, 606}, 1},
    {1, MakeupView::SecondSlot, "EyebrawParticle.plist", {500, 606}, 1},
    {5, MakeupView::SecondSlot, "HEartPlst.plist", {387, 385}, 1},
    {6, MakeupView::FirstSlot, "earringpartical.plist", {291, 542}, 1},
    {6, MakeupView::SecondSlot, "earringpartical.plist", {488, 543}, 1},
    {7, MakeupView::FirstSlot, "earmake.plist", {376, 808}, 0.5f},
    {8, MakeupView::FirstSlot, "spaparticle.plist", {200, 405}, 0.5f},
    {8, MakeupView::SecondSlot, "spaparticle.plist", {565, 405}, 0.5f},
    {9, MakeupView::FirstSlot, nullptr, {}, 0},
    {10, MakeupView::FirstSlot, nullptr, {}, 0},
    {10, MakeupView::BindiSlot, "BindiStar.plist", {395, 600}, 0.5f},
    {11, MakeupView::FirstSlot, "NoseRingPlst.plist", {427, 430}, 0.5f},
};
constexpr int kItemEffectZ = 150;
constexpr int kBindiCatalogue = 10; // its cell 0 also ends the bindi slot's effect
constexpr const char* kItemSound = "UseDress.mp3";
constexpr int kVoices = 5; // "rating_welldone_sound1.mp3" to 5
constexpr int kVoiceEvery = 3;

// The hue slider's target by step: the item of `catalogue` and its colour value.
struct SliderTarget {
    int step;
    int catalogue;
};
constexpr SliderTarget kSliderTargets[] = {{7, 8}, {8, 9}, {9, 10}, {10, 11}};
constexpr Vec2 kSliderInAt{70, 400};

// --- Painted categories ---------------------------------------------------------------------------------

struct PaintedRow {
    int catalogue;
    int holdCategory;         // the painting category while its tool is held; 100 times it once released
    const char* layerPicture; // cells 1 to 8
    const char* blankLayer;   // cell 0; null: an empty sprite
    const char* toolPicture;
    Vec2 toolAnchor;
    Vec2 toolOffset;  // the painting tool from the finger
    Vec2 brushOffset; // the stamp from the finger
    const char* targetPicture;
    Vec2 targetAt;
    int* selector;
    int* done;
    Vec2 home;       // where the released tool returns
    bool soundFirst; // the tap sound before the snapshot (blusher: after)
};
constexpr PaintedRow kPaintedRows[MakeupView::kPainted] = {
    {2,
     2,
     "make_use_blush_%d.png",
     "use_blank_image.png",
     "usetool2_blush.png",
     {0.5f, 0.5f},
     {50, 50},
     {70, 90},
     "dmyblush.png",
     {391, 395},
     &BLUSHERNO,
     &BLUSHERDONE,
     {452, 63},
     false},
    {3,
     3,
     "make_use_eyeshade_%d.png",
     "use_blank_image.png",
     "usetool3_eyeshade.png",
     {0.2f, 0.3f},
     {-60, 0},
     {-70, 80},
     "dmyeyemake.png",
     {383, 562},
     &EYESHADOWNO,
     &EYESHADOWDONE,
     {324, 49},
     true},
    {4,
     5,
     "make_use_maskara_%d.png",
     nullptr,
     "usetool4_maskara.png",
     {0.8f, 0.2f},
     {0, 0},
     {-55, 120},
     "dmyeyemake.png",
     {383, 562},
     &MASKARA,
     &MASKARADONE,
     {433, 72},
     true},
};
constexpr int kReleased = 100;
constexpr Vec2 kPaintingToolParking{kParkedAt.x, 80};
constexpr Vec2 kPaintingToolAway = kSentAwayAt;
constexpr int kPaintingToolZ = 20;
constexpr double kToolHomeSeconds = 0.8;
constexpr float kReturnToBar = 0.8f;
constexpr double kWiggleSeconds = 0.5;
constexpr float kWiggleDegrees = 2;
constexpr float kBrushScale = 2;  // times the mean factor
constexpr int kPaintTextureZ = 3; // above the layer sets, below eyes, brows, lips, hair and jewellery
constexpr int kBrushZ = -100;

// What each reset draws into the snapshot; the layer sets only while their category is applied.
enum class Snap {
    Background,
    Face,
    EyeWhites,
    DefaultMascara,
    EyeShadowLayers,
    MascaraLayers,
    BlusherLayers
};
constexpr Snap kSnapshots[MakeupView::kPainted][6] = {
    {Snap::Background, Snap::Face, Snap::EyeShadowLayers, Snap::EyeWhites, Snap::DefaultMascara,
     Snap::MascaraLayers}, // blusherClear
    {Snap::Background, Snap::Face, Snap::EyeWhites, Snap::DefaultMascara, Snap::MascaraLayers,
     Snap::BlusherLayers}, // eyeshadowClear
    {Snap::Background, Snap::Face, Snap::EyeShadowLayers, Snap::EyeWhites, Snap::DefaultMascara,
     Snap::BlusherLayers}, // maskaraClear
};

} // namespace makeup
