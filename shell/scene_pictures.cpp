#include "shell/scene_pictures.h"

namespace {

struct ScenePictures {
    int levelNo;
    std::vector<std::string> files;
};

// clang-format off
const ScenePictures kScenePictures[] = {
    {0, { // HelloWorld
        "MainScreen_CloseEyes.png", "MainScreen_CloseEyesBride.png", "MainScreen_Moregames.png",
        "MainScreen_bg.png", "MainScreen_character.png", "MainScreen_hairs.png", "MainScreen_name.png",
        "MainScreen_paly.png", "MainScreen_sound.png", "particle_flower.png", "rate-us.png",
    }},
    {1, { // SpaView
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
    }},
    {2, { // HaldiView
        "CloseNormal.png", "Haldi_Bangels.png", "Haldi_Character.png", "Haldi_CloseEyes.png",
        "Haldi_Hair.png", "Haldi_LegFlower.png", "Haldi_Neckless.png", "Haldi_PnlToolhaldi.png",
        "Haldi_Pnlmarigold.png", "Haldi_UsedNoHaldi.png", "Haldi_bg.png", "Haldi_bgFront.png",
        "Haldi_cloth.png", "Haldi_haldi.png", "HandIndication.png", "Main_Brush_1.png", "More_games.png",
        "level.png", "pimple.png", "refresh.png", "setting.png", "sound.png", "spabg.png",
    }},
    {3, { // MakeupView
        "ColorSliderPanel.png", "Main_Brush_1.png", "MakeupDmyBlank.png", "MakeupVideoButton.png",
        "More_games.png", "SliderBtn.png", "blackimage.png", "btmtool10_neckless.png", "btmtool11_Bindi.png",
        "btmtool12_NoseRing.png", "btmtool1_eyebrow.png", "btmtool2_blushbrush.png",
        "btmtool2_blusherbox.png", "btmtool3_eyeshade.png", "btmtool3_eyeshadebrush.png",
        "btmtool4_maskarabottel.png", "btmtool4_maskarabrush.png", "btmtool6_lips.png",
        "btmtool7_eyeball.png", "btmtool8_hair.png", "btmtool9_earring.png", "camera.png", "dmyblush.png",
        "dmyeyemake.png", "flash.png", "level.png", "make_side_Bindi_1.png", "make_side_Bindi_2.png",
        "make_side_Bindi_3.png", "make_side_Bindi_4.png", "make_side_Bindi_5.png", "make_side_Bindi_6.png",
        "make_side_Bindi_7.png", "make_side_Bindi_8.png", "make_side_NoseRing_1.png",
        "make_side_NoseRing_2.png", "make_side_NoseRing_3.png", "make_side_NoseRing_4.png",
        "make_side_NoseRing_5.png", "make_side_NoseRing_6.png", "make_side_NoseRing_7.png",
        "make_side_NoseRing_8.png", "make_side_blush_1.png", "make_side_blush_2.png", "make_side_blush_3.png",
        "make_side_blush_4.png", "make_side_blush_5.png", "make_side_blush_6.png", "make_side_blush_7.png",
        "make_side_blush_8.png", "make_side_earring_1.png", "make_side_earring_2.png",
        "make_side_earring_3.png", "make_side_earring_4.png", "make_side_earring_5.png",
        "make_side_earring_6.png", "make_side_earring_7.png", "make_side_earring_8.png",
        "make_side_eyeball_1.png", "make_side_eyeball_2.png", "make_side_eyeball_3.png",
        "make_side_eyeball_4.png", "make_side_eyeball_5.png", "make_side_eyeball_6.png",
        "make_side_eyeball_7.png", "make_side_eyeball_8.png", "make_side_eyebrow_1.png",
        "make_side_eyebrow_2.png", "make_side_eyebrow_3.png", "make_side_eyebrow_4.png",
        "make_side_eyebrow_5.png", "make_side_eyebrow_6.png", "make_side_eyebrow_7.png",
        "make_side_eyebrow_8.png", "make_side_eyeshade_1.png", "make_side_eyeshade_2.png",
        "make_side_eyeshade_3.png", "make_side_eyeshade_4.png", "make_side_eyeshade_5.png",
        "make_side_eyeshade_6.png", "make_side_eyeshade_7.png", "make_side_eyeshade_8.png",
        "make_side_hair_1.png", "make_side_hair_2.png", "make_side_hair_3.png", "make_side_hair_4.png",
        "make_side_hair_5.png", "make_side_hair_6.png", "make_side_hair_7.png", "make_side_hair_8.png",
        "make_side_lips_1.png", "make_side_lips_2.png", "make_side_lips_3.png", "make_side_lips_4.png",
        "make_side_lips_5.png", "make_side_lips_6.png", "make_side_lips_7.png", "make_side_lips_8.png",
        "make_side_maskara_1.png", "make_side_maskara_2.png", "make_side_maskara_3.png",
        "make_side_maskara_4.png", "make_side_maskara_5.png", "make_side_maskara_6.png",
        "make_side_maskara_7.png", "make_side_maskara_8.png", "make_side_neckless_1.png",
        "make_side_neckless_2.png", "make_side_neckless_3.png", "make_side_neckless_4.png",
        "make_side_neckless_5.png", "make_side_neckless_6.png", "make_side_neckless_7.png",
        "make_side_neckless_8.png", "make_use_blush_1.png", "make_use_blush_2.png", "make_use_blush_3.png",
        "make_use_blush_4.png", "make_use_blush_5.png", "make_use_blush_6.png", "make_use_blush_7.png",
        "make_use_blush_8.png", "make_use_eyeshade_1.png", "make_use_eyeshade_2.png",
        "make_use_eyeshade_3.png", "make_use_eyeshade_4.png", "make_use_eyeshade_5.png",
        "make_use_eyeshade_6.png", "make_use_eyeshade_7.png", "make_use_eyeshade_8.png",
        "make_use_maskara_1.png", "make_use_maskara_2.png", "make_use_maskara_3.png",
        "make_use_maskara_4.png", "make_use_maskara_5.png", "make_use_maskara_6.png",
        "make_use_maskara_7.png", "make_use_maskara_8.png", "makeup_char.png", "makeup_def_eyeball.png",
        "makeup_def_eyebrow.png", "makeup_def_hair.png", "makeup_def_lips.png", "makeup_def_maskara.png",
        "makeup_def_whiteeye.png", "makeup_panel.png", "makeupbg.png", "next_tool_arrow.png", "none.png",
        "refresh.png", "setting.png", "sidepanel.png", "sound.png", "use_blank_image.png",
        "usetool2_blush.png", "usetool3_eyeshade.png", "usetool4_maskara.png",
    }},
    {4, { // DressupView
        "ColorSliderPanel.png", "DressupVideoButton.png", "Dressupnone.png", "Dressupsidepanel.png",
        "GroomBtn.png", "Main_Button_1.png", "Main_Button_2.png", "Main_Button_3.png", "Main_Button_4.png",
        "Main_Button_5.png", "Main_Button_6.png", "Main_Button_7.png", "More_games.png", "SliderBtn.png",
        "blackimage.png", "camera.png", "dress_char.png", "dress_def_dress.png", "dress_side_Bimdi_1.png",
        "dress_side_Bimdi_2.png", "dress_side_Bimdi_3.png", "dress_side_Bimdi_4.png",
        "dress_side_Bimdi_5.png", "dress_side_Bimdi_6.png", "dress_side_Bimdi_7.png",
        "dress_side_Bimdi_8.png", "dress_side_dress_1.png", "dress_side_dress_2.png",
        "dress_side_dress_3.png", "dress_side_dress_4.png", "dress_side_dress_5.png",
        "dress_side_dress_6.png", "dress_side_dress_7.png", "dress_side_dress_8.png",
        "dress_side_earring_1.png", "dress_side_earring_2.png", "dress_side_earring_3.png",
        "dress_side_earring_4.png", "dress_side_earring_5.png", "dress_side_earring_6.png",
        "dress_side_earring_7.png", "dress_side_earring_8.png", "dress_side_hair_1.png",
        "dress_side_hair_2.png", "dress_side_hair_3.png", "dress_side_hair_4.png", "dress_side_hair_5.png",
        "dress_side_hair_6.png", "dress_side_hair_7.png", "dress_side_hair_8.png",
        "dress_side_neckless_1.png", "dress_side_neckless_2.png", "dress_side_neckless_3.png",
        "dress_side_neckless_4.png", "dress_side_neckless_5.png", "dress_side_neckless_6.png",
        "dress_side_neckless_7.png", "dress_side_neckless_8.png", "dress_side_nosering_1.png",
        "dress_side_nosering_2.png", "dress_side_nosering_3.png", "dress_side_nosering_4.png",
        "dress_side_nosering_5.png", "dress_side_nosering_6.png", "dress_side_nosering_7.png",
        "dress_side_nosering_8.png", "dress_use_Bindi_1.png", "dress_use_NoseRing_1.png",
        "dress_use_earring_1.png", "dress_use_hair_1.png", "dress_use_neckless_1.png", "dressup_mat.png",
        "dressupbg.png", "flash.png", "level.png", "make_use_blush_1.png", "make_use_eyeball_1.png",
        "make_use_eyebrow_1.png", "make_use_eyeshade_1.png", "make_use_lips_1.png", "make_use_maskara_1.png",
        "makeup_def_maskara.png", "makeup_def_whiteeye.png", "refresh.png", "setting.png", "sound.png",
    }},
    {5, { // GroomDressupView
        "ColorSliderPanel.png", "DressupVideoButton.png", "Dressupnone.png", "Dressupsidepanel.png",
        "GroomDress_Turban_1.png", "GroomDress_Use_1.png", "Groom_Character.png", "Groom_Main_Button_2.png",
        "Groom_Main_Button_3.png", "Groomdress_side_Turban_1.png", "Groomdress_side_Turban_2.png",
        "Groomdress_side_Turban_3.png", "Groomdress_side_Turban_4.png", "Groomdress_side_Turban_5.png",
        "Groomdress_side_Turban_6.png", "Groomdress_side_Turban_7.png", "Groomdress_side_Turban_8.png",
        "Groomdress_side_dress_1.png", "Groomdress_side_dress_2.png", "Groomdress_side_dress_3.png",
        "Groomdress_side_dress_4.png", "Groomdress_side_dress_5.png", "Groomdress_side_dress_6.png",
        "Groomdress_side_dress_7.png", "Groomdress_side_dress_8.png", "More_games.png", "SliderBtn.png",
        "blackimage.png", "camera.png", "couple_btn.png", "dressupbg.png", "flash.png", "level.png",
        "particle_sparkle.png", "refresh.png", "setting.png", "sound.png",
    }},
    {6, { // ReadyView
        "GroomDress_Turban_1.png", "GroomDress_Use_1.png", "Groom_Character.png", "More_games.png",
        "camera.png", "changebg.png", "dress_char.png", "dress_def_dress.png", "dress_use_Bindi_1.png",
        "dress_use_NoseRing_1.png", "dress_use_earring_1.png", "dress_use_hair_1.png",
        "dress_use_neckless_1.png", "dressupbg.png", "flash.png", "level.png", "make_use_blush_1.png",
        "make_use_eyeball_1.png", "make_use_eyebrow_1.png", "make_use_eyeshade_1.png", "make_use_lips_1.png",
        "make_use_maskara_1.png", "makeup_def_maskara.png", "makeup_def_whiteeye.png", "particle_flower.png",
        "particle_heart.png", "particle_petal.png", "particle_sparkle.png", "particle_star.png",
    }},
    {7, { // LevelScreen
        "LevelScreen_bg.png", "LevelScreen_lvlbtn_1.png", "LevelScreen_lvlbtn_2.png",
        "LevelScreen_lvlbtn_3.png", "LevelScreen_lvlbtn_4.png", "LevelScreen_lvlbtn_5.png",
        "LevelScreen_previous.png", "More_games.png", "home.png",
    }},
};
// clang-format on

} // namespace

const std::vector<std::string>& scenePictures(int levelNo) {
    static const std::vector<std::string> none;
    for (const ScenePictures& s : kScenePictures)
        if (s.levelNo == levelNo) return s.files;
    return none;
}
