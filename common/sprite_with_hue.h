// SpriteWithHue: a sprite whose picture is drawn with its colours turned about the grey axis of the RGB
// cube by an angle (the hue, radians). Whites, greys and blacks stay as they are; at hue 0 the picture is
// unchanged.
//
// The colour matrix (row-major, element [r * 3 + c]) is recomputed only when the hue, the colour or the
// opacity changes, and handed to the renderer as the colour transform of the sprite's program state: the
// renderer's batch programs apply it per vertex, so hue sprites batch with each other and with plain
// sprites instead of each taking a draw call with uniforms of its own. The picture's RGB is scaled by the
// opacity inside the matrix and its alpha by the transform's alpha, so the output stays premultiplied.
// The tint colour is ignored: only opacity reaches the picture.
//
// A missing picture gives an empty but usable sprite (the texture cache warns once). If the renderer
// cannot build its transform programs (a driver that rejects them) it warns once and draws the picture
// unchanged.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/gl_program.h"
#include "engine/sprite.h"

class SpriteWithHue : public engine::Sprite {
  public:
    using ColorMatrix = std::array<float, 9>; // row-major 3 x 3

    // --- Creation --------------------------------------------------------------------------------------
    // Every path ends in initWithTexture(texture, rect, rotated). Never null: a missing picture gives an
    // empty sprite.
    static std::unique_ptr<SpriteWithHue> create(const std::string& file);
    static std::unique_ptr<SpriteWithHue> create(const std::string& file, const engine::Rect& rect);
    static std::unique_ptr<SpriteWithHue> createWithTexture(engine::TexturePtr texture);
    // `rect` in picture pixels, origin at the picture's top-left corner. The engine keeps no rotated
    // atlas rectangles: `rotated` = true is drawn unrotated, with one warning.
    static std::unique_ptr<SpriteWithHue> createWithTexture(engine::TexturePtr texture,
                                                            const engine::Rect& rect, bool rotated);
    const char* className() const override { return "SpriteWithHue"; }

    bool initWithTexture(engine::TexturePtr texture); // the whole picture
    bool initWithTexture(engine::TexturePtr texture, const engine::Rect& rect);
    bool initWithTexture(engine::TexturePtr texture, const engine::Rect& rect, bool rotated);

    // --- Hue and opacity ------------------------------------------------------------------------------
    void setHue(float radians); // any value; only its sine and cosine matter
    float getHue() const { return hue_; }
    float getAlpha() const { return displayedOpacity_ / 255.0f; } // displayed opacity as 0..1
    void setOpacity(uint8_t opacity) override;                    // recomputes the matrix
    void setColor(engine::Color3B color) override;                // recomputes; the tint itself is not drawn
    const ColorMatrix& getColorMatrix() const { return colorMatrix_; }

    // --- Picture --------------------------------------------------------------------------------------
    using engine::Sprite::setTexture;
    void setTexture(const std::string& file); // through the texture cache; rectangle = the whole picture

    // --- Colour maths (row vectors: rgb' = rgb . M) ------------------------------------------------------
    static void hueMatrix(ColorMatrix& m, float radians); // rotation about (1, 1, 1), no luminance weighting
    static void matrixMult(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& out); // out = b . a
    static void premultiplyAlpha(ColorMatrix& m, float alpha); // every element x alpha

  protected:
    SpriteWithHue() = default;
    void draw(engine::Renderer& renderer, const engine::Affine& toWorld, uint8_t displayedOpacity) override;

    void setupDefaultSettings(); // hue 0
    void initShader();           // a program state of this sprite's own with a colour transform; updateColor
    void updateColor();          // updateColorMatrix, then updateAlpha
    void updateAlpha();          // the transform's alpha := getAlpha()
    void updateColorMatrix();    // hueMatrix(hue) premultiplied by getAlpha(), into the transform

  private:
    float hue_ = 0;
    uint8_t displayedOpacity_ = 255; // own opacity, or what a cascading parent made of it at the last draw
    ColorMatrix colorMatrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::shared_ptr<engine::ProgramState> hueState_; // made by initShader
};
