// Every scene of the game finds every picture, effect and sound it asks for in the generated pack.
#include "harness/game_fixture.h"
#include "shell/ad_popup.h"
#include "shell/loading_screen.h"
#include "shell/scene_registry.h"

using namespace engine;
using testing_support::GameTest;

namespace {

class SceneAssetsTest : public GameTest {
  protected:
    std::vector<std::string> missing() const {
        std::vector<std::string> out;
        for (const auto& line : traceLines)
            if (line.find("\"ev\":\"missing\"") != std::string::npos) out.push_back(line);
        return out;
    }
};

} // namespace

TEST_F(SceneAssetsTest, EveryRoutedSceneLoadsAllItsAssets) {
    for (int level = 0; level < kSceneCount; ++level) {
        SCOPED_TRACE("LevelNo " + std::to_string(level));
        director().endAllScenes();
        auto scene = makeScene(static_cast<SceneId>(level));
        ASSERT_NE(scene, nullptr) << "every LevelNo names a scene of the game";
        director().runWithScene(std::move(scene));
        seconds(4); // entry animations and first idle loops
        render();
        EXPECT_EQ(missing(), std::vector<std::string>{});
    }
    for (auto make : {&LoadingScreen::createScene, &Ad_Popup::createScene}) {
        director().endAllScenes();
        director().runWithScene(make());
        seconds(1);
        render();
    }
    EXPECT_EQ(missing(), std::vector<std::string>{});
}
