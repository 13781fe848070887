// Actions: end states, mid-points, left-over time, easing curves, repeat and stop.
#include <cmath>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class ActionsTest : public EngineTest {
  protected:
    Node* node = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        node = show(std::make_unique<Layer>())->addChild(Node::create());
    }
};

} // namespace

TEST_F(ActionsTest, ActionStartsAtTheNextUpdateAndReadsStartValuesThen) {
    node->runAction(moveTo(1.0, {100, 0}));
    node->setPosition(50, 0); // after runAction, before the first update: this is the start
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, TimedActionsReachTheirTargets) {
    struct Case {
        const char* what;
        std::function<ActionPtr()> make;
        std::function<void(Node&)> check;
    } cases[] = {
        {"move by",
         [] {
             return moveBy(0.5, {10, -20});
         },
         [](Node& n) {
             EXPECT_NEAR(n.getPositionX(), 10, 1e-4);
             EXPECT_NEAR(n.getPositionY(), -20, 1e-4);
         }},
        {"scale to per axis", [] { return scaleTo(0.5, 2, 0); },
         [](Node& n) {
             EXPECT_FLOAT_EQ(n.getScaleX(), 2);
             EXPECT_FLOAT_EQ(n.getScaleY(), 0);
         }},
        {"scale by", [] { return scaleBy(0.5, 3); }, [](Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 3); }},
        {"rotate by adds", [] { return rotateBy(0.5, 360); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 360); }},
        {"rotate to goes the short way", [] { return rotateTo(0.5, 350); },
         [](Node& n) { EXPECT_NEAR(n.getRotation(), -10, 1e-4); }},
        {"3-D rotate to", [] { return rotateTo3D(0.5, 0, 180, 0); },
         [](Node& n) { EXPECT_NEAR(n.getRotationY(), 180, 1e-4); }},
        {"3-D rotate to back from a half turn lands on the target",
         [] { return sequence(rotateTo3D(0.2, -180, 180, 0), rotateTo3D(0.2, 0, 0, 0)); },
         [](Node& n) {
             EXPECT_NEAR(n.getRotationX(), 0, 1e-4);
             EXPECT_NEAR(n.getRotationY(), 0, 1e-4);
         }},
        {"rotate to ignores whole turns made before",
         [] { return sequence(rotateBy(0.1, 720), rotateTo(0.3, 90)); },
         [](Node& n) { EXPECT_NEAR(n.getRotation(), 90, 1e-4); }},
        {"fade out", [] { return fadeOut(0.5); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"fade to", [] { return fadeTo(0.5, 128); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 128); }},
        {"hide", [] { return hide(); }, [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = node->getParent()->addChild(Node::create());
        n->runAction(c.make());
        frames(31);
        c.check(*n);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionsTest, SequenceCarriesLeftOverTimeAndZeroSecondStepsFinishAtOnce) {
    std::vector<double> calls;
    // 0.25 s is 15 frames exactly; the first step of 0.1 s ends inside frame 6 and gives the rest on.
    node->runAction(sequence(moveBy(0.1, {10, 0}), moveBy(0.15, {10, 0}), delay(0),
                             callFunc([&] { calls.push_back(now()); })));
    frames(14);
    EXPECT_TRUE(calls.empty());
    EXPECT_LT(node->getPositionX(), 20);
    frames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
    EXPECT_NEAR(calls[0], 15.0 / 60, 1e-9);

    Node* other = node->getParent()->addChild(Node::create());
    other->runAction(moveTo(0, {5, 5}));
    frames(1);
    EXPECT_EQ(other->getPosition(), (Vec2{5, 5}));
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    bool after = false;
    node->runAction(sequence(spawn(moveBy(0.5, {30, 0}), scaleTo(1.0, 2)), callFunc([&] { after = true; })));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_NEAR(node->getScaleX(), 1.5, 1e-3);
    EXPECT_FALSE(after);
    frames(30);
    EXPECT_TRUE(after);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
}

TEST_F(ActionsTest, RepeatForeverRestartsWithoutDrift) {
    // The home screen's blink: delay 1.2, hide, delay 0.5, show, forever.
    node->runAction(repeatForever(sequence(delay(1.2), hide(), delay(0.5), engine::show())));
    struct Probe {
        int frame;
        bool visible;
    } probes[] = {{71, true}, {72, false}, {101, false}, {102, true}, {173, true}, {174, false}, {204, true}};
    int at = 0;
    for (const Probe& p : probes) {
        frames(p.frame - at);
        at = p.frame;
        EXPECT_EQ(node->isVisible(), p.visible) << "frame " << p.frame;
    }
}

TEST_F(ActionsTest, EasingCurvesMatchThePublishedFormulas) {
    struct Case {
        const char* what;
        float (*curve)(float);
        float t, expected;
    } cases[] = {
        {"back out overshoots", easing::backOut, 0.5f, 1.0876975f},
        {"back out ends at 1", easing::backOut, 1, 1},
        {"back in pulls back", easing::backIn, 0.3f, -0.0804f},
        {"back in-out pulls back early", easing::backInOut, 0.1f, -0.0375f},
        {"back in-out overshoots late", easing::backInOut, 0.9f, 1.0375f},
        {"back in-out half way", easing::backInOut, 0.5f, 0.5f},
        {"bounce out first arc", easing::bounceOut, 0.2f, 0.3025f},
        {"bounce out lands at 1/2.75", easing::bounceOut, 1 / 2.75f, 1},
        {"bounce out late", easing::bounceOut, 0.9f, 0.988125f},
        {"bounce out ends at 1", easing::bounceOut, 1, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve(c.t), c.expected, 2e-3) << c.what;

    node->runAction(easeBackOut(moveTo(1.0, {100, 0})));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 108.77, 0.05);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
}

TEST_F(ActionsTest, StoppingLeavesTheNodeWhereItWasAndTagsSelect) {
    auto tagged = moveBy(1.0, {100, 0});
    tagged->setTag(7);
    node->runAction(std::move(tagged));
    node->runAction(rotateBy(1.0, 90));
    frames(30);
    node->stopActionByTag(7);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    node->runAction(moveBy(1.0, {100, 0}));
    frames(15);
    node->stopAllActions();
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
}

TEST_F(ActionsTest, FrameAnimationLeavesTheLastFrame) {
    solidTexture("frame_a.png", 10, 10, {255, 0, 0, 255});
    solidTexture("frame_b.png", 20, 20, {0, 255, 0, 255});
    Sprite* s = node->getParent()->addChild(Sprite::create("frame_a.png"));
    s->runAction(animateFrames({"frame_a.png", "frame_b.png"}, 0.1));
    frames(3);
    EXPECT_EQ(s->getContentSize().width, 10);
    frames(20);
    EXPECT_EQ(s->getContentSize().width, 20);
}

TEST_F(ActionsTest, ActionsOfARemovedNodeAreDropped) {
    int calls = 0;
    node->runAction(sequence(delay(0.1), callFunc([&] { ++calls; })));
    node->removeFromParent();
    frames(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionsTest, MoveByAddsToWhereverTheNodeIsWhileMoveToOwnsThePosition) {
    // A wobble that runs forever; the node is placed directly half-way through a swing.
    node->setPosition(1000, 0);
    node->runAction(repeatForever(sequence(moveBy(0.3, {10, 0}), moveBy(0.3, {-10, 0}))));
    frames(9); // 0.15 s: half of the first swing
    EXPECT_NEAR(node->getPositionX(), 1005, 1e-3);
    node->setPosition(300, 40);
    frames(9); // the rest of the swing is added to the new place
    EXPECT_NEAR(node->getPositionX(), 305, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-4);
    seconds(0.3); // back
    EXPECT_NEAR(node->getPositionX(), 295, 1e-3);
    seconds(6); // ten full wobbles later it is still about the new place
    EXPECT_NEAR(node->getPositionX(), 295, 1e-2);

    // Two move-bys together add up; a move-to next to them owns the position.
    node->stopAllActions();
    node->setPosition(0, 0);
    node->runAction(spawn(moveBy(0.5, {20, 0}), moveBy(0.5, {0, 30})));
    seconds(0.5);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
    node->runAction(moveTo(0.5, {100, 100}));
    frames(15);
    node->setPosition(0, 0);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3) << "move-to puts the node on its own path";
}
