// Draw calls of each scene's settled frames stay within the scene's budget: the makeup scene's many
// overlays, the dress-ups' catalogues and the hue-recoloured items must keep batching.
#include <algorithm>
#include <string>

#include "harness/game_fixture.h"
#include "shell/scene_routes.h"

using namespace engine;
using testing_support::GameTest;

namespace {

using SceneDrawCallsTest = GameTest;

TEST_F(SceneDrawCallsTest, EverySettledFrameStaysWithinItsScenesBudget) {
    struct Budget {
        int levelNo;
        const char* scene;
        int drawCalls;
    };
    const Budget budgets[] = {
        {0, "HelloWorld", 12},  {1, "SpaView", 12},          {2, "HaldiView", 12}, {3, "MakeupView", 20},
        {4, "DressupView", 15}, {5, "GroomDressupView", 12}, {6, "ReadyView", 12}, {7, "LevelScreen", 12},
    };
    Renderer& renderer = director().renderer();
    for (const Budget& b : budgets) {
        SCOPED_TRACE(b.scene);
        director().endAllScenes();
        director().runWithScene(createSceneForLevel(b.levelNo));
        seconds(2); // entrance animations done
        ASSERT_EQ(shownScene(), b.scene);
        int most = 0;
        for (int i = 0; i < 120; ++i) { // two seconds of idle animation: blinks, breathing, sparkles
            frames(1);
            renderer.resetStats();
            director().drawFrame();
            most = std::max(most, renderer.drawCalls());
        }
        EXPECT_LE(most, b.drawCalls) << "the most draw calls of a frame";
        EXPECT_GT(most, 0);
    }
}

} // namespace
