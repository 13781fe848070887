// The eye treatments: lemon slices dragged from the plate onto the eyes (and tapped off again), the
// steamer that fades the dirt layer, and the two dark circles, each dabbed with the applicator and then
// rubbed with the finger until its cream strip has faded in. The bride keeps her eyes closed meanwhile.
#include "common/design_space.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "levels/spa/spa_view.h"

using namespace engine;
using namespace spa;

namespace {

constexpr int kLeft = 0, kRight = 1;
constexpr int kHandZ = 20, kItemZ = 10, kSmokeZ = 16, kHintHandZ = 11, kEffectZ = 11;

// Lemon slices. Plate points are the plate's own coordinates (its scale applies, not the factors).
constexpr Vec2 kPlateSliceAt[2] = {{96, 167}, {183, 171}};
constexpr Vec2 kEyeSliceAt[2] = {{306, 538}, {508, 537}};
constexpr Vec2 kEyeSliceResetAt[2] = {{275, 565}, {495, 565}};
constexpr int kEyeSliceZ[2] = {11, 12};
constexpr float kEyeSliceScale = 0.5f;
constexpr Vec2 kLemonDroppedAt[2] = {{185, 120}, {310, 120}}; // by slice taken
constexpr Vec2 kTapEffectAt[2] = {{275, 495}, {490, 495}};
constexpr float kTapEffectScale = 1.5f;
constexpr float kSlideToY = -300;
constexpr double kSlideSeconds = 1.0;
constexpr float kLemonResetSeconds = 1.0f;

// Steamer.
constexpr float kSmokeAbove = 110;
constexpr int kDirtAboveSnapshotZ = 4;

// Dark circles, left then right.
constexpr const char* kStripPictures[2] = {"dc_panelstrip_left.png", "dc_panelstrip_right.png"};
constexpr const char* kHintPictures[2] = {"LeftDcHint.png", "RightDcHint.png"};
constexpr Vec2 kCircleAt[2] = {{296, 513}, {502, 512}};
constexpr Vec2 kCircleDropAt[2] = {{274, 487}, {526, 489}};
constexpr float kCircleDropScale = 1.3f;
constexpr Vec2 kHintHandParking{502502, 505505};
constexpr Vec2 kHintHandRubbedParking{505505, 505505};
constexpr Vec2 kHintHandAt[2] = {{354, 432}, {595, 437}};
constexpr float kHintHandParkedFrom = 1000; // an x at least this far out means parked
constexpr float kHintHandScale = 1.3f, kHintHandWobble = 10;
constexpr double kHintHandWobbleSeconds = 0.3;
constexpr Vec2 kApplicatorAfterDabAt[2] = {{291, 350}, {545, 348}};
constexpr Vec2 kProbeAwayUnscaled{10000, 10000};
constexpr int kApplicatorDabZ = 4;
constexpr double kDabFrameSeconds = 0.5, kDabWait = 1.0, kBackSeconds = 0.8;
constexpr int kRubStep = 5, kRubFull = 250;
constexpr double kStripFadeSeconds = 1.0;

} // namespace

void SpaView::createEyeTools() {
    const auto makeHand = [&](ToolSlot slot) {
        const ToolKindRow& kind = kToolKinds[kTools[slot].kind];
        Sprite* hand = addChild(Sprite::create(kind.handPicture), kHandZ);
        hand->setAnchorPoint(kind.anchor);
        if (kind.handAtMean)
            hand->setScale(m_);
        else
            hand->setScale(sx_, sy_);
        parkNode(hand, kParkedAt);
        tools_[slot] = {items_[kToolItems[slot]], hand, false};
        return hand;
    };

    Sprite* plate = items_[kLemonPlate];
    for (int i = 0; i < 2; ++i) {
        plateSlices_[i] = plate->addChild(Sprite::create(kToolKinds[kLemonKind].stripPicture), kItemZ);
        plateSlices_[i]->setPosition(kPlateSliceAt[i]);
    }
    makeHand(kLemonSlot);
    tools_[kLemonSlot].strip = plateSlices_[0];
    for (int side = kLeft; side <= kRight; ++side) {
        eyeSlices_[side] = addChild(Sprite::create("use_lemon.png"), kEyeSliceZ[side]);
        eyeSlices_[side]->setPosition(at(kEyeSliceAt[side]));
        eyeSlices_[side]->setScale(kEyeSliceScale * sx_, kEyeSliceScale * sy_);
        eyeSlices_[side]->setOpacity(0);
    }

    makeHand(kSteamerSlot);
    smoke_ = addChild(ParticleSystem::create("Smoke.plist"), kSmokeZ);
    parkNode(smoke_, kParkedAt);

    for (int side = kLeft; side <= kRight; ++side) {
        circleStrips_[side] = addChild(Sprite::create(kStripPictures[side]), kItemZ);
        circleStrips_[side]->setPosition(at(kCircleAt[side]));
        circleStrips_[side]->setScale(sx_, sy_);
        circleStrips_[side]->setOpacity(0);
    }
    for (int side = kLeft; side <= kRight; ++side) {
        circleHints_[side] = addChild(Sprite::create(kHintPictures[side]), kItemZ);
        circleHints_[side]->setPosition(at(kCircleAt[side]));
        circleHints_[side]->setScale(sx_, sy_);
        circleHints_[side]->setOpacity(0);
    }
    for (int side = kLeft; side <= kRight; ++side) {
        circleDrops_[side] = addChild(Sprite::create("DarkCircleDrop.png"), kItemZ);
        circleDrops_[side]->setPosition(at(kCircleDropAt[side]));
        circleDrops_[side]->setScale(kCircleDropScale * sx_, kCircleDropScale * sy_);
        circleDrops_[side]->setOpacity(0);
    }
    makeHand(kApplicatorSlot);

    hintHand_ = addChild(Sprite::create("HandIndication.png"), kHintHandZ);
    parkNode(hintHand_, kHintHandParking);
    hintHand_->setScale(kHintHandScale * sx_, kHintHandScale * sy_);
    hintHand_->runAction(
        repeatForever(sequence(moveBy(kHintHandWobbleSeconds, {kHintHandWobble * sx_, 0}),
                               moveBy(kHintHandWobbleSeconds, {-kHintHandWobble * sx_, 0}))));
}

// --- Touch began
// ----------------------------------------------------------------------------------------------

void SpaView::eyeToolsTouchBegan() {
    // Lemon slices: tested in the plate's own space, where they lie.
    const Vec2 onPlate = items_[kLemonPlate]->convertToNodeSpace(touchWorld_);
    for (int i = 0; i < 2; ++i) {
        if (!plateSlices_[i]->getBoundingBox().containsPoint(onPlate) || toolInHand_) continue;
        sliceTaken_ = i + 1;
        tools_[kLemonSlot].strip = plateSlices_[i];
        pickUp(kLemonSlot);
        keepEyesClosed();
    }

    if (touchIn(tools_[kSteamerSlot].strip) && !toolInHand_) {
        takeSlicesOffBothEyes();
        pickUp(kSteamerSlot);
        closedEyes_->stopAllActions(); // stays shown or hidden as it was
        dirtRemoved_ = 1;
        clearTexture();
        reorderChild(dirt_, kDirtAboveSnapshotZ); // the rest of the dirt stays visible as a live node
    }
}

void SpaView::darkCirclePlateTouchBegan() {
    Tool& tool = tools_[kApplicatorSlot];
    if (!touchIn(tool.strip) || toolInHand_ || !tool.strip->isVisible()) return;
    pickUp(kApplicatorSlot);
    tool.hand->setVisible(true);
    clearTexture();
    reorderChild(tool.hand, kHandZ);
    keepEyesClosed();
}

void SpaView::eyeSlicesTouchBegan() {
    for (int side = kLeft; side <= kRight; ++side) {
        Sprite* slice = eyeSlices_[side];
        if (!touchIn(slice) || !eyeSliceLanding(side == kLeft).isDisarmed()) continue;
        slideSliceDown(slice);
        const char* key = side == kLeft ? "setLemonchips_left" : "setLemonchips_right";
        unschedule(key);
        if (side == kLeft)
            scheduleOnce(
                key, [this](float dt) { setLemonchips_left(dt); }, kLemonResetSeconds);
        else
            scheduleOnce(
                key, [this](float dt) { setLemonchips_right(dt); }, kLemonResetSeconds);
        auto pop = ParticleSystem::create("pimpleTouchParticle.plist");
        pop->setScale(kTapEffectScale * sx_, kTapEffectScale * sy_);
        pop->setPosition(at(kTapEffectAt[side]));
        addChild(std::move(pop), kEffectZ);
        playSound("earringclick.mp3");
    }
}

// --- Lemon slices
// ---------------------------------------------------------------------------------------------

void SpaView::lemonMoved() {
    Tool& tool = tools_[kLemonSlot];
    useMoves(kLemonSlot);
    for (int side = kLeft; side <= kRight; ++side) {
        Sprite* eye = eyeSlices_[side];
        // One slice covers one eye: the lemon is let go as soon as it is placed.
        if (!tool.active || !probeHits(eye) || eye->getOpacity() != 0 || done_[kLemonDone]) continue;
        eyeSliceLanding(side == kLeft).arm();
        eye->setScale(m_);
        tool.strip->setVisible(false);
        tool.strip->setPosition(kGoneAt); // plate space
        for (int s = kLeft; s <= kRight; ++s)
            if (eyeSliceLanding(s == kLeft).isArmed()) everCovered_[s] = 1;
        eyeSliceLanding(side == kLeft).disarm();
        holds_[side][sliceTaken_ - 1] = 1;
        tool.active = false;
        toolInHand_ = false;
        tooltapSound();
        parkNode(tool.hand, kGoneAt);
        keepEyesClosed();
    }
    if (everCovered_[kLeft] && everCovered_[kRight] && !done_[kLemonDone]) finishStep(kLemonDone);
}

void SpaView::lemonReleased() {
    Tool& tool = tools_[kLemonSlot];
    tool.active = false;
    lastTool_ = kLemon;
    tool.hand->runAction(moveTo(kBackSeconds, at(kLemonDroppedAt[sliceTaken_ - 1])));
    if (eyeSlices_[kLeft]->getOpacity() == 0 && eyeSlices_[kRight]->getOpacity() == 0) blinkLoop(1.0);
    scheduleReturn();
}

void SpaView::slideSliceDown(Sprite* slice) {
    slice->runAction(sequence(delay(0), moveTo(kSlideSeconds, {slice->getPositionX(), kSlideToY * sy_})));
}

void SpaView::takeSlicesOffBothEyes() {
    for (Sprite* slice : eyeSlices_) slideSliceDown(slice);
    unschedule("setLemonchips_left");
    unschedule("setLemonchips_right");
    scheduleOnce(
        "setLemonchips", [this](float dt) { setLemonchips(dt); }, kLemonResetSeconds);
}

void SpaView::resetEyeSlice(int side, int slice) {
    Sprite* eye = eyeSlices_[side];
    eye->stopAllActions(); // a slide still under way must not carry it off again
    eye->setScaleX(kEyeSliceScale * sx_);
    eye->setOpacity(0);
    eye->setPosition(at(kEyeSliceResetAt[side]));
    plateSlices_[slice]->setVisible(true);
    plateSlices_[slice]->setPosition(kPlateSliceAt[slice]);
}

void SpaView::restartBlinkIfPlateFull() {
    if (!plateSlices_[0]->isVisible() || !plateSlices_[1]->isVisible()) return;
    closedEyes_->stopAllActions();
    blinkLoop(0);
}

void SpaView::setLemonchips_left(float) {
    for (int slice = 0; slice < 2; ++slice) {
        if (!holds_[kLeft][slice]) continue;
        holds_[kLeft][slice] = 0;
        resetEyeSlice(kLeft, slice);
        break;
    }
    restartBlinkIfPlateFull();
}

void SpaView::setLemonchips_right(float) {
    for (int slice = 0; slice < 2; ++slice) {
        if (!holds_[kRight][slice]) continue;
        holds_[kRight][slice] = 0;
        resetEyeSlice(kRight, slice);
        break;
    }
    restartBlinkIfPlateFull();
}

void SpaView::setLemonchips(float) {
    for (int side = kLeft; side <= kRight; ++side) {
        Sprite* eye = eyeSlices_[side];
        eye->stopAllActions();
        eye->setScale(kEyeSliceScale * sx_, kEyeSliceScale * sy_);
        eye->setOpacity(0);
        eye->setPosition(at(kEyeSliceResetAt[side]));
    }
    for (int slice = 0; slice < 2; ++slice) {
        plateSlices_[slice]->setVisible(true);
        plateSlices_[slice]->setPosition(kPlateSliceAt[slice]);
    }
    for (auto& eye : holds_) eye[0] = eye[1] = 0;
    restartBlinkIfPlateFull();
}

// --- Steamer
// --------------------------------------------------------------------------------------------------

void SpaView::steamerMoved() {
    Tool& tool = tools_[kSteamerSlot];
    useMoves(kSteamerSlot);
    smoke_->setPosition(touch_.x, touch_.y + kSmokeAbove * sy_);
    keepEyesClosed();
    startLoop(kSteamLoop, "Steam.mp3");

    if (!probeHits(dirt_) || !dirtSteamPending().isArmed()) return;
    if (dirt_->getOpacity() > 1) {
        dirt_->setOpacity(dirt_->getOpacity() - 1);
        return;
    }
    dirt_->setOpacity(0);
    dirtSteamPending().disarm();
    parkNode(dirt_, kGoneAt);
    tool.active = false;
    lastTool_ = kSteamer;
    finishStep(kSteamerDone);
    sendBack(kSteamerSlot);
    parkNode(smoke_, kSentAwayAt);
    scheduleReturn();
    stopLoop(kSteamLoop);
}

void SpaView::steamerReleased() {
    lastTool_ = kSteamer;
    tools_[kSteamerSlot].active = false;
    closedEyes_->setVisible(false);
    stopLoop(kSteamLoop);
    sendBack(kSteamerSlot);
    parkNode(smoke_, kSentAwayAt);
    scheduleReturn();
}

// --- Dark circles
// ---------------------------------------------------------------------------------------------

void SpaView::applicatorMoved() {
    Tool& tool = tools_[kApplicatorSlot];
    useMoves(kApplicatorSlot);
    for (int side = kLeft; side <= kRight; ++side) {
        Sprite* circle = circles_[side];
        if (!tool.active || !probeHits(circle) || !darkCircleUntreated(side == kLeft).isArmed()) continue;
        if (hintHand_->getPositionX() >= kHintHandParkedFrom * sx_) parkNode(hintHand_, kHintHandAt[side]);
        probe_->setPosition(kProbeAwayUnscaled);
        reorderChild(tool.hand, kApplicatorDabZ);
        tool.active = false;
        darkCircleUntreated(side == kLeft).disarm();
        tool.hand->runAction(animateFrames({"UseDarkCircle_1.png", "UseDarkCircle_2.png"}, kDabFrameSeconds));
        circleDrops_[side]->runAction(fadeIn(0));
        circleHints_[side]->runAction(fadeIn(0));
        rubbing_[side] = true;
        Sprite* plate = tool.strip;
        tool.hand->runAction(sequence(delay(kDabWait), moveTo(kBackSeconds, plate->getPosition()), hide(),
                                      callFunc([plate] { plate->setVisible(true); })));
        parkNode(tool.hand, kApplicatorAfterDabAt[side]);
        toolInHand_ = false;
    }
}

void SpaView::applicatorReleased() {
    Tool& tool = tools_[kApplicatorSlot];
    lastTool_ = kDarkCircle;
    tool.active = false;
    Sprite* plate = tool.strip;
    tool.hand->runAction(
        sequence(moveTo(kBackSeconds, plate->getPosition()), callFunc([plate] { plate->setVisible(true); })));
    scheduleReturn();
    const bool bothUntreated = darkCircleUntreated(true).isArmed() && darkCircleUntreated(false).isArmed();
    const bool bothCleared = circles_[kLeft]->getOpacity() == 0 && circles_[kRight]->getOpacity() == 0;
    if (bothUntreated || bothCleared) blinkLoop(0);
}

void SpaView::rubDarkCircles() {
    for (int side = kLeft; side <= kRight; ++side) {
        const Step step = side == kLeft ? kLeftCircleDone : kRightCircleDone;
        const Step other = side == kLeft ? kRightCircleDone : kLeftCircleDone;
        Sprite* circle = circles_[side];
        Sprite* strip = circleStrips_[side];
        if (!rubbing_[side] || done_[step] || !touchIn(circle)) continue;
        if (strip->getOpacity() < kRubFull) {
            parkNode(hintHand_, kHintHandRubbedParking);
            strip->setOpacity(uint8_t(strip->getOpacity() + kRubStep));
            circle->setOpacity(uint8_t(circle->getOpacity() - kRubStep));
            continue;
        }
        strip->setOpacity(255);
        strip->runAction(fadeOut(kStripFadeSeconds));
        circle->setOpacity(0);
        circleHints_[side]->runAction(fadeOut(0));
        clearTexture();
        circleDrops_[side]->setOpacity(0);
        done_[step] = true;
        if (done_[other]) {
            stepCompletionEffect();
            blinkLoop(0);
        }
    }
}

void SpaView::clearDarkCircleTreatment() {
    for (int side = kLeft; side <= kRight; ++side) {
        circleDrops_[side]->setOpacity(0);
        circleStrips_[side]->setOpacity(0);
        if (!done_[side == kLeft ? kLeftCircleDone : kRightCircleDone])
            darkCircleUntreated(side == kLeft).arm();
    }
}
