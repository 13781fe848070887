/*
 * Holds one compile-time table with a row for each scene, and answers questions about scenes by
 * reading it. A SceneId is turned into a row index, which works because two static assertions tie
 * the number and order of the rows to the enum. Around a scene change, prepareScene hands the
 * picture list to the texture cache, and makeScene later builds the scene and ends that
 * preparation. The remaining functions read a row for the next scene or for the level screen's
 * choice. An id past the table gives null, none, false or an empty list.
 */
#include "shell/scene_registry.h"

#include <algorithm>
#include <span>

#include "common/catalogue.h"
#include "engine/director.h"
#include "levels/bride/dressup_view.h"
#include "levels/final/ready_view.h"
#include "levels/groom/groom_dressup_view.h"
#include "levels/haldi/haldi_view.h"
#include "levels/makeup/makeup_view.h"
#include "levels/spa/spa_view.h"
#include "shell/hello_world.h"
#include "shell/level_screen.h"

namespace {

using SceneMaker = std::unique_ptr<engine::Scene> (*)();
using Pictures = std::span<const char* const>;

// Everything in a row must be a constant expression, since the table is constexpr. The two spans
// own nothing: they view the arrays below, which live as long as the program.
struct SceneRow {
    SceneId id;
    SceneMaker make;
    // Empty where no next button leads on. The filled values form one chain: Spa, Haldi, Makeup,
    // BrideDressup, GroomDressup, Final.
    std::optional<SceneId> next; // where the next button leads
    bool onLevelScreen;
    Pictures files;                        // whatever the state
    Pictures cellPatterns;                 // numbered pictures: those of catalogue cells 1 to 8
    // Null when the two lists above already name everything. Otherwise it is called for each new
    // list, so the answer follows the globals at that time.
    std::vector<std::string> (*varying)(); // what the globals decide (the chosen look, the level buttons)
};

// Every picture a scene loads while it is built, so that it can be prepared before it is.
// clang-format off
constexpr const char* kHomePictures[] = {
    "MainScreen_CloseEyes.png", "MainScreen_CloseEyesBride.png", "MainScreen_Moregames.png",
    "MainScreen_bg.png", "MainScreen_character.png", "MainScreen_hairs.png", "MainScreen_name.png",
    "MainScreen_paly.png", "MainScreen_sound.png", "particle_flower.png", "rate-us.png",
};
constexpr const char* kSpaPictures[] = {
    "CloseNormal.png", "DarkCircleDrop.png", "HandIndication.png", "LeftDcHint.png", "Main_Brush_1.png",
    "More_games.png", "RightDcHint.png", "UseDarkCircle_1.png", "bottompanel.png", "btmtool1_panelbrush.png",
    "btmtool1_usebrush.png", "btmtool2_panelbrush.png", "btmtool2_usebrush.png", "btmtool3_panelbrush.png",
    "btmtool3_usebrush.png", "btmtool_1.png", "btmtool_2.png", "btmtool_3.png", "darkcircle_left.png",
    "darkcircle_plate.png", "darkcircle_right.png", "dc_panelstrip_left.png", "dc_panelstrip_right.png",
    "extrahair_1.png", "extrahair_2.png", "level.png", "mask_1.png", "mask_2.png", "mask_3.png",
    "next_tool_arrow.png", "panel_eyebrowremover.png", "panel_lemon.png", "panel_pimpleremover.png",
    "panel_steamer.png", "panel_towel.png", "panelshower.png", "particle_drop.png", "particle_smoke.png",
    "pimple.png", "pimple_1.png", "plate.png", "refresh.png", "setting.png", "sound.png", "spa_char.png",
    "spa_close_eyes.png", "spa_dirty_face.png", "spa_hair.png", "spabg.png", "use_eyebrowremover_1.png",
    "use_lemon.png", "use_pimpleremover.png", "use_steamer.png", "use_towel.png", "useshower.png",
    "waterdrops.png",
};
// Complete on its own, even where names such as spabg.png and pimple.png also stand in
// kSpaPictures: a scene's list is made from its own row, so a name left out here is not picked up
// from another scene.
constexpr const char* kHaldiPictures[] = {
    "CloseNormal.png", "Haldi_Bangels.png", "Haldi_Character.png", "Haldi_CloseEyes.png", "Haldi_Hair.png",
    "Haldi_LegFlower.png", "Haldi_Neckless.png", "Haldi_PnlToolhaldi.png", "Haldi_Pnlmarigold.png",
    "Haldi_UsedNoHaldi.png", "Haldi_bg.png", "Haldi_bgFront.png", "Haldi_cloth.png", "Haldi_haldi.png",
    "HandIndication.png", "Main_Brush_1.png", "More_games.png", "level.png", "pimple.png", "refresh.png",
    "setting.png", "sound.png", "spabg.png",
};
constexpr const char* kMakeupPictures[] = {
    "ColorSliderPanel.png", "Main_Brush_1.png", "MakeupDmyBlank.png", "MakeupVideoButton.png",
    "More_games.png", "SliderBtn.png", "blackimage.png", "btmtool10_neckless.png", "btmtool11_Bindi.png",
    "btmtool12_NoseRing.png", "btmtool1_eyebrow.png", "btmtool2_blushbrush.png", "btmtool2_blusherbox.png",
    "btmtool3_eyeshade.png", "btmtool3_eyeshadebrush.png", "btmtool4_maskarabottel.png",
    "btmtool4_maskarabrush.png", "btmtool6_lips.png", "btmtool7_eyeball.png", "btmtool8_hair.png",
    "btmtool9_earring.png", "camera.png", "dmyblush.png", "dmyeyemake.png", "flash.png", "level.png",
    "makeup_char.png", "makeup_def_eyeball.png", "makeup_def_eyebrow.png", "makeup_def_hair.png",
    "makeup_def_lips.png", "makeup_def_maskara.png", "makeup_def_whiteeye.png", "makeup_panel.png",
    "makeupbg.png", "next_tool_arrow.png", "none.png", "refresh.png", "setting.png", "sidepanel.png",
    "sound.png", "use_blank_image.png", "usetool2_blush.png", "usetool3_eyeshade.png", "usetool4_maskara.png",
};
// Each entry is a pattern, not a file name, and belongs in the cellPatterns column: 14 patterns
// over cells 1 to 8 give up to 112 names. In the files column the %d would be passed on as it
// stands.
constexpr const char* kMakeupCellPictures[] = {
    "make_side_Bindi_%d.png", "make_side_NoseRing_%d.png", "make_side_blush_%d.png",
    "make_side_earring_%d.png", "make_side_eyeball_%d.png", "make_side_eyebrow_%d.png",
    "make_side_eyeshade_%d.png", "make_side_hair_%d.png", "make_side_lips_%d.png", "make_side_maskara_%d.png",
    "make_side_neckless_%d.png", "make_use_blush_%d.png", "make_use_eyeshade_%d.png",
    "make_use_maskara_%d.png",
};
constexpr const char* kBrideDressupPictures[] = {
    "ColorSliderPanel.png", "DressupVideoButton.png", "Dressupnone.png", "Dressupsidepanel.png",
    "GroomBtn.png", "Main_Button_1.png", "Main_Button_2.png", "Main_Button_3.png", "Main_Button_4.png",
    "Main_Button_5.png", "Main_Button_6.png", "Main_Button_7.png", "More_games.png", "SliderBtn.png",
    "blackimage.png", "camera.png", "dress_char.png", "dressup_mat.png", "dressupbg.png", "flash.png",
    "level.png", "refresh.png", "setting.png", "sound.png",
};
// The spelling is part of the file name that gets asked for, Bimdi included, so it has to stay in
// step with the picture files.
constexpr const char* kBrideDressupCellPictures[] = {
    "dress_side_Bimdi_%d.png", "dress_side_dress_%d.png", "dress_side_earring_%d.png",
    "dress_side_hair_%d.png", "dress_side_neckless_%d.png", "dress_side_nosering_%d.png",
};
// The turban and dress worn are named here with the fixed number 1; this scene's row has no
// varying function.
constexpr const char* kGroomDressupPictures[] = {
    "ColorSliderPanel.png", "DressupVideoButton.png", "Dressupnone.png", "Dressupsidepanel.png",
    "GroomDress_Turban_1.png", "GroomDress_Use_1.png", "Groom_Character.png", "Groom_Main_Button_2.png",
    "Groom_Main_Button_3.png", "More_games.png", "SliderBtn.png", "blackimage.png", "camera.png",
    "couple_btn.png", "dressupbg.png", "flash.png", "level.png", "particle_sparkle.png", "refresh.png",
    "setting.png", "sound.png",
};
constexpr const char* kGroomDressupCellPictures[] = {
    "Groomdress_side_Turban_%d.png", "Groomdress_side_dress_%d.png",
};
constexpr const char* kFinalPictures[] = {
    "More_games.png", "camera.png", "changebg.png", "dress_char.png", "dressupbg.png", "flash.png",
    "level.png", "particle_flower.png", "particle_heart.png", "particle_petal.png", "particle_sparkle.png",
    "particle_star.png",
};
// The level buttons' own pictures are not listed here: LevelScreen::buttonPictures supplies them
// through the varying column.
constexpr const char* kLevelScreenPictures[] = {
    "LevelScreen_bg.png", "LevelScreen_previous.png", "More_games.png", "home.png", "particle_star.png",
};

// Rows are found by index, so a new scene's row goes at the position of its number. The picture
// arrays convert to spans by themselves, and {} gives an empty span that the loops pass over.
constexpr SceneRow kScenes[] = {
    // id                   make                            next                   on the level screen
    // pictures             cell pictures                   varying pictures
    {SceneId::Home,         &HelloWorld::createScene,       std::nullopt,          false,
     kHomePictures,         {},                             nullptr},
    {SceneId::Spa,          &SpaView::createScene,          SceneId::Haldi,        true,
     kSpaPictures,          {},                             nullptr},
    {SceneId::Haldi,        &HaldiView::createScene,        SceneId::Makeup,       true,
     kHaldiPictures,        {},                             nullptr},
    {SceneId::Makeup,       &MakeupView::createScene,       SceneId::BrideDressup, true,
     kMakeupPictures,       kMakeupCellPictures,            nullptr},
    {SceneId::BrideDressup, &DressupView::createScene,      SceneId::GroomDressup, true,
     kBrideDressupPictures, kBrideDressupCellPictures,      &DressupView::lookPictures},
    {SceneId::GroomDressup, &GroomDressupView::createScene, SceneId::Final,        true,
     kGroomDressupPictures, kGroomDressupCellPictures,      nullptr},
    {SceneId::Final,        &ReadyView::createScene,        std::nullopt,          false,
     kFinalPictures,        {},                             &ReadyView::lookPictures},
    {SceneId::LevelScreen,  &LevelScreen::createScene,      std::nullopt,          false,
     kLevelScreenPictures,  {},                             &LevelScreen::buttonPictures},
};
// clang-format on

// A scene's number is its row's index.
static_assert(std::size(kScenes) == kSceneCount, "one row for every scene");
// Evaluated by the compiler. If the Haldi and Makeup rows changed places, i = 2 would find Makeup,
// whose number is 3, and the result would be false.
constexpr bool rowsInIdOrder() {
    for (int i = 0; i < kSceneCount; ++i)
        if (kScenes[i].id != static_cast<SceneId>(i)) return false;
    return true;
}
// The size check alone would accept swapped rows, and rowOf would then return another scene's row
// without any sign of it.
static_assert(rowsInIdOrder(), "the rows in the order of their ids");

// The one place where an id becomes a row; the callers test for null instead of checking ranges
// themselves.
const SceneRow* rowOf(SceneId id) {
    const int i = levelNoOf(id);
    // An enum class can hold values that have no scene: SceneId::Count is 8, one past the last
    // index 7, and gives null here.
    return i >= 0 && i < kSceneCount ? &kScenes[i] : nullptr;
}

} // namespace

// Null comes back without touching the texture cache when the id has no row.
std::unique_ptr<engine::Scene> makeScene(SceneId id) {
    const SceneRow* row = rowOf(id);
    if (!row) return nullptr;
    auto scene = row->make();
    // Comes after make() because the scene takes up its pictures while it is being built. Released
    // earlier, prepared pictures could be gone before the scene asks for them.
    engine::Director::instance().textureCache().releasePrepared();
    return scene;
}

// The list is fixed at this call. If the look changes before makeScene runs, the scene may need
// pictures that were not prepared. An id past the table passes an empty list.
void prepareScene(SceneId id) {
    engine::Director::instance().textureCache().prepare(scenePictures(id));
}

// Fixed files come first, then cell pictures, then what the globals decide; add keeps the first of
// any repeated name and drops empty ones.
std::vector<std::string> scenePictures(SceneId id) {
    std::vector<std::string> files;
    const SceneRow* row = rowOf(id);
    if (!row) return files;
    const auto add = [&files](std::string file) {
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    };
    for (const char* f : row->files) add(f);
    for (const char* pattern : row->cellPatterns)
        for (int cell = 1; cell < kCatalogueCells; ++cell) add(cellPictureName(pattern, cell));
    // The strings are moved out of the returned vector, which stays alive until the loop ends.
    if (row->varying)
        for (std::string& f : row->varying()) add(std::move(f));
    return files;
}

// None has two causes that the caller cannot tell apart: the scene leads nowhere, or the id has no
// row.
std::optional<SceneId> nextScene(SceneId id) {
    const SceneRow* row = rowOf(id);
    return row ? row->next : std::nullopt;
}

// Gives Spa, Haldi, Makeup, BrideDressup and GroomDressup, numbers 1 to 5. The position in this
// list is one less than the scene's number, so the two must not be mixed up.
std::vector<SceneId> levelScreenScenes() {
    std::vector<SceneId> ids;
    for (const SceneRow& row : kScenes)
        if (row.onLevelScreen) ids.push_back(row.id);
    return ids;
}

bool isOnLevelScreen(SceneId id) {
    const SceneRow* row = rowOf(id);
    return row && row->onLevelScreen;
}
