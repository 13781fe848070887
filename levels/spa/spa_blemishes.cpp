// The blemish tools: the pimple remover pops six pimples and the tweezer plucks seven stray eyebrow
// hairs. Each removed item is taken out of the snapshot and animated away above it as a live node.
#include "common/design_space.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "levels/spa/spa_view.h"

using namespace engine;
using namespace spa;

namespace {

constexpr int kHandZ = 20, kPoppedZ = 4, kPluckedZ = 20;
constexpr float kTargetScale = 0.3f; // times the mean factor: the small spot that has to be hit
// kPimpleFadeAfter equals three times kPimpleFrameSeconds, one for each burst picture, so the fade
// starts as the burst ends. Change the two together.
constexpr double kPimpleFrameSeconds = 0.2, kPimpleFadeAfter = 0.6, kPimpleFadeSeconds = 0.2;
// Lift and drift are offsets from where the hair grows; kHairFallToY is a position, below the
// bottom edge of the screen.
constexpr float kHairLift = 20, kHairDrift = 20, kHairFallToY = -300;
constexpr double kHairLiftSeconds = 0.3, kHairFallSeconds = 0.8, kTweezerFrameSeconds = 0.1;

} // namespace

void SpaView::createBlemishes() {
    for (int i = 0; i < kPimpleCount; ++i) {
        pimples_[i] = addChild(Sprite::create("pimple_1.png"));
        pimples_[i]->setPosition(at(kPimples[i]));
        pimples_[i]->setScale(m_);
        // An invisible twin at the same spot takes the hits. Being smaller than the pimple, it
        // makes the tool's probe come close to the centre.
        pimpleTargets_[i] = addChild(Sprite::create("pimple.png"));
        pimpleTargets_[i]->setPosition(at(kPimples[i]));
        pimpleTargets_[i]->setScale(m_ * kTargetScale);
        pimpleTargets_[i]->setOpacity(0);
    }
    for (int i = 0; i < kHairCount; ++i) {
        hairs_[i] = addChild(Sprite::create(kHairs[i].picture));
        hairs_[i]->setPosition(at(kHairs[i].at));
        hairs_[i]->setScale(sx_, sy_);
        hairs_[i]->setFlippedY(kHairs[i].flippedY);
    }
}

void SpaView::createBlemishTools() {
    for (ToolSlot slot : {kPimpleRemoverSlot, kTweezerSlot}) {
        const ToolKindRow& kind = kToolKinds[kTools[slot].kind];
        Sprite* hand = addChild(Sprite::create(kind.handPicture), kHandZ);
        hand->setAnchorPoint(kind.anchor);
        hand->setScale(sx_, sy_);
        parkNode(hand, kParkedAt);
        // The strip pointer is copied from items_, so createStrip has to fill that array before
        // this runs.
        tools_[slot] = {items_[kToolItems[slot]], hand, false};
    }
}

void SpaView::blemishToolsTouchBegan() {
    if (touchIn(tools_[kPimpleRemoverSlot].strip) && !toolInHand_) {
        pickUp(kPimpleRemoverSlot);
        clearTexture();
    }
    if (touchIn(tools_[kTweezerSlot].strip) && !toolInHand_) pickUp(kTweezerSlot);
}

// One move can pop several pimples, because the tool stays active until the last one. The active
// flag is tested again for each pimple, so the loop does nothing more once the step is finished.
void SpaView::pimpleRemoverMoved() {
    Tool& tool = tools_[kPimpleRemoverSlot];
    useMoves(kPimpleRemoverSlot);
    for (int i = 0; i < kPimpleCount; ++i) {
        Sprite* pimple = pimples_[i];
        // The redraw gives popped pimples opacity 255 again; the popped mark keeps them out for good.
        if (!tool.active || pimplePopped_[i] || !probeHits(pimpleTargets_[i]) || !pimpleWhole(i).isArmed())
            continue;
        // The mark is set before clearTexture, so the redraw already finds this pimple popped.
        pimplePopped_[i] = 1;
        ++pimplesPopped_;
        reorderChild(pimple, kPoppedZ);
        clearTexture();
        parkNode(pimpleTargets_[i], kGoneAt); // it cannot be popped again, even while it bursts
        pimple->runAction(
            animateFrames({"pimple_1.png", "pimple_2.png", "pimple_3.png"}, kPimpleFrameSeconds));
        // Runs beside the burst frames: wait 0.6 s, fade for 0.2 s, then jump off to kGoneAt.
        pimple->runAction(
            sequence(delay(kPimpleFadeAfter), fadeOut(kPimpleFadeSeconds), moveTo(0, at(kGoneAt))));
        playSound("Pimple Burst.mp3");
        if (pimplesPopped_ == kPimpleCount) {
            finishStep(kPimplesDone);
            lastTool_ = kPimpleRemover;
            tool.active = false;
            sendBack(kPimpleRemoverSlot);
            scheduleReturn();
        }
    }
}

void SpaView::tweezerMoved() {
    Tool& tool = tools_[kTweezerSlot];
    useMoves(kTweezerSlot);
    for (int i = 0; i < kHairCount; ++i) {
        Sprite* hair = hairs_[i];
        if (!tool.active || !probeHits(hair) || !strayHairInPlace(i).isArmed()) continue;
        // The gate is closed before the animation starts, so a hair that is still falling under
        // the probe is not plucked again.
        strayHairInPlace(i).disarm();
        reorderChild(hair, kPluckedZ);
        hairPlucked_[i] = 1;
        clearTexture();
        // Both moves are worked out from the resting place. With factors of 1, a hair at (300,
        // 560) rises to (300, 580), then falls to (280, -300).
        const Vec2 from = hair->getPosition();
        hair->runAction(sequence(moveTo(kHairLiftSeconds, {from.x, from.y + kHairLift * sy_}),
                                 moveTo(kHairFallSeconds, {from.x - kHairDrift * sx_, kHairFallToY * sy_})));
        tool.hand->runAction(
            animateFrames({"use_eyebrowremover_1.png", "use_eyebrowremover_2.png"}, kTweezerFrameSeconds));
        playSound("Twizzer.mp3");
        // The hair just plucked is already marked in hairPlucked_, so the seventh one completes
        // the step in this same move.
        bool all = true;
        for (int h : hairPlucked_) all = all && h;
        if (all) {
            finishStep(kHairsDone);
            lastTool_ = kTweezer;
            tool.active = false;
            sendBack(kTweezerSlot);
            scheduleReturn();
        }
    }
}
