// The whole game played by the real binary in one process, headless, from a script kept beside this
// test: launch, the home screen, the level screen, then the six levels in turn, choosing cell 2 of every
// catalogue (the bride's necklace 3), ending with a shot of the final scene. The shot is checked against
// the final scene rendered here with the same look: each chosen item is found where that rendering and
// one without that choice differ, and there the shot must show the chosen one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/globals.h"
#include "engine/image.h"
#include "harness/final_scene_fixture.h"
#include "harness/frame_costs.h"
#include "harness/script_run.h"
#include "harness/shot_match.h"

using testing_support::FinalSceneTest;
using testing_support::Match;
using testing_support::matchWhereTheyDiffer;
using testing_support::ScriptRun;

namespace {

// The look the script chooses: every catalogue's cell 2, painted steps painted, the bride's necklace 3.
void chosenLook() {
    EYEBROWNO = BLUSHERNO = EYESHADOWNO = MASKARA = LIPSNO = EYEBALLNO = 2;
    BLUSHERDONE = EYESHADOWDONE = MASKARADONE = 1;
    HAIRNO = EARRINGNO = BINDINO = NoseRingNO = 2;
    NECKLESSNO = 3;
    DRESSNO = GROOMDRESSNO = TurbanNO = 2;
}

class WholeGameScript : public FinalSceneTest {};

} // namespace

TEST_F(WholeGameScript, PlaysEveryLevelAndTheFinalSceneShowsTheChosenLook) {
    const ScriptRun run("tests/levels/whole_game/play_whole_game.script", 3, "--trace-frames");
    ASSERT_TRUE(run.succeeded()) << run.command() << "\n" << run.errors();
    testing_support::expectDrawCallsWithinCaps(run);

    // Launch to the level screen, then every level in its order, each through the loading screen.
    const char* const kScenes[] = {"LoadingScreen", "HelloWorld",  "LevelScreen",   "SpaView",
                                   "LoadingScreen", "HaldiView",   "LoadingScreen", "MakeupView",
                                   "LoadingScreen", "DressupView", "LoadingScreen", "GroomDressupView",
                                   "LoadingScreen", "ReadyView"};
    size_t at = 0;
    for (const char* scene : kScenes) {
        at = run.scene(scene, at);
        ASSERT_NE(at, std::string::npos) << scene << " in turn\n" << run.trace();
        ++at;
    }
    EXPECT_EQ(run.scene("LevelScreen", run.scene("SpaView")), std::string::npos) << "never back home";
    EXPECT_EQ(run.find("\"ev\":\"missing\""), std::string::npos) << "every asset was found";

    const engine::Image shot = run.shot("whole_game_final_scene.png");
    ASSERT_EQ(shot.width, 768);
    ASSERT_EQ(shot.height, 1024);

    const engine::Image chosen = finalScene(chosenLook);
    ASSERT_EQ(chosen.width, 768);
    ASSERT_EQ(chosen.height, 1024);
    struct Item {
        const char* what;
        std::function<void()> without; // the look had the player not chosen it
        size_t least;                  // pixels the item covers at the least
    };
    const Item kItems[] = {
        {"dress 2", [] { DRESSNO = 0; }, 400},
        {"outfit 2", [] { GROOMDRESSNO = 1; }, 400},
        {"turban 2", [] { TurbanNO = 1; }, 400},
        {"hair 2", [] { HAIRNO = 1; }, 400},
        {"the dress-up's necklace 3 over the makeup level's 2", [] { NECKLESSNO = 2; }, 150},
        {"the makeup of cell 2",
         [] {
             EYEBROWNO = BLUSHERNO = EYESHADOWNO = MASKARA = LIPSNO = EYEBALLNO = 0;
             BLUSHERDONE = EYESHADOWDONE = MASKARADONE = 0;
         },
         400},
    };
    for (const Item& item : kItems) {
        const engine::Image other = finalScene([&] {
            chosenLook();
            item.without();
        });
        const Match m = matchWhereTheyDiffer(shot, chosen, other);
        EXPECT_GT(m.region, item.least) << item.what << " shows apart from the other";
        EXPECT_GT(m.nearerChosen, 0.8)
            << "the final scene shows " << item.what << " (of " << m.region << " pixels)";
    }
}
