#include "common/sprite_with_hue.h"

#include <cmath>

#include "engine/director.h"
#include "engine/log.h"

using namespace engine;

namespace {

using ColorMatrix = SpriteWithHue::ColorMatrix;

// Rotations about the colour cube's axes, row-major, for row vectors; s and c are sine and cosine.
ColorMatrix rotationX(float s, float c) {
    return {1, 0, 0, 0, c, s, 0, -s, c};
}
ColorMatrix rotationY(float s, float c) {
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}
ColorMatrix rotationZ(float s, float c) {
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}

} // namespace

// --- Creation -----------------------------------------------------------------------------------------

std::unique_ptr<SpriteWithHue> SpriteWithHue::create(const std::string& file) {
    return createWithTexture(Director::instance().textureCache().addImage(file));
}

std::unique_ptr<SpriteWithHue> SpriteWithHue::create(const std::string& file, const Rect& rect) {
    return createWithTexture(Director::instance().textureCache().addImage(file), rect, false);
}

std::unique_ptr<SpriteWithHue> SpriteWithHue::createWithTexture(TexturePtr texture) {
    std::unique_ptr<SpriteWithHue> sprite(new SpriteWithHue());
    if (!sprite->initWithTexture(std::move(texture))) return nullptr;
    return sprite;
}

std::unique_ptr<SpriteWithHue> SpriteWithHue::createWithTexture(TexturePtr texture, const Rect& rect,
                                                                bool rotated) {
    std::unique_ptr<SpriteWithHue> sprite(new SpriteWithHue());
    if (!sprite->initWithTexture(std::move(texture), rect, rotated)) return nullptr;
    return sprite;
}

bool SpriteWithHue::initWithTexture(TexturePtr texture) {
    const Rect whole = texture ? Rect{{0, 0}, {float(texture->width()), float(texture->height())}} : Rect{};
    return initWithTexture(std::move(texture), whole, false);
}

bool SpriteWithHue::initWithTexture(TexturePtr texture, const Rect& rect) {
    return initWithTexture(std::move(texture), rect, false);
}

bool SpriteWithHue::initWithTexture(TexturePtr texture, const Rect& rect, bool rotated) {
    if (rotated)
        logWarningOnce("hue-sprite", "rotated",
                       "rotated texture rectangles are not supported; drawn unrotated");
    // The engine sprite's own set-up cannot fail: without a picture it is an empty sprite.
    Sprite::setTexture(std::move(texture), rect);
    setupDefaultSettings();
    initShader();
    return true;
}

void SpriteWithHue::setupDefaultSettings() {
    hue_ = 0;
}

void SpriteWithHue::initShader() {
    // A colour transform rather than a program of its own, so hue sprites share draw calls with the
    // sprites around them (the renderer warns once if its GL cannot draw transforms).
    hueState_ = std::make_shared<ProgramState>();
    hueState_->colorTransform.emplace();
    setProgramState(hueState_);
    updateColor();
}

// --- Hue and opacity ------------------------------------------------------------------------------------

void SpriteWithHue::setHue(float radians) {
    hue_ = radians;
    updateColorMatrix();
}

void SpriteWithHue::setOpacity(uint8_t opacity) {
    Sprite::setOpacity(opacity);
    displayedOpacity_ = opacity;
    updateColor();
}

void SpriteWithHue::setColor(Color3B color) {
    Sprite::setColor(color);
    updateColor();
}

void SpriteWithHue::updateColor() {
    updateColorMatrix();
    updateAlpha();
}

void SpriteWithHue::updateAlpha() {
    if (hueState_) hueState_->colorTransform->alpha = getAlpha();
}

void SpriteWithHue::updateColorMatrix() {
    hueMatrix(colorMatrix_, hue_);
    premultiplyAlpha(colorMatrix_, getAlpha());
    if (hueState_) hueState_->colorTransform->matrix = colorMatrix_;
}

void SpriteWithHue::draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) {
    // A cascading parent changes what is shown without calling setOpacity; catch up once per change.
    if (displayedOpacity != displayedOpacity_) {
        displayedOpacity_ = displayedOpacity;
        updateColor();
    }
    Sprite::draw(renderer, toWorld, displayedOpacity);
}

// --- Picture --------------------------------------------------------------------------------------------

void SpriteWithHue::setTexture(const std::string& file) {
    // The whole picture: the engine's sprite keeps no trimmed-frame offset that would need resetting.
    Sprite::setTexture(Director::instance().textureCache().addImage(file));
}

// --- Colour maths ---------------------------------------------------------------------------------------

void SpriteWithHue::matrixMult(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& out) {
    ColorMatrix t{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r * 3 + c] =
                b[r * 3 + 0] * a[0 * 3 + c] + b[r * 3 + 1] * a[1 * 3 + c] + b[r * 3 + 2] * a[2 * 3 + c];
    out = t;
}

void SpriteWithHue::hueMatrix(ColorMatrix& m, float radians) {
    constexpr float kInvSqrt2 = 0.70710677f, kInvSqrt3 = 0.57735026f, kSqrt2Over3 = 0.81649661f;
    // Turn the grey axis onto z, rotate about z by the hue, and turn it back.
    m = rotationX(kInvSqrt2, kInvSqrt2);
    matrixMult(rotationY(-kInvSqrt3, kSqrt2Over3), m, m);
    const auto s = static_cast<float>(std::sin(double(radians)));
    const auto c = static_cast<float>(std::cos(double(radians)));
    matrixMult(rotationZ(s, c), m, m);
    matrixMult(rotationY(kInvSqrt3, kSqrt2Over3), m, m);
    matrixMult(rotationX(-kInvSqrt2, kInvSqrt2), m, m);
}

void SpriteWithHue::premultiplyAlpha(ColorMatrix& m, float alpha) {
    for (float& v : m) v *= alpha;
}
