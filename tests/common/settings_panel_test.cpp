// The activity controls: the settings panel's lock and enabling delays, its buttons, the back key, and
// the dress-ups' next-level sequence.
#include "app/globals.h"
#include "common/dressup_level_end.h"
#include "common/scene_factory.h"
#include "common/settings_panel.h"
#include "common/sound.h"
#include "harness/game_fixture.h"

using namespace engine;
using testing_support::GameTest;

namespace {

// A bare activity scene: the controls and nothing else.
class PanelScene : public Layer {
  public:
    // Static because the scene is built through a factory that takes no arguments: init() reads
    // the kind from here, so it must be set before the scene is created. A scene made by the
    // restart factory reads the same value and comes up as the same kind.
    static ActivityScene kind;
    const char* className() const override { return "PanelScene"; }
    bool init() {
        // The last argument is the factory for a replacement scene; the restart test relies on it
        // to get a new PanelScene.
        panel = std::make_unique<SettingsPanel>(*this, kind, [] { return createSceneWith<PanelScene>(); });
        panel->setSettingPanel();
        listenTouches(true).onBegan = [this](const Touch& t) {
            // The panel works in the layer's own coordinates. Without the conversion, the 0.8
            // squash set below would shift touches away from the buttons they hit on screen.
            panel->onTouchBegan(convertToNodeSpace(t.location));
            return true;
        };
        listenKeys().onKeyReleased = [this](int code) { panel->onBackKey(code); };
        setScaleY(0.8f);
        return true;
    }
    // Owned by the scene, so the panel goes when the scene is destroyed; the fixture keeps a plain
    // pointer to it.
    std::unique_ptr<SettingsPanel> panel;
};
ActivityScene PanelScene::kind = ActivityScene::Spa;

class SettingsPanelTest : public GameTest {
  protected:
    PanelScene* scene = nullptr;
    SettingsPanel* panel = nullptr;
    // Replaces whatever is running with a new scene of the given kind. The kind is set before the
    // scene is created because init() reads it. Both pointers are fetched again here, and buttons
    // a test took from an earlier panel must be fetched again too. The one frame at the end means
    // tests start from a scene that has already been stepped.
    void open(ActivityScene kind) {
        director().endAllScenes();
        PanelScene::kind = kind;
        director().runWithScene(createSceneWith<PanelScene>());
        scene = shownLayer<PanelScene>();
        panel = scene->panel.get();
        frames(1);
    }
    void SetUp() override {
        GameTest::SetUp();
        open(ActivityScene::Spa);
    }
    void tapSettings() { tapNode(panel->settingsButton()); }
};

} // namespace

// Three taps are made but the click is counted twice: the tap during the lock neither closes the
// panel nor makes a sound.
TEST_F(SettingsPanelTest, SettingsButtonIsLockedForHalfASecondAfterEachTap) {
    tapSettings();
    EXPECT_TRUE(panel->isOpen());
    // Ten frames are about 0.17 s, as 30 frames make the half second, so the next tap falls well
    // inside the lock.
    frames(10);
    tapSettings(); // within 0.5 s: ignored
    EXPECT_TRUE(panel->isOpen());
    seconds(0.5);
    EXPECT_EQ(panel->settingsButton()->getTexture()->name(), "closed.png");
    tapSettings();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(sounds("settingclick.mp3"), 2);
    seconds(0.5);
    EXPECT_EQ(panel->settingsButton()->getTexture()->name(), "setting.png");
}

TEST_F(SettingsPanelTest, PanelButtonsReactOnlyHalfASecondAfterOpeningAndStopOnClosing) {
    // Closed: sound, restart and level lie under the settings button, hidden by it, and do nothing.
    EXPECT_EQ(panel->soundButton()->getPosition(), panel->settingsButton()->getPosition());
    // The positions are equal, so only the draw order tells which button the player sees; a later
    // place in this list means drawn on top.
    const auto& order = scene->childrenInDrawOrder();
    const auto drawnAt = [&](const Node* n) {
        return std::find(order.begin(), order.end(), n) - order.begin();
    };
    for (const Node* under : {panel->soundButton(), panel->restartButton(), panel->levelButton()})
        EXPECT_GT(drawnAt(panel->settingsButton()), drawnAt(under));
    tapSettings();
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(hostCalls("showMoreGames"), 0);
    // One frame short of the 30 that make 0.5 s; the single frame after it crosses the limit,
    // which pins the delay to the exact frame.
    frames(29);
    EXPECT_FALSE(panel->areButtonsEnabled()) << "enabled 0.5 s after the tap, not before";
    frames(1);
    ASSERT_TRUE(panel->areButtonsEnabled());
    tapNode(panel->soundButton());
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(panel->soundButton()->getTexture()->name(), "mute.png");
    tapNode(panel->soundButton());
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1) << "switching off clicks, switching on does not";
    // Taken while the panel is open, because closing moves the level button back under the
    // settings button. The later tap must land where the button was when it could still react.
    const Vec2 level = centreOf(panel->levelButton());
    // Takes the time since opening past the settings button's own half-second lock, otherwise the
    // closing tap would be ignored.
    seconds(0.1);
    tapSettings(); // close: the buttons stop from the next frame on
    frames(1);
    EXPECT_FALSE(panel->areButtonsEnabled());
    tap(level);
    frames(1);
    // A level tap that got through would have brought up Ad_Popup, as the next test shows.
    EXPECT_EQ(shownScene(), "PanelScene");
}

TEST_F(SettingsPanelTest, LevelButtonAndBackKeyOpenTheGoHomePopupAndStopLoops) {
    // Both routes must end in the same state; opening the scene again in each round gives the
    // second route a closed panel and a scene stack without the first popup.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "level button");
        open(ActivityScene::Spa);
        const int loop = director().audio().playEffect("scrub.mp3", true);
        if (byKey) {
            director().keyReleased(KeyBack);
        } else {
            tapSettings();
            // Waits out the 0.5 s before panel buttons react. The back key needs no such wait, nor
            // an open panel.
            seconds(0.6);
            tapNode(panel->levelButton());
        }
        frames(1);
        EXPECT_EQ(shownScene(), "Ad_Popup");
        EXPECT_EQ(LevelNo, 7);
        // The popup and LevelNo are the same for both routes; these flags tell which one was
        // taken.
        EXPECT_EQ(byKey ? is_keyback_clicked : is_level_tap, 1);
        EXPECT_FALSE(director().audio().isEffectPlaying(loop));
        EXPECT_EQ(director().sceneStackDepth(), 2u) << "the activity stays underneath";
    }
}

TEST_F(SettingsPanelTest, RestartMakesAFreshSceneAndKeepsTheGlobals) {
    // An arbitrary mark: if restarting reset the game's globals, the 5 would be gone at the end.
    BLUSHERNO = 5;
    tapSettings();
    seconds(0.6);
    tapNode(panel->restartButton());
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    // Kept for comparing addresses and not to be dereferenced after the restart, since the old
    // scene may be gone by then.
    PanelScene* before = scene;
    seconds(0.4 + 0.5 + 0.1);
    ASSERT_EQ(shownScene(), "PanelScene");
    EXPECT_NE(shownLayer<PanelScene>(), before);
    // The old panel was open when restart was tapped; the new one starts closed, so the open state
    // is not carried over.
    EXPECT_FALSE(shownLayer<PanelScene>()->panel->isOpen());
    EXPECT_EQ(BLUSHERNO, 5);
}

TEST_F(SettingsPanelTest, MoreGamesIsAlwaysActiveAndTheFinalSceneHasNoPanel) {
    tapNode(panel->moreGamesButton());
    EXPECT_EQ(hostCalls("showMoreGames"), 1);
    open(ActivityScene::Ready);
    EXPECT_EQ(panel->settingsButton(), nullptr);
    EXPECT_EQ(panel->soundButton(), nullptr);
    ASSERT_NE(panel->levelButton(), nullptr);
    // With no settings button there is no way to open a panel, so the level button has to react at
    // once in this scene.
    tapNode(panel->levelButton()); // needs no open panel here
    frames(1);
    EXPECT_EQ(shownScene(), "Ad_Popup");
}

TEST_F(SettingsPanelTest, NextLevelSequenceActsOnceAndOpensTheLoadingScreen) {
    open(ActivityScene::Dressup);
    Node* background = scene->addChild(Sprite::createEmpty());
    int firstCalls = 0;
    // Each call builds its own OpacityLatch on the same marker, so whatever makes the second call
    // return false has to outlive the latch object.
    ASSERT_TRUE(
        runNextLevelSequence(*panel, OpacityLatch(panel->marker()), *background, 5, [&] { ++firstCalls; }));
    // Overwrites what the first call may have set, so a second write by the repeated call would
    // show up as a value other than 99.
    LevelNo = 99;
    EXPECT_FALSE(
        runNextLevelSequence(*panel, OpacityLatch(panel->marker()), *background, 5, [&] { ++firstCalls; }));
    EXPECT_EQ(LevelNo, 99) << "written once";
    EXPECT_EQ(sounds("UseDress.mp3"), 1);
    EXPECT_EQ(sounds("rating_welldone_sound6.mp3"), 1);
    // The checks at 0.9 s and 1.1 s bracket the callback, which is due about one second after the
    // sequence starts.
    seconds(0.9);
    EXPECT_EQ(firstCalls, 0);
    seconds(0.2);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_LT(runUntilScene("LoadingScreen", 2), 0.6);
}

TEST_F(SettingsPanelTest, WithSoundOffNoEffectPlays) {
    setSoundOn(false);
    tapSettings();
    tapNode(panel->moreGamesButton());
    panel->playRatingSound(5);
    // Searches for the event kind and not for file names, so any effect at all fails the test,
    // whichever of the three actions played it.
    for (const auto& line : traceLines) EXPECT_EQ(line.find("\"ev\":\"sound\""), std::string::npos) << line;
}

TEST_F(SettingsPanelTest, EachSceneFoldsAndUnfoldsItsPanelWhereItsRowSays) {
    // Where one button lies with the panel folded and unfolded. When present is false the panel's
    // getter must return null and the places are not looked at.
    struct At {
        bool present;
        Vec2 closed, open;
    };
    const At no{false, {}, {}};
    const auto at = [](float x0, float y0, float x1, float y1) { return At{true, {x0, y0}, {x1, y1}}; };
    const auto fixedAt = [](float x, float y) { return At{true, {x, y}, {x, y}}; };
    struct Row {
        const char* name;
        ActivityScene kind;
        int z;
        At settings, moreGames, camera, restart, level, sound;
        bool marker;
        bool cameraTurns;     // camera and more games turn as they move
        float settingsTurned; // the settings button's own tap effect, in degrees
    };
    // The open places leave no two buttons on one spot. In the spa the column runs down from
    // settings at 850: sound 750, level 650, restart 550, more games 450. In the dress-ups restart
    // unfolds sideways to (155, 880), the camera's folded place, so the camera moves on to (255,
    // 880).
    const Row rows[] = {
        {"spa", ActivityScene::Spa, 16, fixedAt(70, 850), at(70, 750, 70, 450), no, at(70, 850, 70, 550),
         at(70, 850, 70, 650), at(70, 850, 70, 750), true, true, 0},
        {"haldi", ActivityScene::Haldi, 16, fixedAt(70, 850), at(70, 750, 70, 450), no, at(70, 850, 70, 550),
         at(70, 850, 70, 650), at(70, 850, 70, 750), true, true, 0},
        {"makeup", ActivityScene::Makeup, 15, fixedAt(55, 880), at(55, 680, 55, 380), at(55, 780, 55, 480),
         at(55, 880, 55, 580), at(55, 880, 55, 680), at(55, 880, 55, 780), true, false, 360},
        {"bride", ActivityScene::Dressup, 15, fixedAt(55, 880), at(55, 780, 55, 580), at(155, 880, 255, 880),
         at(55, 880, 155, 880), at(55, 880, 55, 780), at(55, 880, 55, 680), true, true, 0},
        {"groom", ActivityScene::GroomDressup, 15, fixedAt(55, 880), at(55, 780, 55, 580),
         at(155, 880, 255, 880), at(55, 880, 155, 880), at(55, 880, 55, 780), at(55, 880, 55, 680), false,
         true, 0},
        {"final", ActivityScene::Ready, 15, no, fixedAt(55, 780), fixedAt(155, 880), no, fixedAt(55, 880), no,
         false, true, 0},
    };
    // The table leaves out the screen-height offset; it is added here to each expected y, the
    // marker's included.
    const auto topRow = [](Vec2 d) { return Vec2{d.x, d.y + I5Height}; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(row.kind);
        // Built anew for each row because open() replaces the panel and its buttons. The order
        // gives the index shown in a failure: 0 is settings, 5 is sound.
        const std::pair<Sprite*, const At*> nodes[] = {
            {panel->settingsButton(), &row.settings}, {panel->moreGamesButton(), &row.moreGames},
            {panel->cameraButton(), &row.camera},     {panel->restartButton(), &row.restart},
            {panel->levelButton(), &row.level},       {panel->soundButton(), &row.sound}};
        const auto expectPlaces = [&](bool opened) {
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE(i);
                auto [node, want] = nodes[i];
                // A failed ASSERT leaves this lambda but not the test, so the remaining checks of
                // the row still run.
                ASSERT_EQ(node != nullptr, want->present);
                if (!node) continue;
                EXPECT_EQ(node->getPosition(), topRow(opened ? want->open : want->closed));
                EXPECT_EQ(node->getLocalZOrder(), row.z);
            }
        };
        expectPlaces(false);
        EXPECT_EQ(panel->marker() != nullptr, row.marker);
        if (panel->marker()) {
            EXPECT_EQ(panel->marker()->getPosition(), topRow({700, 850}));
            EXPECT_EQ(panel->marker()->getLocalZOrder(), 16);
        }
        // The final scene cannot be unfolded, so its row ends after the folded places and the
        // marker.
        if (!panel->settingsButton()) continue;

        tapSettings();
        // Long enough for the buttons to arrive and for the settings button's 0.5 s lock to end,
        // so the second tap is accepted.
        seconds(0.6);
        expectPlaces(true);
        // A full turn looks the same as none, but the node keeps the 360. Folding must bring it
        // back to 0, as the last check of the row shows.
        EXPECT_FLOAT_EQ(panel->restartButton()->getRotation(), 360);
        EXPECT_FLOAT_EQ(panel->soundButton()->getRotation(), 360);
        if (panel->cameraButton()) {
            EXPECT_FLOAT_EQ(panel->cameraButton()->getRotation(), row.cameraTurns ? 360 : 0);
        }
        EXPECT_FLOAT_EQ(panel->settingsButton()->getRotation(), row.settingsTurned);
        tapSettings();
        seconds(0.6);
        expectPlaces(false);
        EXPECT_FLOAT_EQ(panel->restartButton()->getRotation(), 0);
    }
}

TEST_F(SettingsPanelTest, CameraOfTheMakeupShowsUpAfterASecondTheOthersAtOnce) {
    for (ActivityScene kind : {ActivityScene::Makeup, ActivityScene::Dressup, ActivityScene::Ready}) {
        SCOPED_TRACE(static_cast<int>(kind));
        open(kind);
        const bool late = kind == ActivityScene::Makeup;
        // Checked one frame after opening: the makeup's camera is still at zero width, while the
        // others already have the scale it reaches at the end.
        EXPECT_FLOAT_EQ(panel->cameraButton()->getScaleX(), late ? 0 : panel->m());
        seconds(1.7); // the makeup's delay and its four wobble steps, then the settle
        EXPECT_NEAR(panel->cameraButton()->getScaleX(), panel->m(), 1e-4);
    }
}

// A null file means the call must be silent in that scene, as nexttapSound is everywhere but in
// the spa and the makeup.
TEST_F(SettingsPanelTest, EachSceneClicksWithItsOwnSounds) {
    struct Row {
        ActivityScene kind;
        const char* tap;
        const char* tool;
        const char* panelItem;
        const char* next;
    };
    const Row rows[] = {
        {ActivityScene::Spa, "tapbutton.mp3", "tapbutton.mp3", nullptr, "button_tap.mp3"},
        {ActivityScene::Haldi, "tapbutton.mp3", "tapbutton.mp3", nullptr, nullptr},
        {ActivityScene::Makeup, "tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3",
         "menuitemclick.mp3"},
        {ActivityScene::Dressup, "tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", nullptr},
        {ActivityScene::GroomDressup, "tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", nullptr},
        {ActivityScene::Ready, "tapbutton.mp3", "dressupclick.mp3", "panelitemselect.mp3", nullptr},
    };
    // Counts every sound event whatever its file, so a wrong or additional sound is noticed even
    // when the expected one was played too.
    const auto soundEvents = [&] {
        int n = 0;
        for (const auto& line : traceLines) n += line.find("\"ev\":\"sound\"") != std::string::npos;
        return n;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        open(row.kind);
        const std::pair<void (SettingsPanel::*)() const, const char*> calls[] = {
            {&SettingsPanel::TapSound, row.tap},
            {&SettingsPanel::tooltapSound, row.tool},
            {&SettingsPanel::panelItemTapSound, row.panelItem},
            {&SettingsPanel::nexttapSound, row.next}};
        for (auto [call, file] : calls) {
            // The trace keeps growing over all rows and calls, and the spa uses tapbutton.mp3 for
            // both tap and tool, so each call is judged by the difference it makes and not by
            // totals.
            const int before = soundEvents();
            const int sameBefore = file ? sounds(file) : 0;
            (panel->*call)();
            EXPECT_EQ(soundEvents() - before, file ? 1 : 0);
            if (file) {
                EXPECT_EQ(sounds(file) - sameBefore, 1) << file;
            }
        }
    }
}
