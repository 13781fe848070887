// The scene table by number: each LevelNo makes the scene the loading screen routes it to, and a number
// past the table names nothing, whatever asks.
#include <climits>
#include <iterator>
#include <string>

#include "harness/game_fixture.h"
#include "shell/scene_registry.h"

using testing_support::GameTest;

namespace {

using SceneRegistryTest = GameTest;

TEST_F(SceneRegistryTest, EachLevelNoMakesItsScene) {
    // The numbers traces, scripts and --start-level use.
    const char* const classes[] = {"HelloWorld",  "SpaView",          "HaldiView", "MakeupView",
                                   "DressupView", "GroomDressupView", "ReadyView", "LevelScreen"};
    ASSERT_EQ(std::size(classes), static_cast<size_t>(kSceneCount));
    for (int level = 0; level < kSceneCount; ++level) {
        SCOPED_TRACE("LevelNo " + std::to_string(level));
        const std::optional<SceneId> id = sceneOfLevelNo(level);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(levelNoOf(*id), level);
        director().endAllScenes();
        auto scene = makeScene(*id);
        ASSERT_NE(scene, nullptr);
        EXPECT_STREQ(scene->contentName(), classes[level]);
    }
}

TEST_F(SceneRegistryTest, ANumberPastTheTableNamesNoScene) {
    for (int level : {-1, kSceneCount, kSceneCount + 1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(sceneOfLevelNo(level).has_value());
    }
    EXPECT_EQ(makeScene(SceneId::Count), nullptr);
    EXPECT_TRUE(scenePictures(SceneId::Count).empty());
    EXPECT_FALSE(nextScene(SceneId::Count).has_value());
    EXPECT_FALSE(isOnLevelScreen(SceneId::Count));
}

} // namespace
