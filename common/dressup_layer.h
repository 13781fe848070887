// DressupLayer: what the bride's and the groom's dress-ups share on top of an activity with a camera: the
// side panels and the hue slider, with the forwarders the scenes answer to, and the current category. The
// category buttons set it; opening the settings panel or taking a photo makes a category without a panel
// current, which sends the side panels out.
#pragma once

#include <memory>
#include <vector>

#include "common/activity_layer.h"
#include "common/hue_slider.h"
#include "common/side_panel.h"
#include "engine/particle_system.h"

class DressupLayer : public PhotoActivityLayer {
  public:
    static constexpr int kMenuCategory = 15;  // no panel: the menu or the settings panel was used
    static constexpr int kPhotoCategory = 10; // no panel: the camera was tapped

    // --- Side panels, hue slider ------------------------------------------------------------------------
    void slevent(engine::ui::Slider* sender, engine::ui::Slider::EventType type) {
        slider_->slevent(sender, type);
    }
    void panel_In(engine::Node* panel) { panels_->panel_In(panel); }
    void panel_Out(engine::Node* panel) { panels_->panel_Out(panel); }
    // The current category's panel in, the others out; the scene's row says when the slider goes away.
    void outSidePanel() { panels_->outSidePanel(currentCategory_); }
    void restartScroll() { panels_->restartScroll(); }

    // --- Category buttons --------------------------------------------------------------------------------
    void toolTouchEnabled(float) { categoryLock_ = false; } // clears the category-button lock

    int currentCategory() const { return currentCategory_; }
    bool isCategoryLocked() const { return categoryLock_; }
    SidePanels* sidePanels() const { return panels_.get(); }
    HueSlider* hueSlider() const { return slider_.get(); }

  protected:
    // A category button's press: up to 1.1 times its scale and back, 0.2 s each way.
    void pressCategoryButton(engine::Node* button) const;
    // The category buttons take no tap until toolTouchEnabled, 1 s from now.
    void lockCategories();
    // From now on, opening the settings panel makes kMenuCategory current and a photo's start
    // kPhotoCategory, and each sends the side panels out.
    void sendPanelsOutForControls();

    // What the photo leaves out besides the settings panel: `controls`, the side panels, the slider and
    // every item effect still on screen in `effects` (read at each photo), so that the picture shows only
    // the background and the character.
    template <class Effects> void hideFromPhoto(std::vector<engine::Node*> controls, const Effects& effects) {
        photo_->controlsToHide = [this, controls = std::move(controls), &effects] {
            std::vector<engine::Node*> hide = controls;
            for (int n = 1; n <= panels_->panelCount(); ++n) hide.push_back(panels_->panel(n));
            hide.push_back(slider_->slider());
            for (engine::ParticleSystem* e : effects)
                if (e) hide.push_back(e);
            return hide;
        };
    }

    int currentCategory_ = 0;
    bool categoryLock_ = false;
    std::unique_ptr<SidePanels> panels_;
    std::unique_ptr<HueSlider> slider_;
};
