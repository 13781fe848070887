// MakeupView, level 3: the bride's face, shown large, gets her makeup and jewellery in eleven steps, one
// category per step (eyebrow colour, blusher, eye shadow, mascara, lipstick, eye colour, hair, earrings,
// necklace, bindi, nose ring). A bar at the bottom shows the current step's tools; arrows beside it go to
// the next and the previous step. A step tool opens its category's catalogue in a side panel; blusher, eye
// shadow and mascara are then painted on with the step's brush, the others apply at once. From the last
// step a done button leads to the bride's dress-up.
//
// The scene always starts from the default face: it writes the look globals but never reads the
// selectors when it is made (it reads the colour values when it puts a recolourable item on).
//
// Files: makeup_view.cpp (creation, touches, step bar, done button, shared controls),
// makeup_catalogues.cpp (side panels, item choice, hue slider), makeup_painting.cpp (the three painted
// categories), makeup_tables.h (the layout and behaviour tables).
#pragma once

#include <array>
#include <memory>

#include "common/activity_layer.h"
#include "common/paint_layer.h"
#include "common/side_panel.h"
#include "common/sprite_with_hue.h"
#include "engine/input.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"

namespace makeup {
enum class Element;
struct LayoutRow;
} // namespace makeup

class MakeupView : public PhotoActivityLayer {
  public:
    static constexpr int kLastStep = 10;   // steps 0 to 10
    static constexpr int kStepTools = 11;  // step tool k (1 to 11) opens catalogue k
    static constexpr int kBrushTools = 3;  // brush tool 1 blusher, 2 eye shadow, 3 mascara
    static constexpr int kCatalogues = 11; // catalogue numbers 1 to 11
    enum Painted { Blusher, EyeShadow, Mascara, kPainted };
    // Panel index values that name no side panel.
    static constexpr int kPanelAfterArrow = 100;
    static constexpr int kPanelAfterCamera = 15;
    // The item-effect slots.
    enum EffectSlot { FirstSlot, SecondSlot, BindiSlot, kEffectSlots };

    static std::unique_ptr<engine::Scene> createScene();
    const char* className() const override { return "MakeupView"; }
    bool init();

    // --- Input ------------------------------------------------------------------------------------------
    bool onTouchBegan(const engine::Touch& touch); // takes every touch
    void onTouchMoved(const engine::Touch& touch); // paints while a painting tool is held
    void onTouchEnded(const engine::Touch& touch); // puts a held painting tool down
    // The back key is ActivityLayer's. A drag in progress ends when the go-home popup covers the scene
    // (the engine ends the touch), so a held painting tool goes home and is not left in hand behind it.

    // --- Step flow --------------------------------------------------------------------------------------
    void nextprevEnabled(float dt);  // clears the navigation lock
    void toolTouchEnabled(float dt); // clears the tool lock
    void outUseTool();               // disarms the three brush tools and stops their actions

    // --- Side panels, catalogues, hue slider ------------------------------------------------------------
    void setSidePanel();
    void panel_In(engine::Node* panel);
    void panel_Out(engine::Node* panel);
    void outSidePanel(); // the panel the panel index names slides in, every other one out
    void restartScroll();
    void event(engine::ui::Button* sender, engine::ui::Button::TouchEventType type);
    void SliderManage();
    void slevent(engine::ui::Slider* sender, engine::ui::Slider::EventType type);

    // --- Painting ---------------------------------------------------------------------------------------
    void blusherClear();
    void eyeshadowClear();
    void maskaraClear();
    void drawTexture();
    void allToolTouchEnabled(float dt);

    // --- Settings panel, tap sounds, photo --------------------------------------------------------------
    // The rest of the panel's and the photo's methods come from PhotoActivityLayer.
    void setSettingPanel();
    using ActivityLayer::nexttapSound;

    // --- State, for tests and tools ---------------------------------------------------------------------
    int step() const { return step_; }
    bool isNavigationLocked() const { return navigationLock_; }
    bool isToolLocked() const { return toolLock_; }
    int panelIndex() const { return panelIndex_; }
    int paintingCategory() const { return paintingCategory_; }
    bool isApplied(Painted p) const { return applied_[p]; }
    bool isArmed(Painted p) const { return armed_[p]; }
    int lastEffectCategory() const { return lastEffectCategory_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* face() const { return face_; }
    engine::Sprite* eyebrows() const { return eyebrows_; }
    engine::Sprite* lips() const { return lips_; }
    engine::Sprite* eyes() const { return eyes_; }
    SpriteWithHue* hair() const { return hair_; }
    SpriteWithHue* earrings() const { return earrings_; }
    SpriteWithHue* necklace() const { return necklace_; }
    SpriteWithHue* bindi() const { return bindi_; }
    SpriteWithHue* noseRing() const { return noseRing_; }
    engine::Sprite* stepBar() const { return stepBar_; }
    engine::Sprite* nextArrow() const { return nextArrow_; }
    engine::Sprite* previousArrow() const { return previousArrow_; }
    engine::Sprite* stepTool(int k) const;  // 1 to 11; null otherwise
    engine::Sprite* brushTool(int b) const; // 1 to 3; null otherwise
    engine::Sprite* paintingTool(Painted p) const { return paintingTools_[p]; }
    engine::Sprite* targetArea(Painted p) const { return targets_[p]; }
    engine::Sprite* paintLayerSprite(Painted p, int cell) const; // the layer set's cell 0 to 8
    engine::ParticleSystem* itemEffect(EffectSlot slot) const { return effects_[slot]; }
    engine::Sprite* doneButton() const { return panel_ ? panel_->marker() : nullptr; }
    SidePanels* sidePanels() const { return sidePanels_.get(); }
    HueSlider* hueSlider() const { return slider_.get(); }
    const PaintLayer& paintLayer() const { return paint_; }

  private:
    // Creation (makeup_view.cpp).
    void addLayout();
    // What a layout element makes from its row, one row per element.
    using ElementStep = void (*)(MakeupView&, const makeup::LayoutRow&);
    static ElementStep elementStep(makeup::Element element);
    template <class S> S* place(const makeup::LayoutRow& row);
    void addStepTools();
    // Step bar (makeup_view.cpp).
    void tapArrow(bool next);
    void showStepTools(int leaving, int entering, bool byNext);
    void tapStepTool(int k);
    void tapDoneButton();
    // Item choice (makeup_catalogues.cpp).
    void applyCell(int catalogue, int cell);
    void refillEffect(EffectSlot slot, const char* file, engine::Vec2 at, float scale);
    void emptyEffect(EffectSlot slot);
    SpriteWithHue* replaceItem(SpriteWithHue* old, const char* picture, engine::Vec2 at, int z,
                               const int* hueFrom);
    void voice();
    SpriteWithHue** wornItem(int catalogue);
    // Painting (makeup_painting.cpp).
    void addPaintLayers(Painted p);
    void addTargetAreas();
    void addPaintingTools();
    void choosePaintColour(Painted p, int cell);
    void takeSnapshot(Painted p);
    bool tapBrushTools(engine::Vec2 p);
    void releasePaintingTool();
    int heldPainted() const; // the painted category held in hand, or -1

    int step_ = 0;
    bool navigationLock_ = false;
    bool toolLock_ = false;
    int panelIndex_ = 0;

    engine::Sprite* background_ = nullptr;
    engine::Sprite* face_ = nullptr;
    engine::Sprite* eyeWhites_ = nullptr;
    engine::Sprite* eyes_ = nullptr;
    engine::Sprite* defaultMascara_ = nullptr;
    engine::Sprite* eyebrows_ = nullptr;
    engine::Sprite* lips_ = nullptr;
    SpriteWithHue* necklace_ = nullptr;
    SpriteWithHue* hair_ = nullptr;
    SpriteWithHue* earrings_ = nullptr;
    SpriteWithHue* bindi_ = nullptr;
    SpriteWithHue* noseRing_ = nullptr;
    engine::Sprite* stepBar_ = nullptr;
    engine::Sprite* nextArrow_ = nullptr;
    engine::Sprite* previousArrow_ = nullptr;
    std::array<engine::Sprite*, kStepTools> stepTools_{};
    std::array<engine::Sprite*, kBrushTools> brushTools_{};

    // Item choice.
    std::array<engine::ParticleSystem*, kEffectSlots> effects_{};
    int lastEffectCategory_ = 0;
    int soundCounter_ = 0;

    // Painting.
    std::array<std::array<engine::Sprite*, 9>, kPainted> paintLayers_{};
    std::array<engine::Sprite*, kPainted> targets_{};
    std::array<engine::Sprite*, kPainted> paintingTools_{};
    std::array<bool, kPainted> applied_{};
    std::array<bool, kPainted> armed_{};
    int paintingCategory_ = 0;

    PaintLayer paint_;
    std::unique_ptr<SidePanels> sidePanels_;
    std::unique_ptr<HueSlider> slider_;
};
