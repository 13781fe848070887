// Draw calls of each scene's settled frames stay within the scene's cap, the one its play keeps to: the
// makeup scene's many overlays, the dress-ups' catalogues and the hue-recoloured items must keep batching.
#include <algorithm>
#include <string>

#include "harness/frame_costs.h"
#include "harness/game_fixture.h"
#include "shell/scene_registry.h"

using namespace engine;
using testing_support::GameTest;

namespace {

using SceneDrawCallsTest = GameTest;

TEST_F(SceneDrawCallsTest, EverySettledFrameStaysWithinItsScenesBudget) {
    Renderer& renderer = director().renderer();
    for (int level = 0; level < kSceneCount; ++level) {
        SCOPED_TRACE("LevelNo " + std::to_string(level));
        director().endAllScenes();
        director().runWithScene(makeScene(static_cast<SceneId>(level)));
        seconds(2); // entrance animations done
        const std::string scene = shownScene();
        SCOPED_TRACE(scene);
        int most = 0;
        for (int i = 0; i < 120; ++i) { // two seconds of idle animation: blinks, breathing, sparkles
            frames(1);
            renderer.resetStats();
            director().drawFrame();
            most = std::max(most, renderer.drawCalls());
        }
        EXPECT_LE(most, testing_support::drawCallCap(scene)) << "the most draw calls of a frame";
        EXPECT_GT(most, 0);
    }
}

} // namespace
