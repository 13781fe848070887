// Director: replace with and without a fade, push and pop, input during fades, the frame loop's
// stop and start, main-thread tasks and the scene trace.
#include <thread>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A layer whose class name is the string it was built with, so that a scene holding it is reported
// under that string by contentName() and scenesEntered().
class Named : public Layer {
  public:
    // Keeps the pointer and makes no copy, so the string must outlive the layer; the tests pass
    // string literals.
    explicit Named(const char* name) : name_(name) {}
    const char* className() const override { return name_; }

  private:
    const char* name_;
};

// Builds a scene around one Named layer. The scene owns the layer; `out`, if given, receives a
// plain pointer that is good for as long as the scene lives.
std::unique_ptr<Scene> sceneOf(const char* name, Layer** out = nullptr) {
    auto scene = Scene::create();
    Layer* l = scene->addChild(std::make_unique<Named>(name));
    if (out) *out = l;
    return scene;
}

using DirectorTest = EngineTest;

} // namespace

TEST_F(DirectorTest, FadeKeepsTheOldSceneUntilItEndsAndStartsTheNewOneAtOnce) {
    Layer* first = nullptr;
    director().runWithScene(sceneOf("First", &first));
    // White over the whole 768 x 1024 view, so the darkness of the fade can be read straight from
    // a pixel.
    first->addChild(Sprite::createWithTexture(solidTexture("white", 768, 1024, {255, 255, 255, 255})))
        ->setPosition(384, 512);
    Layer* second = nullptr;
    int secondTicks = 0, firstTicks = 0;
    first->schedule("t", [&](float) { ++firstTicks; });
    auto next = sceneOf("Second", &second);
    second->schedule("t", [&](float) { ++secondTicks; });
    director().replaceScene(std::move(next), Fade{1.0});
    frames(1); // the fade starts at the end of this frame
    EXPECT_TRUE(director().isInTransition());
    // A frame is 1/60 s, so the one-second fade takes 60 frames and 15 of them are a quarter. The
    // old scene goes to black over the first half, which puts it halfway there: 255 * 0.5 is about
    // 127.
    frames(15);
    EXPECT_NEAR(pixelAt(render(), 384, 512).r, 127, 2) << "a quarter in: half dark";
    EXPECT_EQ(secondTicks, 15) << "the new scene runs from the start of the fade";
    // One tick more than the new scene, from the frame at whose end the fade began.
    EXPECT_EQ(firstTicks, 16) << "and so does the old one";
    // 15 + 44 = 59 frames of the 60: the last moment at which "Second" must not yet be traced as
    // entered. The next frame ends the fade.
    frames(44);
    EXPECT_EQ(scenesEntered(), std::vector<std::string>{"First"});
    frames(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(scenesEntered(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(director().getRunningScene()->contentName(), std::string("Second"));
}

TEST_F(DirectorTest, NoTouchOrKeyReachesAnySceneDuringAFade) {
    Layer* first = nullptr;
    director().runWithScene(sceneOf("First", &first));
    Layer* second = nullptr;
    auto next = sceneOf("Second", &second);
    int touches = 0, keys = 0;
    // Both the leaving and the incoming layer listen, so input leaking to either one shows in the
    // shared counters.
    for (Layer* l : {first, second}) {
        l->listenTouches().onBegan = [&](const Touch&) { return ++touches, true; };
        l->listenKeys().onKeyReleased = [&](int) { ++keys; };
    }
    director().replaceScene(std::move(next), Fade{0.5});
    // The fade begins at the end of this frame; input sent before it would still find the first
    // scene running.
    frames(1);
    tap({10, 10});
    director().keyReleased(KeyBack);
    EXPECT_EQ(touches + keys, 0);
    // 30 frames at 1/60 s cover the 0.5 s fade. The same tap and key then count once and not
    // twice, since one scene is left to hear them.
    frames(30);
    tap({10, 10});
    director().keyReleased(KeyBack);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
}

TEST_F(DirectorTest, ReplaceWithoutFadeAndPushPopChangeAtTheEndOfTheFrame) {
    director().runWithScene(sceneOf("Home"));
    director().replaceScene(sceneOf("Level"));
    EXPECT_EQ(director().getRunningScene()->contentName(), std::string("Home"))
        << "applied at the safe point";
    frames(1);
    director().pushScene(sceneOf("Popup"));
    frames(1);
    // The popup lies on top of "Level", which stays on the stack beneath it.
    EXPECT_EQ(director().sceneStackDepth(), 2u);
    director().popScene();
    frames(1);
    director().popScene(); // the last scene stays
    frames(1);
    // "Level" appears twice because uncovering a scene enters it again. The second pop adds no
    // entry, as nothing lies below.
    EXPECT_EQ(scenesEntered(), (std::vector<std::string>{"Home", "Level", "Popup", "Level"}));
    EXPECT_EQ(director().sceneStackDepth(), 1u);
}

TEST_F(DirectorTest, StoppedLoopFreezesTimeAndResumesWhereItWas) {
    Layer* layer = show(std::make_unique<Layer>());
    Node* n = layer->addChild(Node::create());
    // 60 units in one second is one unit a frame, so the position doubles as a count of the frames
    // that took effect.
    n->runAction(moveBy(1.0, {60, 0}));
    frames(30);
    director().stopAnimation();
    const double t = director().totalTime();
    frames(100);
    EXPECT_EQ(director().totalTime(), t);
    // Still at 30 after 100 stopped frames; had they counted, the move would already have finished
    // at 60.
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    director().startAnimation();
    // The 30 frames left of the move bring it to its end, so the half done before the stop was
    // kept.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
}

TEST_F(DirectorTest, TasksPostedFromOtherThreadsRunOnTheMainThreadAtTheNextStep) {
    show(std::make_unique<Layer>());
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    int ran = 0;
    std::thread worker([&] {
        director().postToMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++ran;
        });
    });
    // Joining first makes sure the task has been posted, so the zero below means that it is
    // waiting for a frame and did not run on the worker.
    worker.join();
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranOn, mainId);
}

TEST_F(DirectorTest, VisibleSizeIsTheDesignSizeAndTheWindowMapsOntoIt) {
    EXPECT_EQ(director().getVisibleSize(), (Size{768, 1024}));
    // Window y runs down from the top and world y runs up from the bottom, so the window's top
    // right corner becomes (768, 1024).
    const Vec2 p = director().windowToWorld({768, 0});
    EXPECT_NEAR(p.x, 768, 1e-3);
    EXPECT_NEAR(p.y, 1024, 1e-3);
}

TEST_F(DirectorTest, ReleasingASceneDropsThePicturesOnlyItUsed) {
    Layer* first = nullptr;
    director().runWithScene(sceneOf("First", &first));
    first->addChild(Sprite::createWithTexture(solidTexture("only_first", 8, 8, {255, 0, 0, 255})));
    TexturePtr shared = solidTexture("shared", 8, 8, {0, 255, 0, 255});
    first->addChild(Sprite::createWithTexture(shared));
    Layer* second = nullptr;
    auto next = sceneOf("Second", &second);
    second->addChild(Sprite::createWithTexture(shared));
    // Lets go of the test's own handle; otherwise it alone could keep the texture alive and the
    // last check would prove nothing.
    shared.reset();
    director().replaceScene(std::move(next));
    // The change waits for the end of the frame, so the first scene still holds its picture here.
    EXPECT_NE(director().textureCache().find("only_first"), nullptr);
    frames(1);
    EXPECT_EQ(director().textureCache().find("only_first"), nullptr);
    EXPECT_NE(director().textureCache().find("shared"), nullptr) << "still shown by the new scene";
}

TEST_F(DirectorTest, OneSceneChangeWinsWhateverTheScenesDelayedStepsAskLater) {
    // Scene A's code (and that of the scenes it brings) asks for changes from schedules and actions; the
    // director takes them only from the running scene, and only until it has asked to leave.
    const auto replaceWith = [](const char* name, double fade = 0) {
        // Returns a callback that builds its scene when it fires. Name and fade are captured by
        // value because the callback runs long after this call has returned.
        return [name, fade] { Director::instance().replaceScene(sceneOf(name), Fade{fade}); };
    };
    struct Case {
        const char* what;
        std::function<void(Layer& a)> play;
        std::vector<std::string> entered; // after A
    };
    const Case cases[] = {
        {"a second replace from the same scene is dropped",
         [&](Layer& a) {
             // "first" and "later" both fall due at 0.1, before the change at the end of that
             // frame: B is asked first, so D is dropped. C would come at 0.2, when A has already
             // been left.
             a.scheduleOnce(
                 "first", [=](float) { replaceWith("B")(); }, 0.1);
             a.runAction(sequence(delay(0.2), callFunc(replaceWith("C"))));
             a.scheduleOnce(
                 "later", [=](float) { replaceWith("D")(); }, 0.1);
         },
         {"B"}},
        {"during a fade the leaving scene asks for nothing",
         [&](Layer& a) {
             // The fade runs from about 0.1 to 1.1, so the request at 0.5 lands in the middle of
             // it.
             a.scheduleOnce(
                 "leave", [=](float) { replaceWith("B", 1.0)(); }, 0.1);
             a.scheduleOnce(
                 "late", [=](float) { replaceWith("C")(); }, 0.5);
         },
         {"B"}},
        {"the incoming scene is not the running one until its fade ends",
         [&](Layer& a) {
             a.scheduleOnce(
                 "leave",
                 [](float) {
                     Layer* b = nullptr;
                     auto scene = sceneOf("B", &b);
                     // B's clock starts with the fade, so this fires at about 0.4, well before B
                     // becomes the running scene at about 1.1.
                     b->scheduleOnce(
                         "too early", [](float) { Director::instance().replaceScene(sceneOf("C")); }, 0.3);
                     Director::instance().replaceScene(std::move(scene), Fade{1.0});
                 },
                 0.1);
         },
         {"B"}},
        {"pushing a scene over itself is not leaving: after the pop its pending step runs",
         [&](Layer& a) {
             a.scheduleOnce(
                 "cover",
                 [](float) {
                     Layer* popup = nullptr;
                     auto scene = sceneOf("Popup", &popup);
                     // The popup removes itself after 0.2, which enters A again and lets its
                     // sequence go on to B.
                     popup->scheduleOnce(
                         "no", [](float) { Director::instance().popScene(); }, 0.2);
                     Director::instance().pushScene(std::move(scene));
                 },
                 0.1);
             a.runAction(sequence(delay(0.5), callFunc(replaceWith("B"))));
         },
         {"Popup", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left on the stack, so that each case starts from A alone.
        director().endAllScenes();
        Layer* a = nullptr;
        director().runWithScene(sceneOf("A", &a));
        frames(1);
        // Drops the entry of A itself, which is why the expected lists begin after it.
        traceLines.clear();
        c.play(*a);
        // Long enough for a fade of 1.0 begun at 0.1 to end, with time to spare for a wrongly
        // accepted request to show up in the trace.
        seconds(2.5);
        EXPECT_EQ(scenesEntered(), c.entered);
    }

    // Changes asked outside any scene's code are always taken, in order.
    traceLines.clear();
    // Both are asked before a frame runs, and a single frame then enters C and D in turn: the
    // second request does not overwrite the first.
    director().replaceScene(sceneOf("C"));
    director().replaceScene(sceneOf("D"));
    frames(1);
    EXPECT_EQ(scenesEntered(), (std::vector<std::string>{"C", "D"}));
}
