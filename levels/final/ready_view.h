// ReadyView, the last level: the bride, dressed and made up as the earlier levels left her, beside the
// groom in his chosen outfit and turban, over one of four backgrounds with particle effects. The player
// can change the background, take and share photos, open the more-games page, or leave through the
// go-home popup. There is no way forward.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/activity_layer.h"
#include "common/sprite_with_hue.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class ReadyView : public PhotoActivityLayer {
  public:
    // The bride layer's pictures, in the order they are added.
    enum BrideItem {
        Body,
        EyeShadow,
        EyeWhites,
        Eyes,
        DefaultMascara,
        Mascara,
        Eyebrows,
        Blusher,
        Lips,
        Necklace,
        Hair,
        Earrings,
        NoseRing,
        Dress,
        Bindi,
        kBrideItems
    };
    enum GroomItem { Groom, Outfit, Turban, kGroomItems };
    static constexpr int kBackgrounds = 4;

    static std::unique_ptr<engine::Scene> createScene();
    // The pictures of the couple's look that a scene built now would show (the globals as they are; ""
    // for an empty sprite), so that they can be prepared ahead of the build.
    static std::vector<std::string> lookPictures();
    const char* className() const override { return "ReadyView"; }
    bool init();

    bool onTouchBegan(const engine::Touch& touch);

    // The shared controls, as every activity scene names them (the others come from PhotoActivityLayer).
    void setSettingPanel();

    int backgroundIndex() const { return backgroundIndex_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* changeBackgroundButton() const { return changeBackground_; }
    engine::Layer* brideLayer() const { return bride_; }
    engine::Sprite* brideItem(BrideItem item) const { return brideItems_[item]; }
    SpriteWithHue* groomItem(GroomItem item) const { return groomItems_[item]; }

  private:
    void addBride();
    void addGroom();

    int backgroundIndex_ = 1;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* changeBackground_ = nullptr;
    engine::Layer* bride_ = nullptr;
    std::array<engine::Sprite*, kBrideItems> brideItems_{};
    std::array<SpriteWithHue*, kGroomItems> groomItems_{};
};
