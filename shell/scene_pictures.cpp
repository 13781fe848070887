#include "shell/scene_pictures.h"

#include <algorithm>

#include "common/catalogue.h"
#include "levels/bride/dressup_view.h"
#include "levels/final/ready_view.h"

namespace {

struct ScenePictures {
    int levelNo;
    std::vector<std::string> files;        // whatever the state
    std::vector<const char*> cellPatterns; // numbered pictures: those of catalogue cells 1 to 8
    std::vector<std::string> (*look)();    // what the chosen look shows; null when the scene shows none
};

// clang-format off
const ScenePictures kScenePictures[] = {
    {0, // HelloWorld
     {
        "MainScreen_CloseEyes.png", "MainScreen_CloseEyesBride.png", "MainScreen_Moregames.png",
        "MainScreen_bg.png", "MainScreen_character.png", "MainScreen_hairs.png", "MainScreen_name.png",
        "MainScreen_paly.png", "MainScreen_sound.png", "particle_flower.png", "rate-us.png",
     },
     {},
     nullptr},
    {1, // SpaView
     {
        "CloseNormal.png", "DarkCircleDrop.png", "HandIndication.png", "LeftDcHint.png", "Main_Brush_1.png",
        "More_games.png", "RightDcHint.png", "UseDarkCircle_1.png", "bottompanel.png",
        "btmtool1_panelbrush.png", "btmtool1_usebrush.png", "btmtool2_panelbrush.png",
        "btmtool2_usebrush.png", "btmtool3_panelbrush.png", "btmtool3_usebrush.png", "btmtool_1.png",
        "btmtool_2.png", "btmtool_3.png", "darkcircle_left.png", "darkcircle_plate.png",
        "darkcircle_right.png", "dc_panelstrip_left.png", "dc_panelstrip_right.png", "extrahair_1.png",
        "extrahair_2.png", "level.png", "mask_1.png", "mask_2.png", "mask_3.png", "next_tool_arrow.png",
        "panel_eyebrowremover.png", "panel_lemon.png", "panel_pimpleremover.png", "panel_steamer.png",
        "panel_towel.png", "panelshower.png", "particle_drop.png", "particle_smoke.png", "pimple.png",
        "pimple_1.png", "plate.png", "refresh.png", "setting.png", "sound.png", "spa_char.png",
        "spa_close_eyes.png", "spa_dirty_face.png", "spa_hair.png", "spabg.png", "use_eyebrowremover_1.png",
        "use_lemon.png", "use_pimpleremover.png", "use_steamer.png", "use_towel.png", "useshower.png",
        "waterdrops.png",
     },
     {},
     nullptr},
    {2, // HaldiView
     {
        "CloseNormal.png", "Haldi_Bangels.png", "Haldi_Character.png", "Haldi_CloseEyes.png",
        "Haldi_Hair.png", "Haldi_LegFlower.png", "Haldi_Neckless.png", "Haldi_PnlToolhaldi.png",
        "Haldi_Pnlmarigold.png", "Haldi_UsedNoHaldi.png", "Haldi_bg.png", "Haldi_bgFront.png",
        "Haldi_cloth.png", "Haldi_haldi.png", "HandIndication.png", "Main_Brush_1.png", "More_games.png",
        "level.png", "pimple.png", "refresh.png", "setting.png", "sound.png", "spabg.png",
     },
     {},
     nullptr},
    {3, // MakeupView
     {
        "ColorSliderPanel.png", "Main_Brush_1.png", "MakeupDmyBlank.png", "MakeupVideoButton.png",
        "More_games.png", "SliderBtn.png", "blackimage.png", "btmtool10_neckless.png", "btmtool11_Bindi.png",
        "btmtool12_NoseRing.png", "btmtool1_eyebrow.png", "btmtool2_blushbrush.png",
        "btmtool2_blusherbox.png", "btmtool3_eyeshade.png", "btmtool3_eyeshadebrush.png",
        "btmtool4_maskarabottel.png", "btmtool4_maskarabrush.png", "btmtool6_lips.png",
        "btmtool7_eyeball.png", "btmtool8_hair.png", "btmtool9_earring.png", "camera.png", "dmyblush.png",
        "dmyeyemake.png", "flash.png", "level.png", "makeup_char.png", "makeup_def_eyeball.png",
        "makeup_def_eyebrow.png", "makeup_def_hair.png", "makeup_def_lips.png", "makeup_def_maskara.png",
        "makeup_def_whiteeye.png", "makeup_panel.png", "makeupbg.png", "next_tool_arrow.png", "none.png",
        "refresh.png", "setting.png", "sidepanel.png", "sound.png", "use_blank_image.png",
        "usetool2_blush.png", "usetool3_eyeshade.png", "usetool4_maskara.png",
     },
     {
        "make_side_Bindi_%d.png", "make_side_NoseRing_%d.png", "make_side_blush_%d.png",
        "make_side_earring_%d.png", "make_side_eyeball_%d.png", "make_side_eyebrow_%d.png",
        "make_side_eyeshade_%d.png", "make_side_hair_%d.png", "make_side_lips_%d.png",
        "make_side_maskara_%d.png", "make_side_neckless_%d.png", "make_use_blush_%d.png",
        "make_use_eyeshade_%d.png", "make_use_maskara_%d.png",
     },
     nullptr},
    {4, // DressupView
     {
        "ColorSliderPanel.png", "DressupVideoButton.png", "Dressupnone.png", "Dressupsidepanel.png",
        "GroomBtn.png", "Main_Button_1.png", "Main_Button_2.png", "Main_Button_3.png", "Main_Button_4.png",
        "Main_Button_5.png", "Main_Button_6.png", "Main_Button_7.png", "More_games.png", "SliderBtn.png",
        "blackimage.png", "camera.png", "dress_char.png", "dressup_mat.png", "dressupbg.png", "flash.png",
        "level.png", "refresh.png", "setting.png", "sound.png",
     },
     {
        "dress_side_Bimdi_%d.png", "dress_side_dress_%d.png", "dress_side_earring_%d.png",
        "dress_side_hair_%d.png", "dress_side_neckless_%d.png", "dress_side_nosering_%d.png",
     },
     DressupView::lookPictures},
    {5, // GroomDressupView
     {
        "ColorSliderPanel.png", "DressupVideoButton.png", "Dressupnone.png", "Dressupsidepanel.png",
        "GroomDress_Turban_1.png", "GroomDress_Use_1.png", "Groom_Character.png", "Groom_Main_Button_2.png",
        "Groom_Main_Button_3.png", "More_games.png", "SliderBtn.png", "blackimage.png", "camera.png",
        "couple_btn.png", "dressupbg.png", "flash.png", "level.png", "particle_sparkle.png", "refresh.png",
        "setting.png", "sound.png",
     },
     {
        "Groomdress_side_Turban_%d.png", "Groomdress_side_dress_%d.png",
     },
     nullptr},
    {6, // ReadyView
     {
        "More_games.png", "camera.png", "changebg.png", "dress_char.png", "dressupbg.png", "flash.png",
        "level.png", "particle_flower.png", "particle_heart.png", "particle_petal.png",
        "particle_sparkle.png", "particle_star.png",
     },
     {},
     ReadyView::lookPictures},
    {7, // LevelScreen
     {
        "LevelScreen_bg.png", "LevelScreen_lvlbtn_1.png", "LevelScreen_lvlbtn_2.png",
        "LevelScreen_lvlbtn_3.png", "LevelScreen_lvlbtn_4.png", "LevelScreen_lvlbtn_5.png",
        "LevelScreen_previous.png", "More_games.png", "home.png", "particle_star.png",
     },
     {},
     nullptr},
};
// clang-format on

} // namespace

std::vector<std::string> scenePictures(int levelNo) {
    std::vector<std::string> files;
    const auto add = [&files](std::string file) {
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    };
    for (const ScenePictures& s : kScenePictures) {
        if (s.levelNo != levelNo) continue;
        for (const std::string& f : s.files) add(f);
        for (const char* pattern : s.cellPatterns)
            for (int cell = 1; cell < kCatalogueCells; ++cell) add(cellPictureName(pattern, cell));
        if (s.look)
            for (std::string& f : s.look()) add(std::move(f));
    }
    return files;
}
