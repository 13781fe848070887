// The three face-mask passes: paint mask N on with brush N until every coverage marker is covered, wash
// it off with the shower until it has faded out, and dry the water drops with the towel. Painting rubs
// holes into the snapshot above the mask; the passes differ only in their table rows.
#include "common/design_space.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "levels/spa/spa_view.h"

using namespace engine;
using namespace spa;

namespace {

constexpr int kHandZ = 20, kDropZ = 10, kShowerEffectZ = 21;
constexpr Vec2 kDropScale{0.9f, 0.8f};
constexpr float kDripFall = 30;
constexpr double kDripSeconds = 1.5;
constexpr float kEraserScale = 3; // times the mean factor
constexpr int kAllMarkers = kMarkerCount;

constexpr const char* kScrubSound = "Scrubber.mp3";
constexpr const char* kShowerSound = "Shower.mp3";
constexpr const char* kTowelSound = "towel_rub.mp3";

} // namespace

void SpaView::createMaskTools() {
    for (int n = 0; n < kPasses; ++n)
        for (ToolSlot slot : {kPassRows[n].brush, kPassRows[n].shower, kPassRows[n].towel}) {
            const ToolKindRow& kind = kToolKinds[kTools[slot].kind];
            Sprite* hand = addChild(Sprite::create(kind.handPicture), kHandZ);
            hand->setAnchorPoint(kind.anchor);
            hand->setScale(sx_, sy_);
            parkNode(hand, kParkedAt);
            tools_[slot] = {items_[kToolItems[slot]], hand, false};
        }

    for (int i = 0; i < kDropCount; ++i) {
        const Vec2 rest = at(kDrops[i].at);
        Sprite* drop = addChild(Sprite::create("waterdrops.png"), kDropZ);
        drop->setPosition(rest);
        drop->setScale(kDropScale.x * sx_, kDropScale.y * sy_);
        drop->setVisible(false);
        drop->runAction(repeatForever(
            sequence(spawn(moveTo(kDripSeconds, at({kDrops[i].at.x, kDrops[i].at.y - kDripFall})),
                           fadeOut(kDripSeconds)),
                     delay(kDrops[i].pause), spawn(moveTo(0, rest), fadeIn(0)))));
        drops_[i] = drop;
    }

    showerEffect_ = addChild(ParticleSystem::create("waterShowerHead_SD.plist"), kShowerEffectZ);
    showerEffect_->setScale(sx_, sy_);
    parkNode(showerEffect_, kParkedAt);
}

// --- Touch began: gate and brush, shower, towel
// -------------------------------------------------------------

void SpaView::masksTouchBegan(int n) {
    const PassRow& pass = kPassRows[n];
    Sprite* maskItem = items_[pass.maskItem];
    Sprite* brush = tools_[pass.brush].strip;

    // A fresh application: every marker uncovered again and the face redrawn, without picking anything up.
    if ((touchIn(maskItem) || touchIn(brush)) && !toolInHand_ && maskFresh(n + 1).isArmed()) {
        maskFresh(n + 1).disarm();
        passes_[n].markersCovered = 0;
        resetMarkers();
        tooltapSound();
        clearTexture();
        probe_->setScale(m_ * kToolKinds[kTools[pass.brush].kind].probeFactor);
        paint_.setBrushScale(kEraserScale);
    }
    if (touchIn(brush) && !toolInHand_) {
        brush->stopActionByTag(kBrushPulseTag); // its pulse ends for good; a slide in goes on
        brush->setScale(sx_, sy_);
        pickUp(pass.brush);
    }
    if (touchIn(tools_[pass.shower].strip) && !toolInHand_) pickUp(pass.shower);
    if (touchIn(tools_[pass.towel].strip) && !toolInHand_) {
        PassState& state = passes_[n];
        state.towelCounter = 1;
        if (state.dropsShownFlag == 1) {
            state.towelCounter = 0;
            for (Sprite* d : drops_) state.towelCounter += d->isVisible();
        }
        pickUp(pass.towel);
    }
}

// --- Brush
// --------------------------------------------------------------------------------------------------

void SpaView::brushMoved(int n) {
    const PassRow& pass = kPassRows[n];
    Tool& tool = tools_[pass.brush];
    tool.hand->setPosition(touch_);
    probe_->setPosition(touch_);

    for (int m = 0; m < kPasses; ++m)
        if (pass.masksWhileBrushing[m] != kMaskUntouched)
            masks_[m]->setVisible(pass.masksWhileBrushing[m] == kMaskShown);
    keepEyesClosed();

    Sprite* eraser = paint_.getBrush();
    if (touch_.x * touch_.x + touch_.y * touch_.y > 1) {
        const Vec2 stamp = workingPoint(pass.brush);
        if (eraser) eraser->setPosition(stamp);
        probe_->setPosition(stamp);
        drawTexture();
    }

    if (eraser && eraser->getBoundingBox().intersectsRect(faceZone_->getBoundingBox()))
        startLoop(kScrubLoop, kScrubSound);
    else if (pass.scrubStopsOffFace && isLoopPlaying(kScrubLoop))
        stopLoop(kScrubLoop);

    PassState& state = passes_[n];
    for (int i = 0; i < kMarkerCount; ++i) {
        if (markerUncovered(i).isArmed() && probeHits(markers_[i])) {
            markerUncovered(i).disarm();
            ++state.markersCovered;
        }
    }

    if (state.markersCovered == kAllMarkers) {
        finishStep(static_cast<Step>(kBrush1Done + 3 * n));
        lastTool_ = kTools[pass.brush].number;
        tool.active = false;
        closedEyes_->setVisible(false);
        blinkLoop(1.0);
        sendBack(pass.brush);
        scheduleReturn();
        stopLoop(kScrubLoop);
        state.markersCovered = 0;
    }
}

void SpaView::brushReleased(int n) {
    release(kPassRows[n].brush);
    closedEyes_->setVisible(false);
    blinkLoop(1.0);
    stopLoop(kScrubLoop);
}

// --- Shower
// -------------------------------------------------------------------------------------------------

void SpaView::showerMoved(int n) {
    const PassRow& pass = kPassRows[n];
    Tool& tool = tools_[pass.shower];
    useMoves(pass.shower);
    showerEffect_->setPosition(probe_->getPosition());

    const Node* soundArea = pass.showerSoundArea == kFaceZoneArea ? static_cast<Node*>(faceZone_)
                            : pass.showerSoundArea == kMask2Area  ? masks_[1]
                                                                  : masks_[2];
    if (touchIn(soundArea)) startLoop(kShowerLoop, kShowerSound);

    Sprite* mask = masks_[n];
    if (probeHits(mask)) {
        maskFresh(n + 1).arm(); // the brush's next pick-up starts fresh
        if (mask->getOpacity() > 1) {
            mask->setOpacity(mask->getOpacity() - 1);
        } else {
            mask->setOpacity(0);
            mask->setVisible(false);
            mask->setOpacity(255);
            finishStep(static_cast<Step>(kShower1Done + 3 * n));
            lastTool_ = kTools[pass.shower].number;
            tool.active = false;
            sendBack(pass.shower);
            parkNode(showerEffect_, kSentAwayAt);
            scheduleReturn();
            stopLoop(kShowerLoop);
            resetMarkers();
        }
    }

    PassState& state = passes_[n];
    for (Sprite* drop : drops_) {
        if (!drop->isVisible() && probeHits(drop)) {
            drop->setVisible(true);
            state.dropsShownFlag = 1;
            ++state.dropsShown;
        }
    }
}

void SpaView::showerReleased(int n) {
    const ToolSlot slot = kPassRows[n].shower;
    tools_[slot].active = false;
    lastTool_ = kTools[slot].number;
    stopLoop(kShowerLoop);
    sendBack(slot);
    parkNode(showerEffect_, kSentAwayAt);
    scheduleReturn();
}

// --- Towel
// --------------------------------------------------------------------------------------------------

void SpaView::washMask(Sprite* mask, OpacityLatch maskFresh) {
    if (!probeHits(mask)) return;
    maskFresh.arm();
    if (mask->getOpacity() > 1) {
        mask->setOpacity(mask->getOpacity() - 1);
    } else {
        mask->setOpacity(0);
        mask->setVisible(false);
        mask->setOpacity(255);
    }
}

void SpaView::towelMoved(int n) {
    const PassRow& pass = kPassRows[n];
    Tool& tool = tools_[pass.towel];
    useMoves(pass.towel);
    washMask(masks_[n], maskFresh(n + 1)); // washes too, but never finishes the shower step

    PassState& state = passes_[n];
    for (Sprite* drop : drops_) {
        if (drop->isVisible() && probeHits(drop)) {
            drop->setVisible(false);
            --state.towelCounter;
        }
    }

    if (probeHits(faceZone_))
        startLoop(kTowelLoop, kTowelSound);
    else
        stopLoop(kTowelLoop);

    if (state.towelCounter == 0) {
        finishStep(static_cast<Step>(kTowel1Done + 3 * n));
        state.dropsShown = 0;
        state.dropsShownFlag = 0;
        masks_[n]->setVisible(false);
        masks_[n]->setOpacity(255);
        lastTool_ = kTools[pass.towel].number;
        tool.active = false;
        sendBack(pass.towel);
        scheduleReturn();
        stopLoop(kTowelLoop);
    }
}

void SpaView::towelReleased(int n) {
    release(kPassRows[n].towel);
    stopLoop(kTowelLoop);
}
