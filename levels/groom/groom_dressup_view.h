// GroomDressupView, level 5: the groom's dress-up. Two category buttons open an outfit and a turban
// catalogue; the turban can be recoloured with the hue slider. The first item other than a default
// brings in the next button, which leads through the loading screen to the final scene.
//
// The groom always starts in outfit 1 and turban 1 (the turban in its stored colour): the selectors
// this scene writes are read by the final scene only. The next button is its own one-shot latch.
#pragma once

#include <array>
#include <memory>

#include "common/activity_layer.h"
#include "common/hue_slider.h"
#include "common/opacity_latch.h"
#include "common/side_panel.h"
#include "common/sprite_with_hue.h"
#include "engine/input.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class GroomDressupView : public PhotoActivityLayer {
  public:
    // Catalogue categories, which are also the numbers of their side panels (panels 3 to 8 stay empty).
    enum Category { Outfit = 1, Turban };
    static constexpr int kCatalogues = 2;
    static constexpr int kPanels = 8;
    static constexpr int kMenuCategory = 15;  // no panel: the settings panel was opened
    static constexpr int kPhotoCategory = 10; // no panel: the camera was tapped

    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "GroomDressupView"; }
    bool init();

    // --- Input ------------------------------------------------------------------------------------------
    bool onTouchBegan(const engine::Touch& touch); // always takes the touch

    // --- Category buttons -------------------------------------------------------------------------------
    void toolTouchEnabled(float dt); // clears the category-button lock

    // --- Side panels, catalogues, hue slider --------------------------------------------------------------
    void setSidePanel();
    void event(engine::ui::Button* sender, engine::ui::Button::TouchEventType type);
    void SliderManage(); // brings the slider in, pointed at the turban
    void slevent(engine::ui::Slider* sender, engine::ui::Slider::EventType type);
    void panel_In(engine::Node* panel);
    void panel_Out(engine::Node* panel);
    void outSidePanel(); // the slider away, then the current category's panel in and the others out
    void restartScroll();

    // --- Settings panel, tap sounds, photo -------------------------------------------------------------
    void setSettingPanel(); // the panel, then the next button

    // --- State, for tests and tools -----------------------------------------------------------------------
    int currentCategory() const { return currentCategory_; }
    int lastEffectCategory() const { return lastEffectCategory_; }
    bool isCategoryLocked() const { return categoryLock_; }
    bool hasWornFirstItem() const { return firstItemWorn_; }
    engine::Sprite* background() const { return background_; }
    SpriteWithHue* groom() const { return groom_; }
    SpriteWithHue* wornItem(Category c) const { return worn_[c]; }
    engine::Sprite* categoryButton(Category c) const { return buttons_[c]; }
    engine::Sprite* nextButton() const { return next_; }
    OpacityLatch nextAvailable() const { return OpacityLatch(next_); } // armed until next ends the level
    engine::ParticleSystem* itemEffect(Category c) const { return effects_[c]; }
    SidePanels* sidePanels() const { return panels_.get(); }
    HueSlider* hueSlider() const { return slider_.get(); }

  private:
    void tapCategoryButton(Category c);
    void tapNextButton();
    void slideNextButtonIn(float y);
    void applyCell(int category, int cell);

    int currentCategory_ = 0;
    int lastEffectCategory_ = 0;
    bool categoryLock_ = false;
    bool firstItemWorn_ = false;

    engine::Sprite* background_ = nullptr;
    SpriteWithHue* groom_ = nullptr;
    std::array<SpriteWithHue*, kCatalogues + 1> worn_{};             // by category; [0] unused
    std::array<engine::Sprite*, kCatalogues + 1> buttons_{};         // by category; [0] unused
    std::array<engine::ParticleSystem*, kCatalogues + 1> effects_{}; // by category; [0] unused
    engine::Sprite* next_ = nullptr;
    std::unique_ptr<SidePanels> panels_;
    std::unique_ptr<HueSlider> slider_;
};
