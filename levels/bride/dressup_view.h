// DressupView, level 4: the bride's dress-up. The bride stands on a mat wearing the makeup chosen in the
// makeup level; a fan of category buttons at the bottom left opens one of six side panels whose
// catalogues put a dress, hair style, earrings, necklace, bindi or nose ring on her. The first item
// other than a default brings in the next button, which leads through the loading screen to the groom.
//
// The look lives in the globals: the worn items are rebuilt from their selectors and colour values at
// every creation (except the dress, which always starts as the default), and every item tap writes its
// selector back. Everything else (menu, locks, latches) belongs to the scene object.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/dressup_layer.h"
#include "common/hue_slider.h"
#include "common/opacity_latch.h"
#include "common/side_panel.h"
#include "common/sprite_with_hue.h"
#include "engine/input.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class DressupView : public DressupLayer {
  public:
    // Catalogue categories, which are also the numbers of their side panels (panel 7 stays empty).
    enum Category { Dress = 1, Hair, Earrings, Necklace, Bindi, NoseRing };
    static constexpr int kCatalogues = 6;
    static constexpr int kPanels = 7;
    static constexpr int kCategoryButtons = 7; // button 1 folds the fan, button k opens category k - 1

    // The makeup carried over from the makeup level, in the order it is added over the bride.
    enum MakeupItem {
        EyeShadow,
        EyeWhites,
        Eyes,
        DefaultMascara,
        Mascara,
        Eyebrows,
        Blusher,
        Lips,
        kMakeupItems
    };
    // Where the catalogues keep their running particle effects. The nose ring's effect takes the first
    // earring sparkle's place, so picking a nose ring ends that sparkle.
    enum EffectSlot {
        DressEffect,
        HairEffect,
        EarringEffect,
        SecondEarringEffect,
        NecklaceEffect,
        BindiEffect,
        kEffectSlots
    };
    static constexpr EffectSlot kNoseRingEffect = EarringEffect;

    static std::unique_ptr<engine::Scene> createScene();
    // The pictures of the carried-over makeup and the worn items that a scene built now would show (the
    // globals as they are; "" for an empty sprite), so that they can be prepared ahead of the build.
    static std::vector<std::string> lookPictures();
    const char* className() const override { return "DressupView"; }
    bool init();

    // --- Input ------------------------------------------------------------------------------------------
    bool onTouchBegan(const engine::Touch& touch); // always takes the touch

    // --- Category menu (the lock's toolTouchEnabled comes from DressupLayer) ------------------------------
    void mainbtnisset(float dt); // the menu-settled flag follows the menu flag

    // --- Side panels, catalogues, hue slider --------------------------------------------------------------
    void setSidePanel();
    void event(engine::ui::Button* sender, engine::ui::Button::TouchEventType type);
    void SliderManage(); // brings the slider in, pointed at the jewellery just put on
    // slevent, panel_In, panel_Out, outSidePanel and restartScroll come from DressupLayer.

    // --- Settings panel, tap sounds, photo -------------------------------------------------------------
    // The rest of the panel's and the photo's methods come from PhotoActivityLayer.
    void setSettingPanel(); // the panel, then the next button

    // --- State, for tests and tools -----------------------------------------------------------------------
    int lastEffectCategory() const { return lastEffectCategory_; }
    int menuFlag() const { return menuFlag_; } // 0 folded, 1 unfolded
    bool isMenuSettled() const { return menuSettled_; }
    bool hasWornFirstItem() const { return firstItemWorn_; }
    engine::Sprite* background() const { return background_; }
    engine::Node* characterLayer() const { return character_; }
    engine::Sprite* bride() const { return bride_; }
    engine::Sprite* makeupItem(MakeupItem item) const { return makeup_[item]; }
    SpriteWithHue* wornItem(Category c) const { return worn_[c]; }
    engine::Sprite* categoryButton(int number) const; // 1 to 7; null otherwise
    engine::Sprite* nextButton() const { return next_; }
    // Armed until the next button ends the level; kept in the settings panel's invisible marker.
    OpacityLatch nextAvailable() const { return OpacityLatch(panel_ ? panel_->marker() : nullptr); }
    engine::ParticleSystem* itemEffect(EffectSlot slot) const { return effects_[slot]; }

  private:
    void addCharacter();
    void addCategoryButtons();
    void tapMenuButton();
    void tapCategoryButton(int number);
    void foldMenu();
    void unfoldMenu();
    void tapNextButton();
    void slideNextButtonIn();
    void applyCell(int category, int cell);
    void replaceEffects(int category);

    int lastEffectCategory_ = 0;
    int sliderCategory_ = 0; // the jewellery catalogue the slider points at
    int menuFlag_ = 0;
    bool menuSettled_ = false;
    bool firstItemWorn_ = false;

    engine::Sprite* background_ = nullptr;
    engine::Node* character_ = nullptr;
    engine::Sprite* bride_ = nullptr;
    std::array<engine::Sprite*, kMakeupItems> makeup_{};
    std::array<SpriteWithHue*, kCatalogues + 1> worn_{}; // by category; [0] unused
    std::array<engine::Sprite*, kCategoryButtons> buttons_{};
    engine::Sprite* next_ = nullptr;
    std::array<engine::ParticleSystem*, kEffectSlots> effects_{};
};
