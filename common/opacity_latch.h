// OpacityLatch: a one-bit state kept in a node's opacity, the way the scenes keep their one-shot states.
// Armed is opacity 255; disarmed is 254 (or, for a mark that vanishes when spent, 0). The node's opacity
// stays the state's only storage, so what is drawn is exactly what it was before the latch had a name.
//
// The opacity is visible state: a fade or tint run on a latch node moves it off both values, and the latch
// then reads neither armed nor disarmed. Keep opacity actions off latch nodes.
//
// A latch is a view over its node and is cheap to copy; a latch over no node reads neither state.
#pragma once

#include <cstdint>

#include "engine/node.h"

class OpacityLatch {
  public:
    static constexpr uint8_t kArmed = 255;
    static constexpr uint8_t kDisarmed = 254;
    static constexpr uint8_t kGone = 0; // the disarmed opacity of a mark that vanishes when spent

    explicit OpacityLatch(engine::Node* node, uint8_t disarmedOpacity = kDisarmed)
        : node_(node), disarmed_(disarmedOpacity) {}

    void arm() const {
        if (node_) node_->setOpacity(kArmed);
    }
    void disarm() const {
        if (node_) node_->setOpacity(disarmed_);
    }
    bool isArmed() const { return node_ && node_->getOpacity() == kArmed; }
    bool isDisarmed() const { return node_ && node_->getOpacity() == disarmed_; }
    engine::Node* node() const { return node_; }

  private:
    engine::Node* node_;
    uint8_t disarmed_;
};
