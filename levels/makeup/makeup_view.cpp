/*
 * Runs the makeup screen: builds the face, tools and controls from the tables, then leads the
 * player through steps 0 to 10 with two arrows. Taps enter at onTouchBegan, which tries the
 * arrows, step tools, brush tools and done button in turn. An arrow changes step_ and swaps the
 * tools on the bar, while a step tool picks a side panel through panelIndex_. Reaching the last
 * step brings in the done button, whose tap ends the level. The two timed locks, navigationLock_
 * and toolLock_, keep a second tap from cutting into movements still under way.
 */
#include "levels/makeup/makeup_view.h"

#include "app/globals.h"
#include "common/completion_flowers.h"
#include "common/design_space.h"
#include "common/enum_table.h"
#include "common/scene_factory.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "levels/makeup/makeup_tables.h"
#include "shell/loading_screen.h"

using namespace engine;
using namespace makeup;

std::unique_ptr<Scene> MakeupView::createScene() {
    return createSceneWith<MakeupView>();
}

// --- Creation ---------------------------------------------------------------------------------------------

bool MakeupView::init() {
    // Done before this level loads its own pictures, so only leftovers from earlier scenes can be
    // dropped.
    Director::instance().textureCache().removeUnusedTextures();
    // The controls' components exist before the layout, which places the photo's backdrop among the
    // face pictures; their nodes are built where the creation order puts them.
    beginActivity(*this, ActivityScene::Makeup);
    slider_ = std::make_unique<HueSlider>(*this, sx_, sy_, kSliderInAt);

    // The Slider row of the layout calls slider_->create, so slider_ has to be set by now.
    addLayout();
    addStepTools();
    setSidePanel();
    addPaintingTools();

    PaintLayer::Setup paint;
    paint.textureZ = kPaintTextureZ;
    paint.brushZ = kBrushZ;
    paint.brushScale = kBrushScale;
    paint_.create(this, paint);

    setSettingPanel();
    photo_->addFlash();
    // panelIndex_ is written before outSidePanel runs, the same order as in tapArrow and
    // tapStepTool.
    photo_->onPhotoStart = [this] {
        panelIndex_ = kPanelAfterCamera;
        outSidePanel();
        slider_->sendAway(); // as in the dress-ups: nothing recolours the jewellery behind the photo
    };
    // The list is gathered at each call instead of once here, because item taps refill or empty
    // the effect slots and a pointer saved at creation would go stale.
    photo_->controlsToHide = [this] {
        std::vector<Node*> nodes;
        for (int k = 1; k <= kCatalogues; ++k) nodes.push_back(sidePanels_->panel(k));
        for (Sprite* t : stepTools_) nodes.push_back(t);
        for (Sprite* t : brushTools_) nodes.push_back(t);
        nodes.push_back(slider_->slider());
        nodes.push_back(stepBar_);
        nodes.push_back(nextArrow_);
        nodes.push_back(previousArrow_);
        for (Sprite* t : paintingTools_) nodes.push_back(t);
        nodes.push_back(effects_[FirstSlot]);
        return nodes;
    };

    // Dereferences background_, so it can only follow addLayout.
    return finishActivity(*background_);
}

// Builds one table row as a sprite of type S and hands it to the scene, which owns it; the
// returned pointer is for later access. Position and scale both take the screen factors, so
// overlays drawn for the same design point stay aligned on the face. Special rows have a null
// picture and must not come here.
template <class S> S* MakeupView::place(const LayoutRow& row) {
    auto sprite = S::create(row.picture);
    sprite->setPosition(row.at.x * sx_, row.at.y * sy_);
    sprite->setScale(sx_, sy_);
    return addChild(std::move(sprite), row.z);
}

// Creates the elements in table order. Background, face and eye whites share z 0, so the order of
// kLayout decides which covers which; moving a row can hide part of the face.
void MakeupView::addLayout() {
    for (const LayoutRow& row : kLayout) elementStep(row.element)(*this, row);
    // The background fills the visible area whatever its factors.
    const Size visible = Director::instance().getVisibleSize();
    background_->setPosition(visible.width / 2, visible.height / 2);

    stepBar_ = addChild(Sprite::create(kStepBarPicture), kStepBarZ);
    stepBar_->setPosition(kStepBarAt.x * sx_, kStepBarAt.y * sy_);
    stepBar_->setScale(sx_, kStepBarScaleY * sy_);

    // An arrow starts at scale 0 and reaches full size 1.3 seconds after creation. I5Height is
    // subtracted unscaled: with I5Height 48, the arrows sit 48 / 1.6 = 30 lower. The previous
    // arrow starts at opacity 150, which also makes it ignore taps at step 0.
    const auto arrow = [this](const ArrowRow& row) {
        Sprite* a = addChild(Sprite::create(kArrowPicture), kArrowZ);
        a->setAnchorPoint(row.anchor);
        a->setFlippedX(row.mirrored);
        a->setPosition(row.at.x * sx_, row.at.y * sy_ - I5Height / kArrowLowering);
        a->setOpacity(row.opacity);
        a->setScale(0);
        a->runAction(sequence(delay(kArrowGrowDelay), scaleTo(kArrowGrowSeconds, sx_, sy_)));
        return a;
    };
    nextArrow_ = arrow(kNextArrow);
    previousArrow_ = arrow(kPreviousArrow);
}

// Returns the function that builds one layout element, found by the element's place in the table.
// The lambdas capture nothing, so the table can be constexpr; they get the view as an argument. A
// new Element needs a row here and one in kLayout, since addLayout walks kLayout and would
// otherwise never build it.
MakeupView::ElementStep MakeupView::elementStep(Element element) {
    using V = MakeupView&;
    using R = const LayoutRow&;
    struct Row {
        Element element;
        ElementStep make;
    };
    // One row per layout element, in the order of Element.
    // clang-format off
    static constexpr Row kRows[] = {
        {Element::Background,      [](V v, R r) { v.background_ = v.place<Sprite>(r); }},
        {Element::Backdrop,        [](V v, R) { v.photo_->addBackdrop(); }},
        {Element::Face,            [](V v, R r) { v.face_ = v.place<Sprite>(r); }},
        {Element::EyeWhites,       [](V v, R r) { v.eyeWhites_ = v.place<Sprite>(r); }},
        {Element::EyeShadowLayers, [](V v, R) { v.addPaintLayers(EyeShadow); }},
        {Element::Eyes,            [](V v, R r) { v.eyes_ = v.place<Sprite>(r); }},
        {Element::DefaultMascara,  [](V v, R r) { v.defaultMascara_ = v.place<Sprite>(r); }},
        {Element::Eyebrows,        [](V v, R r) { v.eyebrows_ = v.place<Sprite>(r); }},
        {Element::Lips,            [](V v, R r) { v.lips_ = v.place<Sprite>(r); }},
        {Element::Necklace,        [](V v, R r) { v.necklace_ = v.place<SpriteWithHue>(r); }},
        {Element::Hair,            [](V v, R r) { v.hair_ = v.place<SpriteWithHue>(r); }},
        {Element::Earrings,        [](V v, R r) { v.earrings_ = v.place<SpriteWithHue>(r); }},
        {Element::Slider,          [](V v, R) {
             v.slider_->create(
                 [scene = &v](ui::Slider* s, ui::Slider::EventType t) { scene->slevent(s, t); });
         }},
        {Element::Bindi,           [](V v, R r) {
             v.bindi_ = v.place<SpriteWithHue>(r);
             v.bindi_->setHue(kBindiStartHue);
         }},
        {Element::NoseRing,        [](V v, R r) { v.noseRing_ = v.place<SpriteWithHue>(r); }},
        {Element::TargetAreas,     [](V v, R) { v.addTargetAreas(); }},
        {Element::MascaraLayers,   [](V v, R) { v.addPaintLayers(Mascara); }},
        {Element::BlusherLayers,   [](V v, R) { v.addPaintLayers(Blusher); }},
    };
    // clang-format on
    static_assert(rowsInOrder(kRows, &Row::element), "the rows follow Element");
    return rowOf<kElementCount>(kRows, element).make;
}

// All tools start below the screen at y -500. onTouchBegan tests the box of every step tool,
// whatever the step, so being parked down there is what keeps the other steps' tools from
// answering.
void MakeupView::addStepTools() {
    const auto tool = [this](const ToolRow& row) {
        Sprite* t = addChild(Sprite::create(row.picture), kToolZ);
        t->setAnchorPoint(row.anchor);
        t->setScale(sx_, sy_);
        t->setPosition(kToolWaiting.x * sx_, kToolWaiting.y * sy_);
        return t;
    };
    for (int k = 0; k < kStepTools; ++k) stepTools_[k] = tool(kStepToolRows[k]);
    for (int b = 0; b < kBrushTools; ++b) brushTools_[b] = tool(kBrushToolRows[b]);
    // The first step's tool comes in as if the bar had just been entered.
    showStepTools(-1, 0, true);
}

// --- Touch began ------------------------------------------------------------------------------------------

bool MakeupView::onTouchBegan(const Touch& touch) {
    // The boxes tested below are in this layer's coordinates, so the touch is converted first. A
    // tapped arrow or step tool sets navigationLock_ at once, so the same touch cannot also
    // trigger the other arrow or an overlapping step tool.
    const Vec2 p = convertToNodeSpace(touch.location);
    // Outside photo mode the settings panel, then these, then the camera; the photo frame always.
    touchControls(p, [&] {
        // Arrows.
        if (nextArrow_->getBoundingBox().containsPoint(p) && !navigationLock_ &&
            nextArrow_->getOpacity() == kArrowOn)
            tapArrow(true);
        if (previousArrow_->getBoundingBox().containsPoint(p) && !navigationLock_ &&
            previousArrow_->getOpacity() == kArrowOn)
            tapArrow(false);
        // Step tools: only the current step's are on screen.
        for (int k = 1; k <= kStepTools; ++k)
            if (stepTool(k)->getBoundingBox().containsPoint(p) && !toolLock_ && !navigationLock_)
                tapStepTool(k);
        // Brush tools.
        tapBrushTools(p);
        // Done button: it has neither picture nor area until the last step.
        Sprite* done = doneButton();
        if (done && !done->isEmpty() && done->getBoundingBox().containsPoint(p)) tapDoneButton();
    });
    return true;
}

// Moves one step forward or back. step_ indexes kStepBar and is not range-checked here: it stays
// within 0 to 10 because the arrow leading past either end is dimmed and onTouchBegan accepts only
// opacity 255.
void MakeupView::tapArrow(bool next) {
    navigationLock_ = true;
    scheduleOnce(
        "nextprevEnabled", [this](float dt) { nextprevEnabled(dt); }, kNavigationLockSeconds);
    const int leaving = step_;
    step_ += next ? 1 : -1;

    slider_->sendAway(); // at once, and for good

    panelIndex_ = kPanelAfterArrow;
    // Must run before showStepTools: it stops all actions on the brushes and would otherwise
    // cancel the moves just started for the old and new step.
    outUseTool();
    outSidePanel();
    scheduleOnce(
        "restartScroll", [this](float) { restartScroll(); }, kRestartScrollDelay);

    Sprite* arrow = next ? nextArrow_ : previousArrow_;
    arrow->runAction(pressAction(kPressStep, m_));
    nexttapSound();

    showStepTools(leaving, step_, next);

    // Opacity is both the look and the on/off state of an arrow. Going back from step 1 to 0 dims
    // the previous arrow to 150, and the next tap on it is ignored.
    if (step_ == 0) {
        previousArrow_->setOpacity(kArrowDim);
        nextArrow_->setOpacity(kArrowOn);
    } else if (step_ == kLastStep) {
        nextArrow_->setOpacity(kArrowDim);
        previousArrow_->setOpacity(kArrowOn);
    } else {
        nextArrow_->setOpacity(kArrowOn);
        previousArrow_->setOpacity(kArrowOn);
    }

    // Setting the picture is what makes the button tappable, as an empty one is skipped in
    // onTouchBegan. Coming back to step 10 repeats this harmlessly, since the target is absolute.
    if (step_ == kLastStep) {
        Sprite* done = doneButton();
        done->setTexture(kDonePicture);
        done->runAction(
            easeBackInOut(moveTo(kDoneMoveSeconds, {kDoneAt.x * sx_, kDoneAt.y * sy_ + I5Height})));
    }
}

// Sends the old step's tools off and brings the new step's in; leaving -1 means there is none to
// send off. Going from step 1 to 2 by the next arrow, tool 2 and brush 101 drop to y -500, while
// tool 3 and brush 102 rise to (395, 125) and (400, 70), before scaling and lowering.
void MakeupView::showStepTools(int leaving, int entering, bool byNext) {
    // Ids above 100 are brushes, so 102 gives brushTool(2). The result is used unchecked, so each
    // id in kStepBar must name an existing tool.
    const auto toolOf = [this](int id) { return id > kBrush ? brushTool(id - kBrush) : stepTool(id); };
    if (leaving >= 0) {
        const BarStepRow& row = kStepBar[leaving];
        for (int i = 0; i < row.count; ++i) {
            const BarPlace& t = row.tools[i];
            const Vec2 exit = byNext ? t.exitByNext : t.exitByPrevious;
            toolOf(t.tool)->runAction(moveTo(kToolMoveSeconds, {exit.x * sx_, exit.y * sy_}));
        }
    }
    const BarStepRow& row = kStepBar[entering];
    for (int i = 0; i < row.count; ++i) {
        const BarPlace& t = row.tools[i];
        const Vec2 to{t.place.x * sx_, t.place.y * sy_ - I5Height / kToolLowering};
        toolOf(t.tool)->runAction(
            sequence(delay(kToolEnterDelay), easeBackOut(moveTo(kToolMoveSeconds, to))));
    }
}

// Step tools share their numbers with the catalogues, so k goes straight into panelIndex_: tool 5,
// the lips, stands at step 4 and selects panel 5. Locking navigation as well keeps the arrows from
// changing the step during that second.
void MakeupView::tapStepTool(int k) {
    tooltapSound();
    navigationLock_ = true;
    scheduleOnce(
        "nextprevEnabled", [this](float dt) { nextprevEnabled(dt); }, kNavigationLockSeconds);
    Sprite* tool = stepTool(k);
    tool->runAction(sequence(scaleTo(kPressStep, kToolPressScale * sx_, kToolPressScale * sy_),
                             scaleTo(kPressStep, sx_, sy_)));
    toolLock_ = true;
    scheduleOnce(
        "toolTouchEnabled", [this](float dt) { toolTouchEnabled(dt); }, kToolLockSeconds);
    panelIndex_ = k;
    outSidePanel();
}

void MakeupView::tapDoneButton() {
    // Every tap within the second before the loading screen would queue another one; the level ends once.
    if (panel_->isLevelEnding()) return;
    panel_->endLevel(); // restart is ignored from now on
    addCompletionFlowers(*this, sx_, sy_, kCompletionFlowersZ);
    TapSound();
    doneButton()->runAction(pressAction(kPressStep, m_));
    LevelNo = kNextLevel;
    playSound("rating_welldone_sound6.mp3");
    // The level button or the back key may open the go-home popup within that second, which writes
    // LevelNo 7; after its no, the level still ends here, and it ends in the bride's dress-up.
    background_->runAction(sequence(delay(kDoneWait), callFunc([] {
                                        LevelNo = kNextLevel;
                                        Director::instance().replaceScene(LoadingScreen::createScene(),
                                                                          Fade{kDoneFadeSeconds});
                                    })));
}

// --- Touch moved and ended: painting (makeup_painting.cpp) ------------------------------------------------

// --- Scheduled steps of the step bar ----------------------------------------------------------------------

void MakeupView::nextprevEnabled(float) {
    // One second outlasts the bar's movement, which takes 0.2 + 0.4 = 0.6 seconds, so the tools
    // have settled before an arrow works again.
    navigationLock_ = false;
}

void MakeupView::toolTouchEnabled(float) {
    toolLock_ = false;
}

// Disarms every brush and freezes it where it stands. A brush of the step being left is then sent
// off by showStepTools, starting from that spot.
void MakeupView::outUseTool() {
    for (int b = 0; b < kBrushTools; ++b) {
        armed_[b] = false;
        brushTools_[b]->stopAllActions();
    }
}

// Tools are numbered from 1 as in the tables, while the array starts at 0; a number outside 1 to
// 11 gives null.
Sprite* MakeupView::stepTool(int k) const {
    return k >= 1 && k <= kStepTools ? stepTools_[k - 1] : nullptr;
}

Sprite* MakeupView::brushTool(int b) const {
    return b >= 1 && b <= kBrushTools ? brushTools_[b - 1] : nullptr;
}

// --- Settings panel, tap sounds, photo --------------------------------------------------------------------

void MakeupView::setSettingPanel() {
    panel_->setSettingPanel();
}
