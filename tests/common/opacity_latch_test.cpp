// The latch kept in a node's opacity: arming and disarming write exactly the opacities the scenes have
// always drawn with, and an opacity that is neither (a fade under way) reads as neither state.
#include <gtest/gtest.h>

#include "common/opacity_latch.h"

using engine::Node;

TEST(OpacityLatchTest, ArmAndDisarmWriteTheExactOpacitiesAndReadThemBack) {
    struct Case {
        const char* name;
        uint8_t disarmedAt;
    };
    for (const Case& c :
         {Case{"used at 254", OpacityLatch::kDisarmed}, Case{"gone at 0", OpacityLatch::kGone}}) {
        SCOPED_TRACE(c.name);
        auto node = Node::create();
        const OpacityLatch latch(node.get(), c.disarmedAt);
        EXPECT_TRUE(latch.isArmed()) << "a new node is at 255";
        latch.disarm();
        EXPECT_EQ(node->getOpacity(), c.disarmedAt);
        EXPECT_FALSE(latch.isArmed());
        EXPECT_TRUE(latch.isDisarmed());
        latch.arm();
        EXPECT_EQ(node->getOpacity(), 255);
        EXPECT_TRUE(latch.isArmed());
        EXPECT_FALSE(latch.isDisarmed());
    }
}

TEST(OpacityLatchTest, AnyOtherOpacityAndAMissingNodeReadAsNeitherState) {
    auto node = Node::create();
    const OpacityLatch latch(node.get());
    for (int opacity : {0, 1, 128, 253}) {
        node->setOpacity(uint8_t(opacity));
        EXPECT_FALSE(latch.isArmed()) << opacity;
        EXPECT_FALSE(latch.isDisarmed()) << opacity;
    }
    const OpacityLatch none(nullptr);
    EXPECT_FALSE(none.isArmed());
    EXPECT_FALSE(none.isDisarmed());
}
