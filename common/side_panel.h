// Side panels: one panel per category, parked off screen to the right, that slides in when its category
// is chosen and holds at most one item catalogue (common/catalogue.h).
//
// One component configured by the scene's style row; the scene keeps panel_In, panel_Out, outSidePanel,
// restartScroll and event as thin members that call into it. All nodes belong to the scene's layer.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/catalogue.h"
#include "common/hue_slider.h"
#include "engine/scene.h"
#include "engine/sprite.h"

enum class SliderAway {
    WhenNoPanel, // a category that names no panel sends the slider off screen (bride dress-up)
    Always,      // every category change does (groom dress-up)
    Never,       // the scene sends it away itself (makeup)
};

struct SidePanelStyle {
    const char* panelPicture;
    engine::Vec2 panelAt; // design units, scaled: off screen to the right
    int z;
    float inX, outX; // design x the panel slides to, scaled
    double inSeconds, outSeconds;
    bool restartOnIn; // panel_In jumps every list to its top first
    CatalogueLayout list;
    SliderAway sliderAway;
};

enum class SidePanelScene { Makeup, Dressup, GroomDressup };
constexpr std::size_t kSidePanelSceneCount = static_cast<std::size_t>(SidePanelScene::GroomDressup) + 1;
const SidePanelStyle& sidePanelStyle(SidePanelScene scene);

class SidePanels {
  public:
    SidePanels(engine::Layer& layer, SidePanelScene scene, float sx, float sy);

    // The scene's `event`: every cell and badge reports to it. Set before adding catalogues.
    void setEventTarget(Catalogue::CellEvent target) { eventTarget_ = std::move(target); }
    // Panels are numbered from 1 in the order they are added.
    engine::Sprite* addPanel();
    // A catalogue in panel number `panel` (which must exist; otherwise nothing is built and null comes
    // back, with a warning).
    Catalogue* addCatalogue(int panel, const CatalogueRow& row);
    // outSidePanel sends this slider away as the style says.
    void attachSlider(HueSlider* slider) { slider_ = slider; }

    void panel_In(engine::Node* panel);
    void panel_Out(engine::Node* panel);
    void restartScroll();            // every list jumps to its top
    void outSidePanel(int category); // panel `category` in, the others out; no such panel: all out

    struct AppliedCell {
        int category;
        int cell;
    };
    // For a touch-ended event: from a cell whose badge is hidden, answers that cell for the scene to
    // apply; from a badge of cells 1 to 8 whose element is 0, unlocks it and asks the host for a rewarded
    // video. Other event types, and cells under a shown badge, do and answer nothing.
    std::optional<AppliedCell> event(engine::ui::Button* sender, engine::ui::Button::TouchEventType type);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    engine::Sprite* panel(int number) const;  // null when there is no such panel
    Catalogue* catalogue(int category) const; // null when none
    const SidePanelStyle& style() const { return style_; }

  private:
    engine::Layer& layer_;
    const SidePanelStyle& style_;
    float sx_, sy_;
    std::vector<engine::Sprite*> panels_;
    std::vector<std::unique_ptr<Catalogue>> catalogues_;
    Catalogue::CellEvent eventTarget_;
    HueSlider* slider_ = nullptr;
};
