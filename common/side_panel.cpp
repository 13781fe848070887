#include "common/side_panel.h"

#include <string>

#include "app/platform_bridge.h"
#include "common/enum_table.h"
#include "engine/actions.h"
#include "engine/log.h"

using namespace engine;

namespace {

// One row per scene that has side panels.
constexpr SidePanelStyle kStyles[] = {
    // Makeup: eleven panels of 150 x 480 lists, cells 150 x 120; panel_In without the jump to the top.
    {"sidepanel.png",
     {1000, 490},
     15,
     690,
     1000,
     1.0,
     0.8,
     false,
     {{150, 480}, {40, 73}, 120, "none.png", "MakeupVideoButton.png"},
     SliderAway::Never},
    // Bride dress-up: 150 x 560 lists, cells 150 x 135.
    {"Dressupsidepanel.png",
     {1000, 490},
     15,
     690,
     1000,
     1.0,
     0.8,
     true,
     {{150, 560}, {17, 44}, 135, "Dressupnone.png", "DressupVideoButton.png"},
     SliderAway::WhenNoPanel},
    // Groom dress-up: as the bride's, but every category change sends the slider away.
    {"Dressupsidepanel.png",
     {1000, 490},
     15,
     690,
     1000,
     1.0,
     0.8,
     true,
     {{150, 560}, {17, 44}, 135, "Dressupnone.png", "DressupVideoButton.png"},
     SliderAway::Always},
};

} // namespace

const SidePanelStyle& sidePanelStyle(SidePanelScene scene) {
    return rowOf<kSidePanelSceneCount>(kStyles, scene);
}

SidePanels::SidePanels(Layer& layer, SidePanelScene scene, float sx, float sy)
    : layer_(layer), style_(sidePanelStyle(scene)), sx_(sx), sy_(sy) {}

Sprite* SidePanels::addPanel() {
    Sprite* p = layer_.addChild(Sprite::create(style_.panelPicture), style_.z);
    p->setScale(sx_, sy_);
    p->setPosition(style_.panelAt.x * sx_, style_.panelAt.y * sy_);
    panels_.push_back(p);
    return p;
}

Sprite* SidePanels::panel(int number) const {
    return number >= 1 && number <= panelCount() ? panels_[number - 1] : nullptr;
}

Catalogue* SidePanels::addCatalogue(int number, const CatalogueRow& row) {
    Sprite* p = panel(number);
    if (!p) {
        logWarning("side-panel",
                   "no panel " + std::to_string(number) + " for a catalogue; add the panel first");
        return nullptr;
    }
    catalogues_.push_back(std::make_unique<Catalogue>(*p, style_.list, row,
                                                      [this](ui::Button* b, ui::Button::TouchEventType t) {
                                                          if (eventTarget_) eventTarget_(b, t);
                                                      }));
    return catalogues_.back().get();
}

Catalogue* SidePanels::catalogue(int category) const {
    for (const auto& c : catalogues_)
        if (c->category() == category) return c.get();
    return nullptr;
}

void SidePanels::panel_In(Node* p) {
    if (!p) return;
    const Vec2 to{style_.inX * sx_, p->getPositionY()};
    if (style_.restartOnIn)
        p->runAction(sequence(callFunc([this] { restartScroll(); }), moveTo(style_.inSeconds, to)));
    else
        p->runAction(moveTo(style_.inSeconds, to));
}

void SidePanels::panel_Out(Node* p) {
    if (!p) return;
    p->runAction(moveTo(style_.outSeconds, {style_.outX * sx_, p->getPositionY()}));
}

void SidePanels::restartScroll() {
    for (const auto& c : catalogues_) c->list()->jumpToTop();
}

void SidePanels::outSidePanel(int category) {
    if (slider_ && style_.sliderAway == SliderAway::Always) slider_->sendAway();
    Sprite* shown = panel(category);
    for (Sprite* p : panels_) {
        if (p == shown)
            panel_In(p);
        else
            panel_Out(p);
    }
    if (!shown && slider_ && style_.sliderAway == SliderAway::WhenNoPanel) slider_->sendAway();
}

std::optional<SidePanels::AppliedCell> SidePanels::event(ui::Button* sender,
                                                         ui::Button::TouchEventType type) {
    if (type != ui::Button::ENDED || !sender) return std::nullopt;
    std::optional<AppliedCell> applied;
    for (const auto& c : catalogues_) {
        const int i = c->cellIndexOf(sender);
        if (i >= 0 && !c->isLocked(i)) applied = AppliedCell{c->category(), i};
    }
    for (const auto& c : catalogues_) {
        const int i = c->badgeIndexOf(sender);
        if (i >= 1 && c->unlock(i)) kivShowApplovinVideoAds();
    }
    return applied;
}
