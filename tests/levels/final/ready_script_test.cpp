// The final scene played end to end by the real binary, headless, from a script kept beside this test:
// from the loading screen towards level 6, every background in turn and round to the first again, a
// photo taken, shared and closed, then out through the level button and the go-home popup's yes to the
// level screen. The script writes seven shots along the way. What they and the photo show is held
// against scenes rendered here: where two renderings that differ in one thing (a background, an item of
// the look, the buttons, the scene shown) clearly differ, the shot must be nearer the one it should
// show. The shot of the photo frame is held against the photo file itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/globals.h"
#include "engine/image.h"
#include "harness/final_scene_fixture.h"
#include "harness/frame_costs.h"
#include "harness/script_run.h"
#include "harness/shot_match.h"
#include "levels/final/ready_view.h"
#include "shell/level_screen.h"

using testing_support::FinalSceneTest;
using testing_support::Match;
using testing_support::matchWhereTheyDiffer;
using testing_support::ScriptRun;

namespace {

namespace fs = std::filesystem;

const char* const kBackgroundShots[] = {"final_1_background_1.png", "final_2_background_2.png",
                                        "final_3_background_3.png", "final_4_background_4.png"};
const char* const kBackgroundAgainShot = "final_5_background_1_again.png";
const char* const kFrameShot = "final_6_photo_frame.png";
const char* const kLevelScreenShot = "final_7_level_screen.png";

// The shots of the scene are taken 1.4 s after it came in, the photo 2.85 s after.
constexpr double kShotsAfter = 1.4;
constexpr double kPhotoAfter = 2.85;
constexpr double kLevelScreenAfter = 1.9;

void freshLook() {}

// The photo is drawn at the scene's full height, without the buttons.
void asThePhoto(ReadyView& view) {
    view.setScaleY(1);
    const SettingsPanel* panel = view.settingsPanel();
    for (engine::Sprite* control : {panel->moreGamesButton(), panel->cameraButton(), panel->levelButton(),
                                    view.changeBackgroundButton()})
        control->setVisible(false);
}

// `scene` with the photo drawn over it where the frame shows it: at the scene's centre, scaled 0.8 and
// squashed again by the scene's 0.8.
engine::Image photoInItsFrame(const engine::Image& photo, const engine::Image& scene) {
    engine::Image out = scene;
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x) {
            const int px = int(384 + (x + 0.5 - 384) / 0.8), py = int(512 + (y + 0.5 - 512) / 0.64);
            if (px < 0 || py < 0 || px >= photo.width || py >= photo.height) continue;
            for (int c = 0; c < 4; ++c)
                out.pixels[(size_t(y) * scene.width + x) * 4 + c] =
                    photo.pixels[(size_t(py) * photo.width + px) * 4 + c];
        }
    return out;
}

class ReadyScript : public FinalSceneTest {};

} // namespace

TEST_F(ReadyScript, CyclesTheBackgroundsSharesAPhotoAndLeavesByTheLevelButton) {
    const ScriptRun run("tests/levels/final/play_final_scene.script", 6, "--start-level 6 --trace-frames");
    ASSERT_TRUE(run.succeeded()) << run.command();
    testing_support::expectDrawCallsWithinCaps(run);
    const std::string& trace = run.trace();
    const std::string tap = "\"file\":\"tapbutton.mp3\"";

    // The scenes: the loading screen, the final scene, the popup over it, and through a second loading
    // screen to the level screen.
    const size_t ready = run.scene("ReadyView", run.scene("LoadingScreen"));
    ASSERT_NE(ready, std::string::npos) << trace;
    const size_t popup = run.scene("Ad_Popup", ready);
    ASSERT_NE(popup, std::string::npos) << "the level button did not open the go-home popup\n" << trace;
    const size_t loading = run.scene("LoadingScreen", popup);
    ASSERT_NE(loading, std::string::npos) << "the popup's yes was not taken\n" << trace;
    EXPECT_NE(run.scene("LevelScreen", loading), std::string::npos) << "LevelNo 7 routes to the level screen";
    EXPECT_EQ(run.scene("HelloWorld", ready), std::string::npos);

    // Four taps on the change-background button click before the camera is touched; each shows the
    // next background, and the fourth the first again.
    const size_t cameraAd = run.find("\"call\":\"showPopupAds\"", ready);
    ASSERT_NE(cameraAd, std::string::npos) << "the camera was not touched\n" << trace;
    size_t click = ready;
    for (int i = 0; i < 4; ++i) {
        click = run.find(tap, click + 1);
        EXPECT_LT(click, cameraAd) << "background tap " << i + 1;
    }
    // Each shot shows its background: against every other one, over the pixels where the two differ.
    engine::Image backgrounds[4];
    for (int i = 0; i < 4; ++i) backgrounds[i] = finalScene(freshLook, i + 1, kShotsAfter);
    auto expectBackground = [&](const char* file, int index) {
        const engine::Image shot = run.shot(file);
        ASSERT_EQ(shot.width, 768) << file;
        ASSERT_EQ(shot.height, 1024) << file;
        for (int other = 0; other < 4; ++other) {
            if (other == index) continue;
            const Match m = matchWhereTheyDiffer(shot, backgrounds[index], backgrounds[other]);
            EXPECT_GT(m.region, 100000u) << "backgrounds " << index + 1 << " and " << other + 1;
            EXPECT_GT(m.nearerChosen, 0.9) << file << " shows background " << index + 1 << " rather than "
                                           << other + 1 << " (of " << m.region << " pixels)";
        }
    };
    for (int i = 0; i < 4; ++i) expectBackground(kBackgroundShots[i], i);
    expectBackground(kBackgroundAgainShot, 0); // the fourth tap comes round to the first

    // The couple as a fresh process leaves them: item 1 of every catalogue, the makeup of cell 1, the
    // default dress, outfit 1 and turban 1. Each item is held against the scene with its selector
    // changed: to no item where there is one, otherwise to the next one.
    struct Item {
        const char* what;
        std::function<void()> changed;
        size_t least; // pixels the item covers at the least
    };
    const Item kItems[] = {
        {"hair 1", [] { HAIRNO = 0; }, 400},
        {"necklace 1", [] { NECKLESSNO = 0; }, 150},
        {"earrings 1", [] { EARRINGNO = 0; }, 150},
        {"nose ring 1", [] { NoseRingNO = 0; }, 5},
        {"bindi 1", [] { BINDINO = 0; }, 10},
        {"the default dress", [] { DRESSNO = 1; }, 400},
        {"the makeup of cell 1",
         [] {
             EYEBROWNO = BLUSHERNO = EYESHADOWNO = MASKARA = LIPSNO = EYEBALLNO = 0;
             EYEBROWDONE = BLUSHERDONE = EYESHADOWDONE = MASKARADONE = LIPSDONE = 0;
         },
         400},
        {"outfit 1", [] { GROOMDRESSNO = 2; }, 400},
        {"turban 1", [] { TurbanNO = 0; }, 400},
    };
    const engine::Image first = run.shot(kBackgroundShots[0]);
    for (const Item& item : kItems) {
        const Match m = matchWhereTheyDiffer(first, backgrounds[0], finalScene(item.changed, 1, kShotsAfter));
        EXPECT_GT(m.region, item.least) << item.what << " shows apart from the other";
        EXPECT_GT(m.nearerChosen, 0.8)
            << "the final scene shows " << item.what << " (of " << m.region << " pixels)";
    }

    // The photo: the file is written to the writable directory, the camera sounds when the frame shows,
    // and the share hands that file to the host before the frame is closed.
    const fs::path photo = run.dir() / "data" / "screenshot1.png";
    const size_t written = run.find("\"ev\":\"file\",\"path\":\"" + photo.string() + "\"", cameraAd);
    ASSERT_NE(written, std::string::npos) << trace;
    const engine::Image picture = engine::loadImageFile(photo.string());
    EXPECT_EQ(picture.width, 768);
    EXPECT_EQ(picture.height, 1024);
    // The photo shows the couple at the scene's full height, and none of the buttons.
    const engine::Image photoLook = finalScene(freshLook, 1, kPhotoAfter, asThePhoto);
    const Match couple = matchWhereTheyDiffer(
        picture, photoLook, finalScene([] { GROOMDRESSNO = 2, DRESSNO = 1; }, 1, kPhotoAfter, asThePhoto));
    EXPECT_GT(couple.region, 400u);
    EXPECT_GT(couple.nearerChosen, 0.8) << "the couple in the photo (of " << couple.region << " pixels)";
    const Match buttons = matchWhereTheyDiffer(
        picture, photoLook, finalScene(freshLook, 1, kPhotoAfter, [](ReadyView& v) { v.setScaleY(1); }));
    EXPECT_GT(buttons.region, 400u);
    EXPECT_GT(buttons.nearerChosen, 0.8) << "no button in the photo (of " << buttons.region << " pixels)";
    // The frame shows that photo, over the scene as it was before the camera.
    const engine::Image frameShot = run.shot(kFrameShot), before = run.shot(kBackgroundAgainShot);
    ASSERT_EQ(frameShot.width, 768);
    ASSERT_EQ(frameShot.height, 1024);
    const Match inFrame = matchWhereTheyDiffer(frameShot, photoInItsFrame(picture, before), before);
    EXPECT_GT(inFrame.region, 100000u);
    EXPECT_GT(inFrame.nearerChosen, 0.8) << "the frame shows the photo (of " << inFrame.region << " pixels)";
    const size_t framed = run.find("\"file\":\"camera_sound.mp3\"", written);
    const size_t share = run.find("\"call\":\"Share\"", framed);
    ASSERT_NE(share, std::string::npos) << "the share button was not reached\n" << trace;
    const std::string shareLine = trace.substr(share, trace.find('\n', share) - share);
    EXPECT_NE(shareLine.find("\"" + photo.string() + "\"]"), std::string::npos) << shareLine;
    const size_t closed = run.find("\"file\":\"closecamera.mp3\"", share);
    EXPECT_LT(closed, popup) << "the photo frame was not closed before the level button";

    // The level button clicks before the popup; the popup's yes clicks and asks for the banner, and
    // the loading screen on its way to the level screen asks for its interstitial.
    EXPECT_LT(run.find(tap, closed), popup);
    EXPECT_LT(run.find("\"call\":\"showRectangleBanner\"", closed), loading);
    EXPECT_LT(run.find(tap, popup), loading);
    EXPECT_LT(run.find("\"call\":\"showBanner\"", popup), loading);
    EXPECT_NE(run.find("\"call\":\"showInterstitial\"", loading), std::string::npos);

    EXPECT_EQ(run.find("\"ev\":\"missing\""), std::string::npos) << "every asset was found";
    // Out through the popup, the level screen is shown.
    const engine::Image levelShot = run.shot(kLevelScreenShot);
    ASSERT_EQ(levelShot.width, 768);
    ASSERT_EQ(levelShot.height, 1024);
    openScene<LevelScreen>();
    seconds(kLevelScreenAfter);
    const engine::Image levelScreen = render();
    const Match left = matchWhereTheyDiffer(levelShot, levelScreen, backgrounds[0]);
    EXPECT_GT(left.region, 100000u);
    EXPECT_GT(left.nearerChosen, 0.9) << "the level screen is shown (of " << left.region << " pixels)";
}
