// PaintLayer: rub-to-reveal painting, shared by the spa, haldi and makeup scenes.
//
// Above the character the scene keeps a full-screen render texture holding a snapshot of how the
// character looked before the change; the changed look already sits, fully drawn, in ordinary sprites
// underneath it (z-orders below the texture's). Rubbing paints no colour: each stamp of the brush makes the
// snapshot transparent under the brush, so the sprites below show through exactly where the player
// rubbed. Taking the snapshot again undoes all rubbing.
//
// The component makes the texture and the brush as children of the scene's layer (the layer owns them;
// they live as long as the scene). Keep the component as a member of that layer: it holds plain pointers
// to both. Each scene configures it with its own tables: the z-orders and brush
// scale at creation, the snapshot list and a preparation step per reset, the brush offset per tool. Its
// named methods (clearTexture, blusherClear, drawTexture, ...) stay in the scene as thin members calling
// clearTexture / drawTexture here.
//
// Coordinates are the layer's own: design units times the scene's factors sx = visible width / 768 and
// sy = visible height / 1024. The layer may be squashed (vertical scale 0.8); snapshots and stamps are
// drawn with its vertical scale set to 1 for the duration, and touch points are converted into its space.
//
// Failures: without a layer, or when the render texture cannot be made, the component warns once and
// every operation does nothing. A missing brush picture gives an empty brush that erases nothing (the
// texture cache warns once).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"

// How a scene makes its paint layer.
struct PaintLayerSetup {
    int textureZ = 3;     // above the revealed sprites, below clothes, jewellery, tools and panels
    int brushZ = -1;      // below the background, so the brush itself is never seen
    float brushScale = 3; // times the mean factor (sx + sy) / 2
    std::string brushFile = "Main_Brush_1.png";
};

class PaintLayer {
  public:
    using Setup = PaintLayerSetup;
    // One row of a snapshot list: nodes drawn in order, only while `when` holds (always when empty).
    // Hidden nodes draw nothing, as on screen.
    struct SnapshotEntry {
        std::vector<engine::Node*> nodes;
        std::function<bool()> when;
    };
    using SnapshotList = std::vector<SnapshotEntry>;
    using Preparation = std::function<void()>; // a scene's own step inside a reset or a stamp

    static constexpr engine::Vec2 kBrushParking{1000000, 100000}; // unscaled: far off screen

    // --- Creation -------------------------------------------------------------------------------------
    // Makes the paint texture (visible size, centred, transparent until the first snapshot) and the brush
    // (parked, erasing blend, hidden but while it stamps) as children of `layer`. False, with one warning,
    // when nothing could be made.
    bool create(engine::Node* layer, const Setup& setup = {});
    void setBrushScale(float timesMeanFactor);

    // --- Snapshot and stamp ---------------------------------------------------------------------------
    // Takes the snapshot anew: the texture is cleared to opaque black, `prepare` runs, then every node of
    // `snapshot` is drawn in list order with its own transform relative to its parent.
    void clearTexture(const SnapshotList& snapshot, const Preparation& prepare = {});
    // Stamps the brush once, where it stands, into the texture: every pixel under it keeps (1 - brush
    // alpha) of all four channels. `prepare` runs just before the brush is drawn.
    void drawTexture(const Preparation& prepare = {});

    // --- From touch move to stamp -------------------------------------------------------------------
    // Converts a touch location (world units) into the layer's space and keeps it as the current point.
    engine::Vec2 trackTouch(engine::Vec2 touchLocation);
    // Puts the brush at `layerPoint` plus `designOffset` (x times sx, y times sy) and stamps once.
    void rubAt(engine::Vec2 layerPoint, engine::Vec2 designOffset, const Preparation& prepare = {});
    // A scene's touch move: trackTouch, then, only while `painting`, rubAt the current point.
    engine::Vec2 touchMoved(engine::Vec2 touchLocation, bool painting, engine::Vec2 designOffset,
                            const Preparation& prepare = {});
    engine::Vec2 getCurrentPoint() const { return current_; }

    // --- Parts ----------------------------------------------------------------------------------------
    engine::RenderTexture* getTexture() const { return texture_; } // null before create or on failure
    engine::Sprite* getBrush() const { return brush_; }
    engine::Vec2 factors() const { return factors_; }
    float meanFactor() const { return (factors_.x + factors_.y) / 2; }

  private:
    // Runs `draw` with the layer's vertical scale at 1 and unused textures dropped from the cache.
    void unsquashed(const std::function<void()>& draw);

    engine::Node* layer_ = nullptr;
    engine::RenderTexture* texture_ = nullptr;
    engine::Sprite* brush_ = nullptr;
    engine::Vec2 factors_{1, 1};
    engine::Vec2 current_;
};
