#include "levels/haldi/haldi_view.h"

#include "app/globals.h"
#include "common/design_space.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/particle_system.h"
#include "levels/haldi/haldi_checkpoints.h"
#include "shell/loading_screen.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

enum Element {
    Background,
    Front,
    Character,
    Bangles,
    Cloth,
    Necklace,
    Hair,
    LegFlowers,
    HintHand,
    ClosedEyes,
    ToolPanel,
    Bowl,
    Basket,
    Checkpoints,
    PasteOverlay,
    ScrubRegion,
    CoverageMarker,
    kElementCount
};

struct LayoutRow {
    Element element;
    const char* picture;
    Vec2 at; // design units; the checkpoints take theirs from kCheckpoints
    int z;
    bool uniform; // scale by the mean factor times scale.x, else by (scale.x sx, scale.y sy)
    Vec2 scale;
    bool visible;
    uint8_t opacity;
};

// In creation order. Same-z nodes draw in this order too: the jewellery and hair over the paint texture,
// the closed eyes over the hair.
constexpr LayoutRow kLayout[] = {
    {Background, "Haldi_bg.png", {384, 512}, 0, false, {1, 1}, true, 255},
    {Front, "Haldi_bgFront.png", {384, 512}, 0, false, {1, 1}, true, 255},
    {Character, "Haldi_Character.png", {391, 473}, 0, false, {1, 1}, true, 255},
    {Bangles, "Haldi_Bangels.png", {391, 473}, 5, false, {1, 1}, true, 255},
    {Cloth, "Haldi_cloth.png", {391, 473}, 5, false, {1, 1}, true, 255},
    {Necklace, "Haldi_Neckless.png", {391, 473}, 5, false, {1, 1}, true, 255},
    {Hair, "Haldi_Hair.png", {391, 473}, 5, false, {1, 1}, true, 255},
    {LegFlowers, "Haldi_LegFlower.png", {391, 473}, 5, false, {1, 1}, true, 255},
    {HintHand, "HandIndication.png", {391, 473}, 50, false, {1, 1}, true, 255},
    {ClosedEyes, "Haldi_CloseEyes.png", {391, 473}, 5, false, {1, 1}, false, 255},
    {ToolPanel, "Haldi_PnlToolhaldi.png", {643, 147}, 5, false, {1, 1}, true, 255},
    {Bowl, "Haldi_UsedNoHaldi.png", {655, 213}, 5, false, {1, 1}, true, 255},
    {Basket, "Haldi_Pnlmarigold.png", {132, 123}, 5, false, {1, 1}, true, 254},
    {Checkpoints, "pimple.png", {0, 0}, 2, true, {1.5f, 1.5f}, false, 255},
    {PasteOverlay, "Haldi_haldi.png", {391, 473}, 1, false, {1, 1}, false, 255},
    {ScrubRegion, "spabg.png", {391, 473}, 4, false, {0.5f, 0.42f}, false, 255},
    {CoverageMarker, "CloseNormal.png", kParkedAt, 2, true, {0.5f, 0.5f}, true, 0},
};

using haldi::kCheckpoints;

// The bowl's entry: from the top edge, seven bouncing hops with a 3-D turn each, to its rest position.
struct BowlStep {
    Vec2 moveTo;
    float aboutX, aboutY; // degrees
};
constexpr BowlStep kBowlEntry[] = {
    {{484, 924}, -180, 180}, {{384, 824}, 0, 0},      {{584, 724}, 180, -180}, {{684, 624}, -180, 350},
    {{384, 524}, 350, -180}, {{584, 424}, 180, -180}, {{655, 213}, 0, 0},
};
constexpr Vec2 kBowlEntryStart{384, 1024}; // the top edge
constexpr double kBowlEntryWait = 1.0;
constexpr double kBowlStepSeconds = 0.3;
constexpr Vec2 kBowlRest{655, 213};
constexpr double kBowlHomeSeconds = 0.8;
constexpr float kUnlockAfterRelease = 0.8f;
constexpr Vec2 kBowlUnderFinger{-50, -50}; // where the dragged bowl sits relative to the finger
constexpr Vec2 kBrushOffset{-80, -80};     // where the stamp lands relative to the finger

// The hint hand's two moves, repeated until the paste phase starts.
constexpr Vec2 kHandFirst{660, 159}, kHandSecond{581, 426};
constexpr double kHandFirstSeconds = 1, kHandSecondSeconds = 5;
constexpr Vec2 kGoneForGood{10000, 10000}; // unscaled

// Blinking: open for 1 s, closed for 0.8 s, open for 2 s.
constexpr double kEyesOpen = 1, kEyesClosed = 0.8, kEyesOpenAgain = 2;

constexpr float kMarkerPaintScale = 0.22f; // times the mean factor, once the paste phase has started
constexpr float kBrushScale = 3;           // times the mean factor
constexpr float kFirstSnapshotDelay = 0.2f;

constexpr Vec2 kSparklesAt{384, 500};
constexpr Vec2 kFlowersAt{384, 1024}; // the top edge
constexpr int kEffectZ = 1100;
constexpr int kRatingSounds = 6;
constexpr double kPressStep = 0.2;
constexpr double kBasketPulse = 1;
const int kNextLevel = levelNoOf(nextScene(SceneId::Haldi).value());
constexpr double kNextFadeSeconds = 0.5;

ActionPtr blinkForever() {
    return repeatForever(
        sequence(delay(kEyesOpen), show(), delay(kEyesClosed), hide(), delay(kEyesOpenAgain)));
}

} // namespace

std::unique_ptr<Scene> HaldiView::createScene() {
    return createSceneWith<HaldiView>();
}

// --- Creation ---------------------------------------------------------------------------------------------

bool HaldiView::init() {
    // 1. Scene factors.
    takeSceneFactors();
    const float m = m_;

    // 2 to 9. The layout, in creation order.
    Sprite* made[kElementCount] = {};
    const auto place = [&](const LayoutRow& row, Vec2 at) {
        Sprite* s = addChild(Sprite::create(row.picture), row.z);
        s->setPosition(at.x * sx_, at.y * sy_);
        if (row.uniform)
            s->setScale(m * row.scale.x);
        else
            s->setScale(row.scale.x * sx_, row.scale.y * sy_);
        s->setVisible(row.visible);
        s->setOpacity(row.opacity);
        return s;
    };
    for (const LayoutRow& row : kLayout) {
        if (row.element == Checkpoints) {
            for (int i = 0; i < kCheckpointCount; ++i) checkpoints_[i] = place(row, kCheckpoints[i]);
            continue;
        }
        made[row.element] = place(row, row.at);
    }
    background_ = made[Background];
    front_ = made[Front];
    character_ = made[Character];
    hintHand_ = made[HintHand];
    closedEyes_ = made[ClosedEyes];
    toolPanel_ = made[ToolPanel];
    bowl_ = made[Bowl];
    basket_ = made[Basket];
    pasteOverlay_ = made[PasteOverlay];
    scrubRegion_ = made[ScrubRegion];
    coverageMarker_ = made[CoverageMarker];

    hintHand_->runAction(
        repeatForever(sequence(moveTo(kHandFirstSeconds, {kHandFirst.x * sx_, kHandFirst.y * sy_}),
                               moveTo(kHandSecondSeconds, {kHandSecond.x * sx_, kHandSecond.y * sy_}))));
    toolLock_ = true;
    runBowlEntry();

    // 9 and 10. The paint texture, its first snapshot once the layout has settled, and the brush.
    PaintLayer::Setup paint;
    paint.brushScale = kBrushScale;
    paint_.create(this, paint);
    scheduleOnce(
        "clearTexture", [this](float) { clearTexture(); }, kFirstSnapshotDelay);

    // 11. Settings panel, with its marker as this scene's next button.
    setSettingPanel();

    // 12. The bride blinks.
    blink();

    // 13. Input, and the squash every activity scene gets.
    listenSceneTouches(*this);
    return finishActivity(*background_);
}

void HaldiView::runBowlEntry() {
    std::vector<ActionPtr> steps;
    steps.push_back(moveTo(0, {kBowlEntryStart.x * sx_, kBowlEntryStart.y * sy_}));
    steps.push_back(delay(kBowlEntryWait));
    for (const BowlStep& s : kBowlEntry)
        steps.push_back(spawn(easeBounceOut(moveTo(kBowlStepSeconds, {s.moveTo.x * sx_, s.moveTo.y * sy_})),
                              easeBounceOut(rotateTo3D(kBowlStepSeconds, s.aboutX, s.aboutY, 0))));
    steps.push_back(callFunc([this] { toolLock_ = false; }));
    steps.push_back(callFunc([this] { bowl_->setTexture("Haldi_UsedHaldi.png"); }));
    bowl_->runAction(sequenceOf(std::move(steps)));
}

void HaldiView::blink() {
    closedEyes_->runAction(blinkForever());
}

// --- Touch began ----------------------------------------------------------------------------------------

bool HaldiView::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);

    // Settings button, more games, sound, restart, level.
    panel_->onTouchBegan(p);
    // Next button: it has no picture, hence no area, until the flower shower. A box of no area still
    // contains its own corner point, so the picture is tested as well.
    Sprite* next = nextButton();
    if (next && !next->isEmpty() && next->getBoundingBox().containsPoint(p) && nextAvailable().isArmed())
        tapNextButton();
    // The paste phase starts with the first touch on the tray or the bowl once the bowl has landed.
    if ((toolPanel_->getBoundingBox().containsPoint(p) || bowl_->getBoundingBox().containsPoint(p)) &&
        !toolLock_ && pasteStartPending().isArmed())
        startPastePhase();
    // Pick-up.
    if (bowl_->getBoundingBox().containsPoint(p) && !toolLock_) pickUpBowl(p);
    // Marigold basket, active once the bride is covered.
    if (basket_->getBoundingBox().containsPoint(p) && basketActive().isArmed()) tapBasket();
    return true;
}

void HaldiView::tapNextButton() {
    Sprite* next = nextButton();
    TapSound();
    next->runAction(pressAction(kPressStep, m_));
    LevelNo = kNextLevel;
    Director::instance().replaceScene(LoadingScreen::createScene(), Fade{kNextFadeSeconds});
}

void HaldiView::startPastePhase() {
    pasteStartPending().disarm();
    coverage_ = 0;
    for (Sprite* c : checkpoints_) uncovered(c).arm();
    hintHand_->stopAllActions();
    hintHand_->setPosition(kGoneForGood);
    tooltapSound();
    clearTexture();
    coverageMarker_->setScale(m_ * kMarkerPaintScale);
    paint_.setBrushScale(kBrushScale);
}

void HaldiView::pickUpBowl(Vec2 p) {
    toolLock_ = true;
    painting_ = true;
    bowl_->setPosition(p);
    tooltapSound();
    coverageMarker_->setScale(m_ * kMarkerPaintScale);
}

void HaldiView::tapBasket() {
    if (Sprite* next = nextButton()) next->setTexture("nextlevel.png");
    TapSound();
    basket_->stopAllActions();
    basketActive().disarm();
    basket_->runAction(pressAction(kPressStep, m_));
    auto flowers = ParticleSystem::create("FloweFallParticle.plist");
    flowers->setScale(sx_, sy_);
    flowers->setPosition(kFlowersAt.x * sx_, kFlowersAt.y * sy_);
    addChild(std::move(flowers), kEffectZ);
    playSound("fix_success.mp3");
    playSound("rating_welldone_sound6.mp3");
}

// --- Touch moved ----------------------------------------------------------------------------------------

void HaldiView::onTouchMoved(const Touch& touch) {
    // The current point follows every move; the rest only while the bowl is held.
    const Vec2 p = paint_.trackTouch(touch.location);
    if (!painting_) return;
    bowl_->setPosition(p.x + kBowlUnderFinger.x * sx_, p.y + kBowlUnderFinger.y * sy_);
    pasteOverlay_->setVisible(true);
    closedEyes_->stopAllActions();
    closedEyes_->setVisible(true);
    // One stamp, with the coverage marker riding on the stamp point.
    coverageMarker_->setPosition(p.x + kBrushOffset.x * sx_, p.y + kBrushOffset.y * sy_);
    paint_.rubAt(p, kBrushOffset);
    updateScrubSound();
    coverCheckpoints();
    if (coverage_ == kCheckpointCount) complete();
}

void HaldiView::updateScrubSound() {
    const bool over = paint_.getBrush()->getBoundingBox().intersectsRect(scrubRegion_->getBoundingBox());
    if (over && !scrubPlaying_ && MUSIC == 1) {
        scrubId_ = playLoopingSound("Scrubber.mp3");
        scrubPlaying_ = true;
    } else if (!over && scrubPlaying_) {
        stopSound(scrubId_);
        scrubPlaying_ = false;
    }
}

void HaldiView::coverCheckpoints() {
    const Rect marker = coverageMarker_->getBoundingBox();
    for (Sprite* c : checkpoints_) {
        if (!uncovered(c).isArmed() || !marker.intersectsRect(c->getBoundingBox())) continue;
        uncovered(c).disarm();
        ++coverage_;
    }
}

void HaldiView::complete() {
    auto sparkles = ParticleSystem::create("spaparticle.plist");
    sparkles->setScale(sx_, sy_);
    sparkles->setPosition(kSparklesAt.x * sx_, kSparklesAt.y * sy_);
    addChild(std::move(sparkles), kEffectZ);
    playSound("fix_success.mp3");
    panel_->playRatingSound(kRatingSounds);
    release();
    coverage_ = 0;
    basket_->runAction(repeatForever(
        sequence(scaleTo(kBasketPulse, sx_, sy_), scaleTo(kBasketPulse, 0.9f * sx_, 0.9f * sy_))));
    basketActive().arm();
}

// --- Touch ended ----------------------------------------------------------------------------------------

void HaldiView::onTouchEnded(const Touch&) {
    if (painting_) release();
}

void HaldiView::release() {
    releaseFlag_ = 1;
    painting_ = false;
    closedEyes_->setVisible(false);
    closedEyes_->stopAllActions();
    blink();
    bowl_->runAction(moveTo(kBowlHomeSeconds, {kBowlRest.x * sx_, kBowlRest.y * sy_}));
    scheduleOnce(
        "allToolTouchEnabled", [this](float dt) { allToolTouchEnabled(dt); }, kUnlockAfterRelease);
    if (scrubPlaying_) {
        stopSound(scrubId_);
        scrubPlaying_ = false;
    }
}

// --- Settings panel, tap sounds
// -----------------------------------------------------------------------------

void HaldiView::setSettingPanel() {
    createSettingsPanel(ActivityScene::Haldi, &HaldiView::createScene);
    panel_->setSettingPanel();
}

// --- Paint layer and scheduled steps
// ------------------------------------------------------------------------

void HaldiView::clearTexture() {
    paint_.clearTexture({{{background_, front_, character_}, {}}}, [this] {
        pasteOverlay_->setOpacity(255);
        pasteOverlay_->setVisible(false);
    });
}

void HaldiView::drawTexture() {
    paint_.drawTexture();
}

void HaldiView::allToolTouchEnabled(float) {
    if (releaseFlag_ == 1) toolLock_ = false;
}

// --- State ------------------------------------------------------------------------------------------------

int HaldiView::uncoveredCheckpoints() const {
    int n = 0;
    for (Sprite* c : checkpoints_) n += uncovered(c).isArmed();
    return n;
}

Sprite* HaldiView::checkpoint(int index) const {
    return index >= 0 && index < kCheckpointCount ? checkpoints_[index] : nullptr;
}
