#include "common/paint_layer.h"

#include <GLES2/gl2.h>

#include "common/design_space.h"
#include "engine/director.h"
#include "engine/log.h"

using namespace engine;

// --- Creation -------------------------------------------------------------------------------------------

bool PaintLayer::create(Node* layer, const Setup& setup) {
    if (!layer) {
        logWarningOnce("paint-layer", "no-layer", "no layer to paint on; painting does nothing");
        return false;
    }
    if (layer_) {
        logWarningOnce("paint-layer", "twice", "the paint layer was already made; the second one is ignored");
        return false;
    }
    layer_ = layer;
    Director& director = Director::instance();
    const Size visible = director.getVisibleSize();
    factors_ = {visible.width / kDesignWidth, visible.height / kDesignHeight};

    // The render texture warns by itself when it cannot be made; without it there is nothing to paint.
    auto texture = RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (texture->isValid()) {
        texture->setPosition(kDesignWidth / 2 * factors_.x, kDesignHeight / 2 * factors_.y);
        texture_ = layer->addChild(std::move(texture), setup.textureZ);
    }

    brush_ = layer->addChild(Sprite::create(setup.brushFile), setup.brushZ);
    brush_->setPosition(kBrushParking);
    // Drawn only into the texture: on screen it would cost a draw call under the background.
    brush_->setVisible(false);
    // Zero of the brush, and (1 - brush alpha) of what is there: an opaque brush pixel leaves transparent
    // black in the premultiplied snapshot.
    brush_->setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    setBrushScale(setup.brushScale);
    return texture_ != nullptr;
}

void PaintLayer::setBrushScale(float timesMeanFactor) {
    if (brush_) brush_->setScale(meanFactor() * timesMeanFactor);
}

// --- Snapshot and stamp -----------------------------------------------------------------------------------

void PaintLayer::unsquashed(const std::function<void()>& draw) {
    const float scaleY = layer_->getScaleY();
    layer_->setScaleY(1);
    Director::instance().textureCache().removeUnusedTextures();
    draw();
    layer_->setScaleY(scaleY);
}

void PaintLayer::clearTexture(const SnapshotList& snapshot, const Preparation& prepare) {
    if (!texture_) return;
    unsquashed([&] {
        texture_->clear(0, 0, 0, 1);
        if (prepare) prepare();
        texture_->begin();
        for (const SnapshotEntry& entry : snapshot) {
            if (entry.when && !entry.when()) continue;
            for (Node* node : entry.nodes)
                if (node) texture_->drawNode(*node);
        }
        texture_->end();
        Director::instance().renderer().flush();
    });
}

void PaintLayer::drawTexture(const Preparation& prepare) {
    if (!texture_) return;
    unsquashed([&] {
        Renderer& renderer = Director::instance().renderer();
        renderer.flush();
        if (prepare) prepare();
        texture_->begin();
        brush_->setVisible(true);
        texture_->drawNode(*brush_);
        brush_->setVisible(false);
        texture_->end();
        renderer.flush();
    });
}

// --- From touch move to stamp --------------------------------------------------------------------------

Vec2 PaintLayer::trackTouch(Vec2 touchLocation) {
    if (layer_) current_ = layer_->convertToNodeSpace(touchLocation);
    return current_;
}

void PaintLayer::rubAt(Vec2 layerPoint, Vec2 designOffset, const Preparation& prepare) {
    if (!brush_) return;
    brush_->setPosition(layerPoint.x + designOffset.x * factors_.x,
                        layerPoint.y + designOffset.y * factors_.y);
    drawTexture(prepare);
}

Vec2 PaintLayer::touchMoved(Vec2 touchLocation, bool painting, Vec2 designOffset,
                            const Preparation& prepare) {
    const Vec2 point = trackTouch(touchLocation);
    if (painting) rubAt(point, designOffset, prepare);
    return point;
}
