// The spa scene: creation, touch dispatch, the machinery every tool shares (pick-up, probe, release,
// return, step completion), the paint snapshot, the level-completion check and the next button.
#include "levels/spa/spa_view.h"

#include "app/globals.h"
#include "common/completion_flowers.h"
#include "common/design_space.h"
#include "common/enum_table.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "shell/loading_screen.h"
#include "shell/scene_registry.h"

using namespace engine;
using namespace spa;

namespace {

constexpr Vec2 kCentre{384, 512};
constexpr Vec2 kDarkCircleAt[2] = {{296, 513}, {502, 512}};
constexpr const char* kDarkCirclePictures[2] = {"darkcircle_left.png", "darkcircle_right.png"};
constexpr float kMarkerScale = 1.5f; // times the mean factor
constexpr Vec2 kFaceZoneScale{0.5f, 0.42f};
constexpr float kProbeStartScale = 0.5f;

constexpr int kClosedEyesZ = 5, kMarkerZ = 2, kMaskZ = 1, kFaceZoneZ = 4, kHairZ = 5, kProbeZ = 200;
constexpr int kEffectZ = 11;

constexpr double kReturnSeconds = 0.8; // in-hand sprite back to the strip, and the return step after it
constexpr double kBlinkDelay = 1.0, kBlinkClosed = 0.8, kBlinkOpen = 2.0;
constexpr float kCheckInterval = 0.5f;

constexpr Vec2 kCompletionEffectAt{384, 500};
const int kNextLevel = levelNoOf(nextScene(SceneId::Spa).value());
constexpr double kNextFadeSeconds = 0.5;
constexpr double kPressStep = 0.2;

} // namespace

std::unique_ptr<Scene> SpaView::createScene() {
    return createSceneWith<SpaView>();
}

// --- Creation ---------------------------------------------------------------------------------------------

bool SpaView::init() {
    for (PassState& p : passes_) p.towelCounter = 100;
    for (LoopSlot& l : loops_) l = {};

    beginActivity(*this, ActivityScene::Spa);

    createFaceNodes();
    createStrip();
    createMaskTools();
    createEyeTools();
    createBlemishTools();
    createProbeAndPaint();

    setSettingPanel();
    if (Sprite* next = nextButton()) next->setScale(m_);

    blinkLoop(kBlinkDelay);

    schedule(
        "check_all_tools", [this](float dt) { check_all_tools(dt); }, kCheckInterval);
    return finishActivity(*background_);
}

void SpaView::createFaceNodes() {
    const auto centred = [&](const char* picture, int z) {
        Sprite* s = addChild(Sprite::create(picture), z);
        s->setPosition(at(kCentre));
        s->setScale(sx_, sy_);
        return s;
    };
    background_ = centred("spabg.png", 0);
    character_ = centred("spa_char.png", 0);
    closedEyes_ = centred("spa_close_eyes.png", kClosedEyesZ);
    closedEyes_->setVisible(false);
    dirt_ = centred("spa_dirty_face.png", 0);

    for (int i = 0; i < kMarkerCount; ++i) {
        Sprite* m = addChild(Sprite::create("pimple.png"), kMarkerZ);
        m->setPosition(at(kMarkers[i]));
        m->setScale(m_ * kMarkerScale);
        m->setVisible(false);
        markers_[i] = m;
    }
    for (int n = 0; n < kPasses; ++n) {
        masks_[n] = centred(("mask_" + std::to_string(n + 1) + ".png").c_str(), kMaskZ);
        masks_[n]->setVisible(false);
    }
    faceZone_ = centred("spabg.png", kFaceZoneZ);
    faceZone_->setScale(kFaceZoneScale.x * sx_, kFaceZoneScale.y * sy_);
    faceZone_->setVisible(false);

    createBlemishes();

    for (int side = 0; side < 2; ++side) {
        circles_[side] = addChild(Sprite::create(kDarkCirclePictures[side]));
        circles_[side]->setPosition(at(kDarkCircleAt[side]));
        circles_[side]->setScale(sx_, sy_);
    }
    hair_ = centred("spa_hair.png", kHairZ);
}

void SpaView::createProbeAndPaint() {
    probe_ = addChild(Sprite::create("CloseNormal.png"), kProbeZ);
    parkNode(probe_, kParkedAt);
    probe_->setScale(m_ * kProbeStartScale);
    probe_->setOpacity(0);

    PaintLayer::Setup setup;
    setup.textureZ = 3;
    setup.brushZ = -1;
    setup.brushScale = 3;
    paint_.create(this, setup);
}

// --- Touch handling
// -----------------------------------------------------------------------------------------

bool SpaView::onTouchBegan(const Touch& touch) {
    touchWorld_ = touch.location;
    touch_ = convertToNodeSpace(touch.location);

    // 1. Settings panel.
    panel_->onTouchBegan(touch_);
    // 2. Next button.
    if (nextButtonHit()) {
        Sprite* next = nextButton();
        TapSound();
        next->runAction(pressAction(kPressStep, m_));
        LevelNo = kNextLevel;
        Director::instance().replaceScene(LoadingScreen::createScene(), Fade{kNextFadeSeconds});
    }
    // 3. Strip arrows.
    arrowsTouchBegan();
    // 4. Face-mask passes.
    for (int n = 0; n < kPasses; ++n) masksTouchBegan(n);
    // 5. The other tools.
    eyeToolsTouchBegan();
    blemishToolsTouchBegan();
    darkCirclePlateTouchBegan();
    // 6. Lemon slices lying on the eyes.
    eyeSlicesTouchBegan();
    return true;
}

void SpaView::onTouchMoved(const Touch& touch) {
    touchWorld_ = touch.location;
    touch_ = convertToNodeSpace(touch.location);
    for (int slot = 0; slot < kToolSlotCount; ++slot)
        if (tools_[slot].active) toolSteps(static_cast<ToolSlot>(slot)).moved(*this);
    rubDarkCircles();
}

void SpaView::onTouchEnded(const Touch& touch) {
    touchWorld_ = touch.location;
    touch_ = convertToNodeSpace(touch.location);
    for (int slot = 0; slot < kToolSlotCount; ++slot)
        if (tools_[slot].active) toolSteps(static_cast<ToolSlot>(slot)).released(*this);
}

const SpaView::ToolSteps& SpaView::toolSteps(ToolSlot slot) {
    using V = SpaView&;
    // One row per tool slot, in the order of ToolSlot: what the held tool does as the finger moves and
    // when it lets go.
    // clang-format off
    static constexpr ToolSteps kRows[] = {
        {kBrush1Slot,        [](V v) { v.brushMoved(0); },         [](V v) { v.brushReleased(0); }},
        {kShower1Slot,       [](V v) { v.showerMoved(0); },        [](V v) { v.showerReleased(0); }},
        {kTowel1Slot,        [](V v) { v.towelMoved(0); },         [](V v) { v.towelReleased(0); }},
        {kBrush2Slot,        [](V v) { v.brushMoved(1); },         [](V v) { v.brushReleased(1); }},
        {kShower2Slot,       [](V v) { v.showerMoved(1); },        [](V v) { v.showerReleased(1); }},
        {kTowel2Slot,        [](V v) { v.towelMoved(1); },         [](V v) { v.towelReleased(1); }},
        {kBrush3Slot,        [](V v) { v.brushMoved(2); },         [](V v) { v.brushReleased(2); }},
        {kShower3Slot,       [](V v) { v.showerMoved(2); },        [](V v) { v.showerReleased(2); }},
        {kTowel3Slot,        [](V v) { v.towelMoved(2); },         [](V v) { v.towelReleased(2); }},
        {kLemonSlot,         [](V v) { v.lemonMoved(); },          [](V v) { v.lemonReleased(); }},
        {kSteamerSlot,       [](V v) { v.steamerMoved(); },        [](V v) { v.steamerReleased(); }},
        {kPimpleRemoverSlot, [](V v) { v.pimpleRemoverMoved(); },  [](V v) { v.release(kPimpleRemoverSlot); }},
        {kTweezerSlot,       [](V v) { v.tweezerMoved(); },        [](V v) { v.release(kTweezerSlot); }},
        {kApplicatorSlot,    [](V v) { v.applicatorMoved(); },     [](V v) { v.applicatorReleased(); }},
    };
    // clang-format on
    static_assert(rowsInOrder(kRows, &ToolSteps::slot), "the rows follow ToolSlot");
    return rowOf<kToolSlotCount>(kRows, slot);
}

void SpaView::onExit() {
    // A loop still sounding when the scene is covered or left would have nobody left to stop it.
    for (int l = 0; l < kLoopCount; ++l) stopLoop(static_cast<Loop>(l));
    Layer::onExit();
}

// --- Shared tool machinery
// ----------------------------------------------------------------------------------

bool SpaView::touchIn(const Node* target) const {
    return target->getBoundingBox().containsPoint(touch_);
}

bool SpaView::probeHits(const Node* target) const {
    return probe_->getBoundingBox().intersectsRect(target->getBoundingBox());
}

Vec2 SpaView::workingPoint(ToolSlot slot) const {
    const Vec2 offset = kToolKinds[kTools[slot].kind].working;
    return {touch_.x + offset.x * sx_, touch_.y + offset.y * sy_};
}

bool SpaView::pickUp(ToolSlot slot) {
    Tool& tool = tools_[slot];
    toolInHand_ = true;
    tool.active = true;
    tool.strip->setVisible(false);
    tool.hand->setPosition(touch_);
    probe_->setScale(kToolKinds[kTools[slot].kind].probeFactor * m_);
    tooltapSound();
    return true;
}

void SpaView::useMoves(ToolSlot slot) {
    tools_[slot].hand->setPosition(touch_);
    probe_->setPosition(workingPoint(slot));
}

void SpaView::sendBack(ToolSlot slot) {
    tools_[slot].hand->runAction(moveTo(kReturnSeconds, tools_[slot].strip->getPosition()));
}

void SpaView::scheduleReturn() {
    scheduleOnce(
        "allToolTouchEnabled", [this](float dt) { allToolTouchEnabled(dt); }, float(kReturnSeconds));
}

void SpaView::release(ToolSlot slot) {
    tools_[slot].active = false;
    lastTool_ = kTools[slot].number;
    sendBack(slot);
    scheduleReturn();
}

void SpaView::finishStep(Step step) {
    done_[step] = true;
    stepCompletionEffect();
}

void SpaView::stepCompletionEffect() {
    auto effect = ParticleSystem::create("spaparticle.plist");
    effect->setScale(sx_, sy_);
    effect->setPosition(at(kCompletionEffectAt));
    addChild(std::move(effect), kEffectZ);
    playSound("fix_success.mp3");
    panel_->playRatingSound(5);
}

void SpaView::allToolTouchEnabled(float) {
    for (int slot = 0; slot < kToolSlotCount; ++slot) {
        if (kTools[slot].number != lastTool_) continue;
        Tool& tool = tools_[slot];
        // The strip item is shown here for every tool; the applicator's plate would also be shown by the
        // end of its own way back, which this step cuts short by parking it.
        tool.strip->setVisible(true);
        tool.hand->stopAllActions();
        parkNode(tool.hand, kSentAwayAt);
        if (kTools[slot].kind == kShowerKind) parkNode(showerEffect_, kSentAwayAt);
        if (slot == kSteamerSlot) blinkLoop(0);
    }
    toolInHand_ = false;
}

void SpaView::blinkLoop(double firstDelay) {
    // One loop at a time: each added loop would close the eyes for another 0.8 s in every cycle.
    closedEyes_->stopAllActions();
    closedEyes_->runAction(
        repeatForever(sequence(delay(firstDelay), show(), delay(kBlinkClosed), hide(), delay(kBlinkOpen))));
}

void SpaView::keepEyesClosed() {
    closedEyes_->stopAllActions();
    closedEyes_->setVisible(true);
}

bool SpaView::isLoopPlaying(Loop loop) const {
    const LoopSlot& slot = loops_[loop];
    return slot.playing && Director::instance().audio().isEffectPlaying(slot.id);
}

void SpaView::startLoop(Loop loop, const char* file) {
    // Asks the audio engine rather than trusting the flag: stopping all effects (the go-home popup) ends
    // a loop behind the slot's back, and it must be able to start again.
    if (isLoopPlaying(loop)) return;
    const int id = playLoopingSound(file);
    loops_[loop] = {id != 0, id};
}

void SpaView::stopLoop(Loop loop) {
    if (loops_[loop].playing) stopSound(loops_[loop].id);
    loops_[loop] = {};
}

void SpaView::resetMarkers() {
    for (int i = 0; i < kMarkerCount; ++i) markerUncovered(i).arm();
}

// --- Paint snapshot and stamp
// ---------------------------------------------------------------------------------

void SpaView::clearTexture() {
    PaintLayer::SnapshotList snapshot;
    snapshot.push_back({{background_, character_}, {}});
    snapshot.push_back({{dirt_}, [this] { return dirtRemoved_ == 0; }});
    for (int i = 0; i < kPimpleCount; ++i)
        snapshot.push_back({{pimples_[i]}, [this, i] { return pimplePopped_[i] == 0; }});
    snapshot.push_back({{circles_[0], circles_[1]}, {}});
    for (int i = 0; i < kHairCount; ++i)
        snapshot.push_back({{hairs_[i]}, [this, i] { return hairPlucked_[i] == 0; }});

    paint_.clearTexture(snapshot, [this] {
        for (int i = 0; i < kPimpleCount; ++i) pimpleWhole(i).arm();
        for (int i = 0; i < kHairCount; ++i)
            if (!hairPlucked_[i]) strayHairInPlace(i).arm();
        // The drop counters start over; the brush marker counters are only reset by a page change or a
        // fresh start.
        for (PassState& p : passes_) {
            const PassState fresh;
            p.dropsShownFlag = fresh.dropsShownFlag;
            p.dropsShown = fresh.dropsShown;
            p.towelCounter = fresh.towelCounter;
        }
        for (Sprite* d : drops_) d->setVisible(false);
        for (Sprite* m : masks_) {
            m->setOpacity(255);
            m->setVisible(false);
        }
    });
}

void SpaView::drawTexture() {
    paint_.drawTexture([this] {
        reorderChild(masks_[0], 2);
        reorderChild(masks_[1], 2);
    });
}

// --- Level completion and next button
// -----------------------------------------------------------------------

void SpaView::check_all_tools(float) {
    for (bool d : done_)
        if (!d) return;
    showNextButton();
    done_[kBrush1Done] = false; // fires once, until brush 1 is finished again
    addCompletionFlowers(*this, sx_, sy_, kEffectZ);
}

void SpaView::showNextButton() {
    Sprite* next = nextButton();
    next->setVisible(true);
    next->setTexture("nextlevel.png");
}

bool SpaView::nextButtonHit() const {
    const Sprite* next = nextButton();
    // Without its picture the button has a box of no area at its position: not a button yet.
    return next && !next->isEmpty() && nextAvailable().isArmed() && touchIn(next);
}
