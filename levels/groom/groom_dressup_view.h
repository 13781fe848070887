// GroomDressupView, level 5: the groom's dress-up. Two category buttons open an outfit and a turban
// catalogue; the turban can be recoloured with the hue slider. The first item other than a default
// brings in the next button, which leads through the loading screen to the final scene.
//
// The groom always starts in outfit 1 and turban 1 (the turban in its stored colour): the selectors
// this scene writes are read by the final scene only. The next button is its own one-shot latch.
#pragma once

#include <array>
#include <memory>

#include "common/dressup_layer.h"
#include "common/hue_slider.h"
#include "common/opacity_latch.h"
#include "common/side_panel.h"
#include "common/sprite_with_hue.h"
#include "engine/input.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class GroomDressupView : public DressupLayer {
  public:
    // Catalogue categories, which are also the numbers of their side panels (panels 3 to 8 stay empty).
    enum Category { Outfit = 1, Turban };
    static constexpr int kCatalogues = 2;
    static constexpr int kPanels = 8;

    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "GroomDressupView"; }
    bool init();

    // --- Input ------------------------------------------------------------------------------------------
    bool onTouchBegan(const engine::Touch& touch); // always takes the touch

    // The category buttons' lock (toolTouchEnabled) comes from DressupLayer.

    // --- Side panels, catalogues, hue slider --------------------------------------------------------------
    void setSidePanel();
    void event(engine::ui::Button* sender, engine::ui::Button::TouchEventType type);
    void SliderManage(); // brings the slider in, pointed at the turban
    // slevent, panel_In, panel_Out, outSidePanel and restartScroll come from DressupLayer.

    // --- Settings panel, tap sounds, photo -------------------------------------------------------------
    void setSettingPanel(); // the panel, then the next button

    // --- State, for tests and tools -----------------------------------------------------------------------
    int lastEffectCategory() const { return lastEffectCategory_; }
    bool hasWornFirstItem() const { return firstItemWorn_; }
    engine::Sprite* background() const { return background_; }
    SpriteWithHue* groom() const { return groom_; }
    SpriteWithHue* wornItem(Category c) const { return worn_[c]; }
    engine::Sprite* categoryButton(Category c) const { return buttons_[c]; }
    engine::Sprite* nextButton() const { return next_; }
    OpacityLatch nextAvailable() const { return OpacityLatch(next_); } // armed until next ends the level
    engine::ParticleSystem* itemEffect(Category c) const { return effects_[c]; }

  private:
    void tapCategoryButton(Category c);
    void tapNextButton();
    void slideNextButtonIn(float y);
    void applyCell(int category, int cell);

    int lastEffectCategory_ = 0;
    bool firstItemWorn_ = false;

    engine::Sprite* background_ = nullptr;
    SpriteWithHue* groom_ = nullptr;
    std::array<SpriteWithHue*, kCatalogues + 1> worn_{};             // by category; [0] unused
    std::array<engine::Sprite*, kCatalogues + 1> buttons_{};         // by category; [0] unused
    std::array<engine::ParticleSystem*, kCatalogues + 1> effects_{}; // by category; [0] unused
    engine::Sprite* next_ = nullptr;
};
