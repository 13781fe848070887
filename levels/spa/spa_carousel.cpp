// The spa tool strip: nine pages of one or two items, paged by two arrows at least 1.0 s apart. Items of
// other pages wait below the screen; each page change also runs its own extras (gates, markers, snapshot,
// lemon slices, next button).
#include "app/globals.h"
#include "common/design_space.h"
#include "engine/actions.h"
#include "levels/spa/spa_view.h"

using namespace engine;
using namespace spa;

namespace {

constexpr Vec2 kStripBackgroundAt{384, 10};
constexpr float kStripBackgroundHeight = 1.8f; // times sy
constexpr Vec2 kNextArrowAt{711, 215}, kPreviousArrowAt{60, 215};
constexpr int kStripZ = 10, kArrowZ = 16;
constexpr uint8_t kArrowActive = 255, kArrowInactive = 150;
constexpr double kArrowGrowDelay = 0.8, kArrowGrowSeconds = 0.5;
constexpr double kPulseSeconds = 0.9;
constexpr float kPulseScale = 0.9f;
constexpr double kFirstPageDelay = 0.2; // page 0 slides in at creation
constexpr double kEnterDelay = 0.2, kMoveSeconds = 0.4;
constexpr float kArrowLockSeconds = 1.0f;
constexpr double kPressStep = 0.2;

} // namespace

void SpaView::createStrip() {
    stripBackground_ = addChild(Sprite::create("bottompanel.png"), kStripZ);
    stripBackground_->setPosition(at(kStripBackgroundAt));
    stripBackground_->setScale(sx_, kStripBackgroundHeight * sy_);

    nextArrow_ = addChild(Sprite::create("next_tool_arrow.png"), kArrowZ);
    previousArrow_ = addChild(Sprite::create("next_tool_arrow.png"), kArrowZ);
    previousArrow_->setRotation(180);
    previousArrow_->setOpacity(kArrowInactive);
    nextArrow_->setPosition(at(kNextArrowAt));
    previousArrow_->setPosition(at(kPreviousArrowAt));
    for (Sprite* arrow : {nextArrow_, previousArrow_}) {
        arrow->setScale(0);
        arrow->runAction(sequence(delay(kArrowGrowDelay), scaleTo(kArrowGrowSeconds, sx_, sy_)));
    }

    for (int i = 0; i < kPageItemCount; ++i) {
        const PageItemRow& row = kPageItems[i];
        Sprite* item = addChild(Sprite::create(row.picture), kStripZ);
        item->setPosition(at({row.parkedX, kPageItemParkedY}));
        item->setScale(sx_, sy_);
        if (row.pulses)
            item->runAction(
                    repeatForever(sequence(scaleTo(kPulseSeconds, kPulseScale * sx_, kPulseScale * sy_),
                                           scaleTo(kPulseSeconds, sx_, sy_))))
                ->setTag(kBrushPulseTag);
        items_[i] = item;
    }
    for (int i = 0; i < kPageItemCount; ++i) {
        if (kPageItems[i].page != 0) continue;
        const Vec2 shown = at(kPageItems[i].shown) - Vec2{0, float(I5Height / 2)};
        items_[i]->runAction(sequence(delay(kFirstPageDelay), easeBackOut(moveTo(kMoveSeconds, shown))));
    }
}

void SpaView::arrowsTouchBegan() {
    if (touchIn(nextArrow_) && arrowLock_ == 0 && nextArrow_->getOpacity() == kArrowActive)
        changePage(+1, nextArrow_);
    if (touchIn(previousArrow_) && arrowLock_ == 0 && previousArrow_->getOpacity() == kArrowActive)
        changePage(-1, previousArrow_);
}

void SpaView::changePage(int step, Sprite* arrow) {
    const int from = page_, to = page_ + step;
    if (to < 0 || to > kLastPage) return; // the arrow beyond the range is inactive; this only guards it

    arrowLock_ = 1;
    for (PassState& p : passes_) p.markersCovered = 0;
    scheduleOnce(
        "nextprevEnabled", [this](float dt) { nextprevEnabled(dt); }, kArrowLockSeconds);
    clearDarkCircleTreatment();
    page_ = to;

    arrow->runAction(pressAction(kPressStep, m_));
    nexttapSound();
    for (int i = 0; i < kPageItemCount; ++i) {
        const PageItemRow& row = kPageItems[i];
        if (row.page == from) {
            const float x = step > 0 ? row.leavesX : row.leavesBackX;
            items_[i]->runAction(moveTo(kMoveSeconds, at({x, kPageItemLeavesY})));
        } else if (row.page == to) {
            const Vec2 shown = at(row.shown) - Vec2{0, float(I5Height / 2)};
            items_[i]->runAction(sequence(delay(kEnterDelay), easeBackOut(moveTo(kMoveSeconds, shown))));
        }
    }

    for (const TransitionRow& t : kTransitions) {
        if (t.from != from || t.to != to) continue;
        if (t.openMaskItem) maskFresh(t.openMaskItem).arm();
        if (t.resetMarkers) resetMarkers();
        if (t.snapshot) clearTexture();
        if (t.takeSlicesOff) takeSlicesOffBothEyes();
        if (t.showNextButton) showNextButton();
        if (t.blinkAtOnce) blinkLoop(0);
        if (t.nextArrow >= 0) nextArrow_->setOpacity(uint8_t(t.nextArrow));
        if (t.previousArrow >= 0) previousArrow_->setOpacity(uint8_t(t.previousArrow));
    }
}

void SpaView::nextprevEnabled(float) {
    arrowLock_ = 0;
}
