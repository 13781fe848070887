// Preparing a scene's pictures ahead of its build: the per-scene lists match what each scene really
// loads, a prepared build decodes nothing on the main thread, the loading, home and level screens ask,
// and no switch of the whole game decodes on the main thread.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "app/globals.h"
#include "harness/game_fixture.h"
#include "shell/hello_world.h"
#include "shell/level_screen.h"
#include "shell/loading_screen.h"
#include "shell/scene_registry.h"

using namespace engine;
using testing_support::GameTest;

namespace {

class ScenePicturesTest : public GameTest {
  protected:
    TextureCache& cache() { return director().textureCache(); }
    void emptyCache() {
        director().endAllScenes();
        cache().removeAll();
    }
    // Frames, with a little real time each for the workers, while the cache prepares (at most `limit`).
    void waitWhilePreparing(int limit = 600) {
        for (int i = 0; i < limit && cache().preparing(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frames(1);
        }
    }
    // Runs frames until `name` is shown, with the real time a frame of play gives the workers while
    // they prepare; false when it is not shown within `limitSeconds` of game time.
    bool playUntilScene(const std::string& name, double limitSeconds) {
        const double start = director().totalTime();
        while (shownScene() != name && director().totalTime() - start < limitSeconds) {
            // A frame of play lasts a 60th of a second: the workers get that much real time a frame.
            if (cache().preparing()) std::this_thread::sleep_for(std::chrono::microseconds(16667));
            frames(1);
        }
        return shownScene() == name;
    }
    void prepareFully(SceneId id) {
        prepareScene(id);
        waitWhilePreparing();
        ASSERT_FALSE(cache().preparing());
    }
};

// The look chosen through the levels (the whole game's script chooses much the same), so that the lists
// follow what the player picked and not only the starting state.
void chooseALook() {
    for (int* selector : {&EYEBROWNO, &BLUSHERNO, &EYESHADOWNO, &MASKARA, &LIPSNO, &EYEBALLNO, &HAIRNO,
                          &EARRINGNO, &NoseRingNO, &BINDINO, &DRESSNO, &GROOMDRESSNO, &TurbanNO})
        *selector = 2;
    NECKLESSNO = 3;
    for (int* done : {&EYEBROWDONE, &BLUSHERDONE, &EYESHADOWDONE, &MASKARADONE, &LIPSDONE}) *done = 1;
}

TEST_F(ScenePicturesTest, EachSceneLoadsExactlyItsListedPictures) {
    for (bool chosen : {false, true}) {
        if (chosen) chooseALook();
        for (int level = 0; level < kSceneCount; ++level) {
            SCOPED_TRACE(std::string(chosen ? "a chosen look" : "the starting state") + ", LevelNo " +
                         std::to_string(level));
            emptyCache();
            // Listed before the build, as the loading screen asks: a scene may write globals as it starts.
            const std::vector<std::string> list = scenePictures(static_cast<SceneId>(level));
            auto scene = makeScene(static_cast<SceneId>(level));
            ASSERT_NE(scene, nullptr);
            const std::vector<std::string> loaded = cache().keys();
            const std::set<std::string> listed(list.begin(), list.end());
            std::string rows;
            for (const std::string& k : loaded) rows += "\"" + k + "\",\n";
            EXPECT_EQ(std::set<std::string>(loaded.begin(), loaded.end()), listed) << "loaded:\n" << rows;
        }
    }
    EXPECT_TRUE(scenePictures(SceneId::Count).empty());
}

TEST_F(ScenePicturesTest, APreparedSceneIsBuiltWithoutDecodingOnTheMainThread) {
    chooseALook();
    for (SceneId id :
         {SceneId::Home, SceneId::Makeup, SceneId::BrideDressup, SceneId::GroomDressup, SceneId::Final}) {
        SCOPED_TRACE("LevelNo " + std::to_string(levelNoOf(id)));
        emptyCache();
        prepareFully(id);
        const int decodes = cache().mainThreadDecodes();
        director().runWithScene(makeScene(id));
        EXPECT_EQ(cache().mainThreadDecodes(), decodes);
        frames(1);
        EXPECT_EQ(missingAssets(), 0);
    }
}

// The scene that goes drops its unused pictures; the prepared ones of the scene to come stay, and go
// with the usual rules once that scene is built.
TEST_F(ScenePicturesTest, PreparedPicturesOutliveTheSceneThatGoesButNotTheBuild) {
    emptyCache();
    director().runWithScene(makeScene(SceneId::LevelScreen));
    frames(1);
    const std::string shared = scenePictures(SceneId::LevelScreen).front();
    prepareFully(SceneId::Final);
    director().replaceScene(Scene::create());
    frames(2);
    for (const std::string& f : scenePictures(SceneId::Final)) EXPECT_NE(cache().find(f), nullptr) << f;
    auto built = makeScene(SceneId::Final);
    built.reset();
    director().replaceScene(Scene::create());
    frames(2);
    EXPECT_EQ(cache().find(scenePictures(SceneId::Final).front()), nullptr)
        << "released once the scene was built";
    EXPECT_EQ(cache().find(shared), nullptr);
}

// A broken file among the prepared ones: one warning, an empty sprite, one trace of a missing asset,
// exactly as when the build decodes it itself. Stopping early leaves nothing running.
TEST_F(ScenePicturesTest, ABrokenPictureFailsOnceAndStoppingEarlyIsClean) {
    const std::string dir = tempDir();
    { std::ofstream(dir + "/broken.png") << "not a picture"; }
    Image img;
    img.width = img.height = 4;
    img.pixels.assign(64, 200);
    ASSERT_TRUE(savePng(dir + "/good.png", img));
    FileUtils::instance().setSearchPaths({dir});
    emptyCache();
    const int warnings = warningCount();
    cache().prepare({"broken.png", "good.png"});
    waitWhilePreparing();
    const int decodes = cache().mainThreadDecodes();
    EXPECT_TRUE(Sprite::create("broken.png")->isEmpty());
    EXPECT_TRUE(Sprite::create("broken.png")->isEmpty());
    EXPECT_FALSE(Sprite::create("good.png")->isEmpty());
    EXPECT_EQ(cache().mainThreadDecodes(), decodes);
    EXPECT_EQ(warningCount() - warnings, 1);
    EXPECT_EQ(missingAssets(), 1);

    // Leaving while the workers are busy: they finish the picture in hand and keep nothing.
    emptyCache();
    FileUtils::instance().setSearchPaths({ZIRVALO_ASSET_DIR});
    prepareScene(SceneId::Makeup);
    cache().releasePrepared();
    waitWhilePreparing(400);
    EXPECT_FALSE(cache().preparing());
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(ScenePicturesTest, TheLoadingAndLevelScreensPrepareTheSceneToCome) {
    emptyCache();
    LevelNo = 6;
    director().runWithScene(LoadingScreen::createScene());
    frames(6); // the first step of the count
    EXPECT_TRUE(cache().preparing());
    const double waited = runUntilScene("ReadyView", 12);
    EXPECT_GE(waited, 7.0) << "the count keeps its pace";

    emptyCache();
    director().runWithScene(LevelScreen::createScene());
    frames(80); // the first button unfolds
    cache().releasePrepared();
    tapNode(shownLayer<LevelScreen>()->levelButton(1));
    EXPECT_TRUE(cache().preparing());
    runUntilScene("SpaView", 3);
}

// The whole game's switches in the whole-game script's order: launch into the home screen, play, level 1
// from the level screen, then each level's end through the loading screen into the next. Only the very
// first screen, which nothing could prepare, decodes on the main thread: the home screen prepares the
// level screen while it waits for the tap, the loading screen keeps its own pictures and prepares the
// level to come, and the level screen prepares the level tapped.
TEST_F(ScenePicturesTest, NoSwitchOfTheWholeGameDecodesOnTheMainThread) {
    emptyCache();
    LevelNo = 0;
    director().runWithScene(LoadingScreen::createScene()); // launch
    frames(1);
    const auto levelEnd = [](int next) {
        return [next] {
            LevelNo = next; // as each level's end sets it, then goes through the loading screen
            Director::instance().replaceScene(LoadingScreen::createScene(), Fade{1.0});
        };
    };
    struct Switch {
        const char* to;
        std::function<void()> go; // null: the scene before leaves by itself
    };
    const Switch route[] = {
        {"HelloWorld", nullptr},
        {"LevelScreen", [this] { tapNode(shownLayer<HelloWorld>()->playButton()); }},
        {"SpaView", [this] { tapNode(shownLayer<LevelScreen>()->levelButton(1)); }},
        {"HaldiView", levelEnd(2)},
        {"MakeupView", levelEnd(3)},
        {"DressupView", levelEnd(4)},
        {"GroomDressupView", levelEnd(5)},
        {"ReadyView", levelEnd(6)},
    };
    for (const Switch& s : route) {
        SCOPED_TRACE(std::string("into ") + s.to);
        waitWhilePreparing(); // the player looks at the scene for a moment
        seconds(5);           // and what it shows in its first seconds is loaded
        const int decodes = cache().mainThreadDecodes();
        if (s.go) s.go();
        ASSERT_TRUE(playUntilScene(s.to, 12));
        frames(2);
        EXPECT_EQ(cache().mainThreadDecodes() - decodes, 0);
    }
    EXPECT_EQ(missingAssets(), 0);
}

} // namespace
