// One scene change wins, over the real scenes: a next tap, a restart, the go-home popup and its answer
// crossing one another within the second the level end waits, and which scenes follow.
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "harness/game_fixture.h"
#include "levels/bride/dressup_view.h"
#include "levels/groom/groom_dressup_view.h"
#include "levels/haldi/haldi_view.h"
#include "levels/makeup/makeup_view.h"
#include "levels/spa/spa_view.h"
#include "shell/ad_popup.h"

using namespace engine;

namespace {

class SceneChangeTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        FileUtils::instance().setWritablePath(tempDir());
    }
    void TearDown() override {
        FileUtils::instance().setWritablePath("");
        GameTest::TearDown();
    }

    // Opens the settings panel and waits until its buttons react.
    void openPanel(const SettingsPanel& panel) {
        tapNode(panel.settingsButton());
        seconds(0.55);
    }
    void answerPopup(bool yes) {
        Ad_Popup* popup = shownLayer<Ad_Popup>();
        ASSERT_NE(popup, nullptr) << "the go-home popup is up";
        tapNode(yes ? popup->yesButton() : popup->noButton());
    }

    // --- Bringing each scene to where its level can end ------------------------------------------------
    // The bride wears a dress, so that her next button slides in.
    void dressTheBride(DressupView* v) {
        tapNode(v->categoryButton(1));
        seconds(1.05);
        tapNode(v->categoryButton(2));
        seconds(1.05);
        tapNode(v->sidePanels()->catalogue(1)->cell(1));
        seconds(1.1);
    }
    void dressTheGroom(GroomDressupView* v) {
        tapNode(v->categoryButton(GroomDressupView::Outfit));
        seconds(1.05);
        tapNode(v->sidePanels()->catalogue(GroomDressupView::Outfit)->cell(2));
        seconds(1.1);
    }

    // The named level opened with its next button showing, and its settings panel.
    struct LevelEnd {
        Sprite* next = nullptr;
        SettingsPanel* panel = nullptr;
    };
    LevelEnd openReadyToLeave(const std::string& name) {
        if (name == "SpaView") {
            SpaView* v = openScene<SpaView>();
            v->nextButton()->setTexture("nextlevel.png"); // as the last strip page gives it
            return {v->nextButton(), &v->settingsPanel()};
        }
        if (name == "HaldiView") {
            HaldiView* v = openScene<HaldiView>();
            v->nextButton()->setTexture("nextlevel.png"); // as the flower shower gives it
            return {v->nextButton(), const_cast<SettingsPanel*>(v->settingsPanel())};
        }
        if (name == "DressupView") {
            DressupView* v = openScene<DressupView>();
            dressTheBride(v);
            return {v->nextButton(), v->settingsPanel()};
        }
        GroomDressupView* v = openScene<GroomDressupView>();
        dressTheGroom(v);
        return {v->nextButton(), v->settingsPanel()};
    }
};

} // namespace

TEST_F(SceneChangeTest, TheGoHomePopupsNoLetsThePendingLevelEndRunAndItsYesWins) {
    enum Opener { BackKey, LevelButton };
    struct Case {
        const char* scene;
        Opener opener;
        bool yes;
        const char* follows; // what the loading screen opens in the end
    };
    const Case cases[] = {
        {"DressupView", BackKey, false, "GroomDressupView"},
        {"DressupView", LevelButton, false, "GroomDressupView"},
        {"GroomDressupView", BackKey, false, "ReadyView"},
        {"GroomDressupView", LevelButton, false, "ReadyView"},
        {"DressupView", BackKey, true, "LevelScreen"},
        {"GroomDressupView", LevelButton, true, "LevelScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.opener == BackKey ? " back key" : " level button") +
                     (c.yes ? " yes" : " no"));
        const auto [next, panel] = openReadyToLeave(c.scene);
        if (c.opener == LevelButton) openPanel(*panel);
        traceLines.clear();
        tapNode(next);
        seconds(0.4);
        if (c.opener == BackKey)
            director().keyReleased(KeyBack);
        else
            tapNode(panel->levelButton());
        frames(2);
        ASSERT_EQ(shownScene(), "Ad_Popup");
        EXPECT_EQ(LevelNo, 7);
        seconds(1.5); // the level end waits under the popup
        EXPECT_EQ(shownScene(), "Ad_Popup");
        answerPopup(c.yes);
        runUntilScene("LoadingScreen", 2);
        ASSERT_EQ(shownScene(), "LoadingScreen");
        seconds(1.5); // a pending step of the scene beneath would come now
        EXPECT_EQ(shownScene(), "LoadingScreen");
        runUntilScene(c.follows, 10);
        EXPECT_EQ(shownScene(), c.follows);
        const std::vector<std::string> expected =
            c.yes ? std::vector<std::string>{"Ad_Popup", "LoadingScreen", "LevelScreen"}
                  : std::vector<std::string>{"Ad_Popup", c.scene, "LoadingScreen", c.follows};
        EXPECT_EQ(scenesEntered(), expected)
            << "after no the activity shows again until its level end; after yes it never does";
    }
}

TEST_F(SceneChangeTest, ARestartCrossedByANextTapLeavesTheLevelOnce) {
    struct Case {
        const char* scene;
        bool restartFirst;   // restart, then next 0.3 s later; else next, then restart 0.6 s later
        const char* follows; // the next level
    };
    const Case cases[] = {
        {"SpaView", true, "HaldiView"},
        {"HaldiView", true, "MakeupView"},
        {"DressupView", false, "GroomDressupView"},
        {"GroomDressupView", false, "ReadyView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const auto [next, panel] = openReadyToLeave(c.scene);
        openPanel(*panel);
        traceLines.clear();
        if (c.restartFirst) {
            tapNode(panel->restartButton());
            seconds(0.3);
            tapNode(next);
        } else {
            tapNode(next);
            seconds(0.6);
            tapNode(panel->restartButton());
        }
        runUntilScene("LoadingScreen", 2);
        ASSERT_EQ(shownScene(), "LoadingScreen");
        seconds(2); // a fresh activity would replace the loading screen about now
        EXPECT_EQ(shownScene(), "LoadingScreen");
        runUntilScene(c.follows, 10);
        EXPECT_EQ(scenesEntered(), (std::vector<std::string>{"LoadingScreen", c.follows}));
    }
}

TEST_F(SceneChangeTest, RestartTappedTwiceRebuildsTheSceneOnce) {
    struct Level {
        const char* name;
        std::function<std::unique_ptr<Scene>()> create;
    };
    const Level levels[] = {
        {"SpaView", [] { return SpaView::createScene(); }},
        {"HaldiView", [] { return HaldiView::createScene(); }},
        {"MakeupView", [] { return MakeupView::createScene(); }},
        {"DressupView", [] { return DressupView::createScene(); }},
        {"GroomDressupView", [] { return GroomDressupView::createScene(); }},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        director().endAllScenes();
        director().runWithScene(level.create());
        frames(1);
        Layer* first = shownLayer<Layer>();
        const SettingsPanel* panel = nullptr;
        if (auto* v = shownLayer<SpaView>()) panel = &v->settingsPanel();
        if (auto* v = shownLayer<HaldiView>()) panel = v->settingsPanel();
        if (auto* v = shownLayer<MakeupView>()) panel = v->settingsPanel();
        if (auto* v = shownLayer<DressupView>()) panel = v->settingsPanel();
        if (auto* v = shownLayer<GroomDressupView>()) panel = v->settingsPanel();
        ASSERT_NE(panel, nullptr);
        openPanel(*panel);
        traceLines.clear();
        tapNode(panel->restartButton());
        frames(6);
        tapNode(panel->restartButton());
        seconds(3);
        EXPECT_EQ(scenesEntered(), (std::vector<std::string>{level.name}));
        EXPECT_NE(shownLayer<Layer>(), first) << "rebuilt";
    }
}
